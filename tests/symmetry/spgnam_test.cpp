// Space-group numbers of the Sohncke symbols and the lines written for unknown symbols.
#include "symmetry/spgnam.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/stop.hpp"

namespace kt {
namespace {

// Symbols must match the table spelling with single spaces and full screw notation; trailing
// spaces are ignored. The R settings map to the H number plus 1000, so R 3 gives 1146 beside H 3
// at 146.
TEST(Spgnam2num, KnownSymbols) {
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"P 1", 1},         {"P 1 2 1", 3},          {"P 1 21 1", 4},    {"C 1 2 1", 5},
      {"P 21 21 21", 19}, {"P 21 21 21     ", 19}, {"I 21 21 21", 24}, {"P 43 21 2", 96},
      {"H 3", 146},       {"R 3", 1146},           {"H 32", 155},      {"R 32", 1155},
      {"P 32 2 1", 154},  {"P 65", 170},           {"P 64", 172},      {"P 63 2 2", 182},
      {"P 2 3", 195},     {"I 21 3", 199},         {"I 41 3 2", 214},
  };
  for (const auto& [symbol, number] : cases) {
    std::ostringstream out;
    EXPECT_EQ(spgnam2num(symbol, out), number) << symbol;
    EXPECT_EQ(out.str(), "");
  }
}

// Lower case, missing spaces, a leading space, short or centrosymmetric symbols and blank input
// are all refused.
TEST(Spgnam2num, UnknownSymbolsWriteTwoLinesAndStop) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"p 21 21 21", "p 21 21 21"},
      {"P212121", "P212121"},
      {" P 21 21 21", " P 21 21 21"},
      {"P 21", "P 21"},
      {"P -1", "P -1"},
      {"R 3 2", "R 3 2"},
      {"P 21/c  ", "P 21/c"},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& [symbol, shown] : cases) {
    std::ostringstream out;
    try {
      spgnam2num(symbol, out);
      ADD_FAILURE() << "no stop for '" << symbol << "'";
    } catch (const Stop& s) {
      EXPECT_EQ(s.message(), "error");
    }
    // The echoed symbol loses trailing spaces but keeps leading ones, so "   " echoes as empty.
    // Both lines are written to out before the stop with "error".
    EXPECT_EQ(out.str(), " spgnam2num: error " + shown +
                             " not implemented yet\n"
                             " only the 65 Sohncke space groups, and no alternative settings are "
                             "implemented\n");
  }
}

}  // namespace
}  // namespace kt
