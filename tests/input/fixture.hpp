// Small reflection files, and a runner that catches stops.
#pragma once

#include <string>

#include "support/stop_message.hpp"

namespace kt::test {

// Header with space group, cell, the six item lines and "! ISET=" lines 1..nset.
inline std::string standard_header(int nset, int spg = 1, float cell = 50.0f) {
  std::string h = "!FORMAT=KORVEL_ASCII    MERGE=FALSE    FRIEDEL'S_LAW=TRUE\n";
  h += "!SPACE_GROUP_NUMBER=   " + std::to_string(spg) + "\n";
  const std::string c = std::to_string(cell);
  h += "!UNIT_CELL_CONSTANTS= " + c + " " + c + " " + c + " 90 90 90\n";
  for (int i = 1; i <= nset; ++i) {
    h += "! ISET= " + std::to_string(i) + " INPUT_FILE=set" + std::to_string(i) + ".HKL\n";
  }
  h += "!ITEM_H=1\n!ITEM_K=2\n!ITEM_L=3\n!ITEM_IOBS=4\n!ITEM_SIGMA(IOBS)=5\n!ITEM_ISET=10\n";
  h += "!END_OF_HEADER\n";
  return h;
}

// One data line: h k l intensity sigma, four unused values, data set.
inline std::string obs(int h, int k, int l, double fsq, double sigma, int iset) {
  return std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l) + " " +
         std::to_string(fsq) + " " + std::to_string(sigma) + " 0 0 0 0 " + std::to_string(iset) +
         "\n";
}

}  // namespace kt::test
