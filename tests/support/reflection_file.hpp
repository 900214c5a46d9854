// Test support: the header of a reflection file.
#pragma once

#include <string>

namespace kt::test {

// Space group and cell lines as given, "! ISET=" lines 1..nset, the six item lines and the end
// of the header.
inline std::string reflection_header(const std::string& spg, const std::string& cell, int nset) {
  std::string h = "!FORMAT=KORVEL_ASCII    MERGE=FALSE    FRIEDEL'S_LAW=TRUE\n";
  h += "!SPACE_GROUP_NUMBER=" + spg + "\n";
  h += "!UNIT_CELL_CONSTANTS=" + cell + "\n";
  for (int i = 1; i <= nset; ++i) {
    h += "! ISET= " + std::to_string(i) + " INPUT_FILE=set" + std::to_string(i) + ".hkl\n";
  }
  h += "!ITEM_H=1\n!ITEM_K=2\n!ITEM_L=3\n!ITEM_IOBS=4\n!ITEM_SIGMA(IOBS)=5\n!ITEM_ISET=10\n";
  return h + "!END_OF_HEADER\n";
}

}  // namespace kt::test
