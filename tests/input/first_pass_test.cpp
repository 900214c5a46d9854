// First pass over the reflection file: header, resolution ranges, counts, default shells, stops.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "input/fixture.hpp"
#include "input/stores.hpp"
#include "support/program_run.hpp"
#include "symmetry/symops.hpp"

namespace kt {
namespace {

using test::obs;
using test::standard_header;
using test::stop_message;

// Collects everything one call of get_nset_reso fills in, plus the captured standard output, the
// shell count passed in and read back, and the stop text. Each case builds a fresh one, so nothing
// carries over between calls.
struct FirstPass {
  KorvelItems items;
  Resolution res;
  SymOps ops;
  std::ostringstream out;
  int32_t nbin = 0;
  std::string stop;
};

// Writes the content to k.HKL in a scratch folder and runs the first pass on it. An nbin of 0 lets
// the pass choose the shell count, while a given count is kept, as DefaultNumberOfShells shows.
// The tests expect the stop text "no stop" when the pass returns normally.
void run(FirstPass& p, const std::string& content, int32_t nbin = 0) {
  const test::ScratchFolder dir("kt_first_pass");
  const std::string path = dir.write("k.HKL", content);
  p.nbin = nbin;
  p.stop = stop_message([&] { get_nset_reso(path, p.nbin, p.items, p.res, p.ops, p.out); });
}

// The standard header of nset data sets with extra lines just before the item lines.
std::string header_with(int nset, const std::string& extra) {
  std::string h = standard_header(nset);
  // Inserting before "!ITEM_H" puts the extra lines after the cell and "! ISET=" lines, so a
  // repeated keyword among them comes later in the header than the standard one.
  return h.insert(h.find("!ITEM_H"), extra);
}

TEST(FirstPass, LinesAndStores) {
  FirstPass p;
  // With cell 50 and only h set, d = 50/h. Set 1 holds h 1 and -2 (50 and 25), and set 2 holds h 1
  // and 25 (50 and 2). Reflection 1 0 0 occurs in both sets, so four lines give three unique ones,
  // and x = 4 / 3 / 2 sets = 0.6667. The line after "!END_OF_DATA" is not parsed.
  run(p, standard_header(2) + obs(1, 0, 0, 100, 2, 1) + obs(1, 0, 0, 110, 2, 2) +
             obs(-2, 0, 0, 50, 2, 1) + obs(25, 0, 0, 10, 1, 2) + "!END_OF_DATA\nrubbish\n");
  EXPECT_EQ(p.stop, "no stop");
  // The common range runs from the largest per-set high-resolution limit, 25 from set 1, to the
  // smallest low-resolution limit, 50. Set 1 gives both, hence "1 1". Of the header, the space
  // group and cell lines are echoed, but the FORMAT and ISET lines are not.
  EXPECT_EQ(p.out.str(),
            "!SPACE_GROUP_NUMBER=   1\n"
            "!UNIT_CELL_CONSTANTS= 50.000000 50.000000 50.000000 90 90 90\n"
            "highest and lowest resol of any data set        :     2.000    50.000\n"
            "highest and lowest COMMON resol of all data sets:    25.000    50.000\n"
            "data set numbers with highest low- and lowest high-resol:     1     1\n"
            "total number of reflections, unique =       4       3\n"
            "calculating nbin from x=(average multiplicity per data set): (1 if x<1, 10 if x>2) "
            "x=    0.6667 nbin=1\n");
  EXPECT_EQ(p.items.nset, 2);
  // miniset is the lowest data set number, and nset is the count of numbers from it up to the
  // highest.
  EXPECT_EQ(p.items.miniset, 1);
  EXPECT_EQ(p.items.spgnum, 1);
  EXPECT_TRUE(p.items.friedlaw);
  // resmin and resmax keep the common range, not the overall 2 to 50.
  EXPECT_EQ(p.items.resmin, 25.0f);
  EXPECT_EQ(p.items.resmax, 50.0f);
  // The names after INPUT_FILE= do not reach inputfile; each entry stays 132 blanks.
  EXPECT_EQ(p.items.inputfile, std::vector<std::string>(2, std::string(132, ' ')));
  EXPECT_EQ(p.res.a, 50.0f);
  EXPECT_FALSE(p.res.firstcall);
  EXPECT_EQ(p.ops.nop, 1);
  EXPECT_EQ(p.nbin, 1);
}

TEST(FirstPass, DataSetNumbersAndCommonRange) {
  // Numbers 3, 4, 5, 7: miniset 3, nset 5; sets 4 and 6 have no data lines.
  FirstPass p;
  // Set 5 has h 1 and 4 (50 to 12.5), set 3 has h 2 and 5 (25 to 10), and set 7 has h 3 and 25
  // (16.667 to 2). The largest high-resolution limit is 12.5 from set 5 and the smallest
  // low-resolution limit is 16.667 from set 7, so the printed common range is reversed and the set
  // numbers read 5 7. nset is 7 - 3 + 1.
  run(p,
      header_with(0, "! ISET= 3\n! ISET= 4\n! ISET= 5\n! ISET= 7\n") + obs(1, 0, 0, 1, 1, 5) +
          obs(2, 0, 0, 1, 1, 3) + obs(3, 0, 0, 1, 1, 7) + obs(4, 0, 0, 1, 1, 5) +
          obs(5, 0, 0, 1, 1, 3) + obs(25, 0, 0, 1, 1, 7) + "!END_OF_DATA\n",
      5);
  EXPECT_EQ(p.stop, "no stop");
  EXPECT_EQ(p.items.miniset, 3);
  EXPECT_EQ(p.items.nset, 5);
  EXPECT_EQ(p.nbin, 5);  // given, so no default line
  const std::string o = p.out.str();
  EXPECT_NE(o.find("highest and lowest COMMON resol of all data sets:    12.500    16.667\n"),
            std::string::npos)
      << o;
  EXPECT_NE(o.find("data set numbers with highest low- and lowest high-resol:     5     7\n"),
            std::string::npos);
  EXPECT_NE(o.find("total number of reflections, unique =       6       6\n"), std::string::npos);
  EXPECT_EQ(o.find("calculating nbin"), std::string::npos);
}

TEST(FirstPass, RangeLinesCombineInOrder) {
  struct Case {
    std::string lines;
    int32_t miniset, nset;
  };
  std::string one_to_twenty, five_to_eight;
  for (int i = 1; i <= 20; ++i) one_to_twenty += "! ISET= " + std::to_string(i) + "\n";
  for (int i = 5; i <= 8; ++i) five_to_eight += "! ISET=" + std::to_string(i) + "\n";
  // A NUMBER_OF_IMAGES line gives the range 1..n, and later ISET lines extend it (20 after 12). A
  // NUMBER_OF_IMAGES line after ISET 5..8 yields 1..3, so the later line decides the range. The
  // second group writes "! ISET=" with no blank before the number.
  const Case cases[] = {
      {"!NUMBER_OF_IMAGES= 12\n", 1, 12},
      {"!NUMBER_OF_IMAGES= 12\n" + one_to_twenty, 1, 20},
      {five_to_eight + "!NUMBER_OF_IMAGES=3\n", 1, 3},
  };
  for (const Case& c : cases) {
    FirstPass p;
    run(p, header_with(0, c.lines) + obs(1, 0, 0, 1, 1, 1) + "!END_OF_DATA\n");
    EXPECT_EQ(p.stop, "no stop") << c.lines;
    EXPECT_EQ(p.items.miniset, c.miniset) << c.lines;
    EXPECT_EQ(p.items.nset, c.nset) << c.lines;
    EXPECT_NE(p.out.str().find("!NUMBER_OF_IMAGES="), std::string::npos);  // echoed
  }
}

TEST(FirstPass, DefaultNumberOfShells) {
  // Data set 1 only: x = lines / unique reflections.
  struct Case {
    // Only the first `uniques` entries are read; the rest stay zero.
    int lines_per_unique[20];
    int uniques;
    int32_t nbin_in, nbin_out;
    const char* x;
  };
  // The cases fit nbin = 1 + round(9x - 9) for x from 1 to 2: x = 1 gives 1, x = 2 gives 10, and x
  // = 1.05 gives 1 + round(0.45) = 1. x = 3 lies above 2 and gives 10. A given nbin of 5 is kept
  // and no line is printed.
  const Case cases[] = {
      {{1, 1}, 2, 0, 1, "    1.0000"},
      {{2, 1}, 2, 0, 6, "    1.5000"},  // 9*1.5-9 = 4.5 rounds away from zero to 5
      {{2, 2}, 2, 0, 10, "    2.0000"},
      {{2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 20, 0, 1, "    1.0500"},
      {{3, 3}, 2, 0, 10, "    3.0000"},
      {{2, 2}, 2, 5, 5, nullptr},
  };
  for (const Case& c : cases) {
    std::string data;
    for (int u = 0; u < c.uniques; ++u) {
      for (int i = 0; i < c.lines_per_unique[u]; ++i) data += obs(u + 1, 0, 0, 1, 1, 1);
    }
    FirstPass p;
    run(p, standard_header(1) + data + "!END_OF_DATA\n", c.nbin_in);
    EXPECT_EQ(p.nbin, c.nbin_out) << c.uniques;
    const std::string o = p.out.str();
    if (c.x == nullptr) {
      EXPECT_EQ(o.find("calculating nbin"), std::string::npos);
    } else {
      EXPECT_NE(o.find(std::string("x=") + c.x + " nbin=" + std::to_string(c.nbin_out) + "\n"),
                std::string::npos)
          << o;
    }
  }
}

TEST(FirstPass, NoDataLines) {
  FirstPass p;
  // With no data lines, asterisks fill the highest-resolution field and -1.000 is printed as the
  // lowest. The common range is all asterisks, and nbin still comes out 1.
  run(p, standard_header(2) + "!END_OF_DATA\n");
  EXPECT_EQ(p.stop, "no stop");
  const std::string o = p.out.str();
  EXPECT_NE(o.find("any data set        :**********    -1.000\n"), std::string::npos) << o;
  EXPECT_NE(o.find("all data sets:********************\n"), std::string::npos);
  EXPECT_NE(o.find("high-resol:     1     1\n"), std::string::npos);
  EXPECT_NE(o.find("unique =       0       1\n"), std::string::npos);
  EXPECT_EQ(p.nbin, 1);
}

TEST(FirstPass, HeaderKeywords) {
  // "!FORMAT=" is 8 characters, so 62 blanks end "LAW=FALSE" in column 79 and 64 blanks end it in
  // column 81. Only the first turns Friedel's law off, so the keyword is looked for within the
  // first 80 columns.
  const std::string law80 = "!FORMAT=" + std::string(62, ' ') + "LAW=FALSE";  // ends in column 79
  const std::string law81 = "!FORMAT=" + std::string(64, ' ') + "LAW=FALSE";  // ends in column 81
  struct Case {
    std::string extra;
    bool friedlaw;
    int32_t spgnum;
  };
  // A later !FORMAT line without "LAW=FALSE" does not switch the law back on.
  const Case cases[] = {
      {"!FORMAT=KORVEL_ASCII FRIEDEL'S_LAW=FALSE\n", false, 1},
      {law80 + "\n", false, 1},
      {law81 + "\n", true, 1},
      {"!FORMAT=KORVEL_ASCII FRIEDEL'S_LAW=FALSE\n!FORMAT=KORVEL_ASCII\n", false, 1},
      {"!SPACE_GROUP_NUMBER=19\n", true, 19},  // the last line holds; the number in column 21
      {" !SPACE_GROUP_NUMBER=19\n", true, 1},  // a leading blank hides the keyword
  };
  for (const Case& c : cases) {
    FirstPass p;
    run(p, header_with(1, c.extra) + obs(1, 0, 0, 1, 1, 1) + "!END_OF_DATA\n");
    EXPECT_EQ(p.stop, "no stop") << c.extra;
    EXPECT_EQ(p.items.friedlaw, c.friedlaw) << c.extra;
    EXPECT_EQ(p.items.spgnum, c.spgnum) << c.extra;
  }
  FirstPass p;
  run(p, header_with(1, "!SPACE_GROUP_NUMBER=4\n") + "!END_OF_DATA\n");
  // Space group 4 gives two symmetry operators here, against one for group 1.
  EXPECT_EQ(p.ops.nop, 2);
  // The output begins with the standard header's own lines, echoed as written and in file order;
  // the later keyword line follows.
  EXPECT_EQ(p.out.str().rfind("!SPACE_GROUP_NUMBER=   1\n!UNIT_CELL_CONSTANTS=", 0), 0u);
  EXPECT_NE(p.out.str().find("!SPACE_GROUP_NUMBER=4\n"), std::string::npos);
}

TEST(FirstPass, Stops) {
  // In the read errors, ier -1 goes with input that ends too soon (no end-of-header or end-of-data
  // line, nine values, an empty line), and ier 1 goes with text that is not a value.
  const std::string good = standard_header(2);
  const std::string end = "!END_OF_DATA\n";
  const std::string one = obs(1, 0, 0, 1, 1, 1);
  // Removes the first line holding key, through its line feed.
  auto without = [&](const std::string& key) {
    std::string h = good;
    const std::size_t at = h.find(key);
    return h.erase(at, h.find('\n', at) - at + 1);
  };
  struct Case {
    std::string content;
    std::string message;
    std::string output_tail;  // the end of standard output
  };
  const Case cases[] = {
      {without("!SPACE_GROUP_NUMBER") + one + end, "error: did not find !SPACE_GROUP_NUMBER=", ""},
      {without("!SPACE_GROUP_NUMBER") + " !SPACE_GROUP_NUMBER=1\n" + one + end,
       "error: did not find !SPACE_GROUP_NUMBER=", ""},
      {without("!UNIT_CELL") + one + end, "error: did not find !UNIT_CELL_CONSTANTS=", ""},
      {header_with(2, "!UNIT_CELL_CONSTANTS=0 50 50 90 90 90\n") + one + end,
       "error: did not find !UNIT_CELL_CONSTANTS=", ""},
      {header_with(2, "!SPACE_GROUP_NUMBER=0\n") + one + end, "ERROR in s/r getops",
       "!SPACE_GROUP_NUMBER=0\n           0  is an invalid spacegroup number\n"},
      {"!SPACE_GROUP_NUMBER=1\n! ISET=1\n", "read error in korvel_file",
       "!SPACE_GROUP_NUMBER=1\n ier=          -1  line=! ISET=1\n"},
      {good + one, "read error in voq_file",
       " ier=          -1\n line=1 0 0 1.000000 1.000000 0 0 0 0 1\n"},
      {good + "1 0 0 1 1 0 0 0 0\n" + end, "read error 2 in voq_file",
       " ier=          -1\n line=1 0 0 1 1 0 0 0 0\n"},
      {good + one + "\n" + end, "read error 2 in voq_file", " ier=          -1\n line=\n"},
      {good + "!COMMENT\n" + end, "read error 2 in voq_file", " ier=           1\n line=!COMMENT\n"},
      {good + "1 0 0 1 1 0 0 0 0 " + std::string(70, ' ') + "1\n" + end,
       "read error 2 in voq_file", ""},  // the tenth value beyond column 80 is not seen
      {without("! ISET= 1") + obs(1, 0, 0, 1, 1, 2) + obs(1, 0, 0, 1, 1, 3) + end,
       "data set number 3 outside the header's range 2 to 2 in line 13: "
       "1 0 0 1.000000 1.000000 0 0 0 0 3",
       ""},
      {good + obs(512, 0, 0, 1, 1, 1) + end, "asuput", ""},
      {header_with(2, "!UNIT_CELL_CONSTANTS=50 50 50 60 60 120\n") + one + end,
       "error in getres: zero or negative cell volume", ""},
      {standard_header(0) + one + end,  // no ! ISET= line
       "error: did not find ! ISET= or !NUMBER_OF_IMAGES= in the header", ""},
      {header_with(0, "!NUMBER_OF_IMAGES=0\n") + one + end,
       "error: the header gives 0 data sets (! ISET= and !NUMBER_OF_IMAGES= lines)", ""},
      {header_with(2, "! ISET=2000000\n") + one + end, "not enough memory", ""},
      {header_with(2, "!SPACE_GROUP_NUMBER=x1\n") + one + end,
       "InputError: malformed or missing value", ""},
  };
  for (const Case& c : cases) {
    FirstPass p;
    run(p, c.content);
    // Only the start of the stop text is compared, and an empty tail matches any output.
    EXPECT_EQ(p.stop.substr(0, c.message.size()), c.message) << c.content;
    const std::string o = p.out.str();
    EXPECT_TRUE(o.ends_with(c.output_tail)) << o;
  }
  FirstPass p;
  // For a missing file, the only output is the ier value 2.
  p.stop = stop_message([&] { get_nset_reso("/nonexistent/k.HKL", p.nbin, p.items, p.res, p.ops, p.out); });
  EXPECT_EQ(p.stop, "could not open file");
  EXPECT_EQ(p.out.str(), " ier=           2\n");
}

}  // namespace
}  // namespace kt
