/*
 * Exercises pdb_hetatm, which formats one vector as a fixed 66-character HETATM record, and wpdb,
 * which writes a CRYST1 line followed by one record per vector to a named file and reports that
 * name on the output stream. The record cases cover vectors of two to seven coordinates and fields
 * too wide for their format. The file tests run in a scratch folder and check replacement of an
 * existing file and the error raised when the file cannot be created.
 */
#include "driver/wpdb.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "support/program_run.hpp"

namespace kt {
namespace {

using kt::test::slurp;

class WpdbFile : public ::testing::Test {
 protected:
  // Each test gets its own folder, so files written by one test never reach another.
  const test::ScratchFolder dir_{"kt_wpdb"};
};

TEST(Wpdb, RecordLayout) {
  struct Case {
    int32_t i;
    char chain;
    std::vector<float> xyz;
    const char* record;
  };
  // Missing coordinates print as 0.000. A fourth coordinate of -40 gives a B-factor of 60.00 (100
  // plus it), a fifth of -50 gives occupancy 0.50, and coordinates beyond five are ignored. Values
  // too wide for their fields print as asterisks.
  const Case cases[] = {
      {1,
       'A',
       {12.5f, -3.25f, 0.0f},
       "HETATM    1  O   HOH A   1      12.500  -3.250   0.000  1.00100.00"},
      {12, 'C', {-100.0f}, "HETATM   12  O   HOH C  12    -100.000   0.000   0.000  1.00100.00"},
      {7,
       'B',
       {1, 2, 3, -40},
       "HETATM    7  O   HOH B   7       1.000   2.000   3.000  1.00 60.00"},
      {3,
       'A',
       {12.5f, -3.25f, 7, 25.5f, -50},
       "HETATM    3  O   HOH A   3      12.500  -3.250   7.000  0.50125.50"},
      {3,
       'A',
       {12.5f, -3.25f, 7, 25.5f, -50, 99, 99},
       "HETATM    3  O   HOH A   3      12.500  -3.250   7.000  0.50125.50"},
      {2,
       'I',
       {0.5f, -0.25f},
       "HETATM    2  O   HOH I   2       0.500  -0.250   0.000  1.00100.00"},
      // Record numbers too wide for their fields, a coordinate too wide for F8.3.
      {123456,
       'A',
       {123456.0f, 0, 0},
       "HETATM*****  O   HOH A****    ********   0.000   0.000  1.00100.00"},
  };
  for (const Case& c : cases) {
    const std::string r = pdb_hetatm(c.i, c.chain, c.xyz);
    EXPECT_EQ(r, c.record);
    // The record length stays 66 in every case, overflow included.
    EXPECT_EQ(r.size(), 66u);
  }
}

TEST_F(WpdbFile, WritesFileAndReportsName) {
  const std::vector<float> xyz = {12.5f, -3.25f, 0.0f, 1.0f, 2.0f, 3.0f};
  std::ostringstream out;
  const std::string name = (dir_ / "zub.pdb").string();
  // Two vectors of dimension 3; the trailing blanks of the name are dropped both for opening the
  // file and in the report.
  wpdb(xyz, 2, 3, name + "   ", 'A', out);
  EXPECT_EQ(out.str(), " wrote " + name + "\n");
  EXPECT_EQ(slurp(dir_ / "zub.pdb"),
            std::string(kCryst1) + "\n" +
                "HETATM    1  O   HOH A   1      12.500  -3.250   0.000  1.00100.00\n"
                "HETATM    2  O   HOH A   2       1.000   2.000   3.000  1.00100.00\n");
  EXPECT_EQ(std::string(kCryst1).size(), 58u);

  // Replaced completely, and no vectors leaves only the cell.
  wpdb({}, 0, 3, name, 'A', out);
  // Writing again replaces the old content, and each call adds its own " wrote" line to the
  // output.
  EXPECT_EQ(slurp(dir_ / "zub.pdb"), std::string(kCryst1) + "\n");
  EXPECT_EQ(out.str(), " wrote " + name + "\n wrote " + name + "\n");
}

TEST_F(WpdbFile, FileThatCannotBeCreatedIsAnInputError) {
  std::ostringstream out;
  const std::string name = (dir_ / "missing" / "zub.pdb").string();
  try {
    wpdb({}, 0, 3, name, 'A', out);
    FAIL() << "no error";
  } catch (const InputError& e) {
    // The error text names the path, and nothing is printed to the output stream.
    EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
  }
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace kt
