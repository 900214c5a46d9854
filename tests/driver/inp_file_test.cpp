/*
 * Exercises the writers of the per-cluster text input files: their names, which are built from the
 * cluster number, the fixed header block, and the four-line entry written for each member. Every
 * output is compared as exact text.
 */
#include "driver/inp_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>

namespace kt {
namespace {

TEST(InpFile, Names) {
  EXPECT_EQ(inp_name(1), "KORVEL.1.INP");
  EXPECT_EQ(inp_name(9), "KORVEL.9.INP");
  EXPECT_EQ(pdb_name(3), "zub.3.pdb");
}

TEST(InpFile, HeaderWithAndWithoutFriedelLine) {
  const std::array<float, 6> cell = {78.123f, 78.123f, 37.0f, 90.0f, 90.0f, 120.0f};
  const std::string cell_line =
      "UNIT_CELL_CONSTANTS=   78.123   78.123   37.000   90.000   90.000  120.000\n";
  // 20 characters of key plus six 9-wide fields make 74, plus the newline.
  ASSERT_EQ(cell_line.size(), 75u);
  std::ostringstream f;
  // A true last argument leaves out the FRIEDEL'S_LAW line; false inserts it after OUTPUT_FILE, as
  // the second call shows. Space group 1005 exactly fills its four-wide field.
  write_inp_header(f, 2, cell, 96, true);
  EXPECT_EQ(f.str(), cell_line +
                         "SPACE_GROUP_NUMBER=  96\n"
                         "OUTPUT_FILE=KORVEL.2.HKL\n"
                         "SAVE_CORRECTION_IMAGES=FALSE\n"
                         "PRINT_CORRELATIONS=FALSE\n"
                         "WFAC1=1.25 ! VOQ/KORVEL defaults are 1.0/1.5\n");
  f.str("");
  write_inp_header(f, 7, cell, 1005, false);
  EXPECT_EQ(f.str(), cell_line +
                         "SPACE_GROUP_NUMBER=1005\n"
                         "OUTPUT_FILE=KORVEL.7.HKL\n"
                         "FRIEDEL'S_LAW=FALSE\n"
                         "SAVE_CORRECTION_IMAGES=FALSE\n"
                         "PRINT_CORRELATIONS=FALSE\n"
                         "WFAC1=1.25 ! VOQ/KORVEL defaults are 1.0/1.5\n");
}

TEST(InpFile, MemberEntry) {
  struct Case {
    int32_t j, iset;
    const char* name;
    float length, angle;
    int32_t label;
    float weight;
    const char* text;
  };
  const float half_pi = std::acos(0.0f);
  // The cases show trailing blanks of the name dropped, an angle of pi/2 printed as 90.0, a
  // negative halo label printed with its sign, and an empty name kept as an empty value.
  const Case cases[] = {
      {1, 12, "/data/xtal12/KORVEL_ASCII.HKL   ", 0.9876f, 0.0f, 1, 1.0f,
       "INPUT_FILE=/data/xtal12/KORVEL_ASCII.HKL\n"
       "!new, old ISET=      1     12 length=CC*,angle,cluster=     0.988     0.0      1\n"
       "!INCLUDE_RESOLUTION_RANGE=00 00\n"
       "WEIGHT=     1.000\n"},
      {3, 4, "b.HKL", 0.05f, half_pi, -2, 1.0f / std::cos(1.57f),
       "INPUT_FILE=b.HKL\n"
       "!new, old ISET=      3      4 length=CC*,angle,cluster=     0.050    90.0     -2\n"
       "!INCLUDE_RESOLUTION_RANGE=00 00\n"
       "WEIGHT=  1255.849\n"},
      {2, 5, "", 1.0f, 1.0471976f, 3, 2.0f,
       "INPUT_FILE=\n"
       "!new, old ISET=      2      5 length=CC*,angle,cluster=     1.000    60.0      3\n"
       "!INCLUDE_RESOLUTION_RANGE=00 00\n"
       "WEIGHT=     2.000\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream f;
    write_member_entry(f, c.j, c.iset, c.name, c.length, c.angle, c.label, c.weight);
    EXPECT_EQ(f.str(), c.text);
  }
}

}  // namespace
}  // namespace kt
