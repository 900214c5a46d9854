// Second pass over the reflection file: header, filters, groups, modes, matrix and tables.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "input/fixture.hpp"
#include "input/stores.hpp"
#include "support/program_run.hpp"
#include "symmetry/symops.hpp"

namespace kt {
namespace {

using test::obs;
using test::standard_header;
using test::stop_message;

// All ten flags start set; option clears at most one.
constexpr std::array<bool, 10> kDefault = {true, true, true, true, true,
                                           true, true, true, true, true};
// The tests show the effect of each letter: 'a' turns the tables to anomalous correlation, 'w'
// lets sigma-0 observations in, and 'A' counts Friedel sides separately. Any other letter, ' '
// among them, gives the defaults.
std::array<bool, 10> option(char letter) {
  std::array<bool, 10> a = kDefault;
  if (letter == 'a') a[0] = false;
  if (letter == 'w') a[6] = false;
  if (letter == 'A') a[9] = false;
  return a;
}

// The state of both passes. out1 takes the first pass's output and out2 the second's; stop holds
// the stop message, or "no stop".
struct Passes {
  KorvelItems items;
  Resolution res;
  SymOps ops;
  Cross cross;
  std::ostringstream out1, out2;
  std::string stop;
  // cc is an nset × nset matrix stored column by column with 1-based i and j; -2 marks a pair
  // without a value, as on the diagonal.
  float cc(int i, int j) const { return cross.cc[(i - 1) + (j - 1) * items.nset]; }
};

// First pass on `content`, shells between dlow and dhigh, second pass on `second` (or the same
// content).
void run(Passes& r, const std::string& content, std::array<bool, 10> abcdef = kDefault,
         int32_t nbin = 1, float dlow = 60, float dhigh = 5, const std::string& second = "") {
  const test::ScratchFolder dir("kt_second_pass");
  const std::string path = dir.write("k.HKL", content);
  // An empty second makes both passes read one file. A different file lets Stops give the second
  // pass data that disagrees with what the first pass saw.
  const std::string path2 = second.empty() ? path : dir.write("k2.HKL", second);
  r.stop = stop_message([&] {
    get_nset_reso(path, nbin, r.items, r.res, r.ops, r.out1);
    // The shells are laid out in mode 2 between the two passes.
    setbin(nbin, dlow, dhigh, 2, r.res);
    std::FILE* f = std::fopen(path2.c_str(), "r");
    // A stop leaves korvel_file as an exception, so the catch closes the file before rethrowing to
    // stop_message.
    try {
      korvel_file(f, dlow, dhigh, nbin, abcdef, r.items.nset, r.items, r.res, r.ops, r.cross,
                  r.out2);
    } catch (...) {
      std::fclose(f);
      throw;
    }
    std::fclose(f);
  });
}

// Data sets 1..3 over the reflections (h,0,0), h = 1..6: set 1 has 1..6, set 2 twice that,
// set 3 the pairs of set 1 swapped (2,1,4,3,6,5). Set 1 gives reflection 1 as 0.5 and 1.5; set 2
// gives reflection 2 on both Friedel sides and reflection 3 with two sigmas; set 3 has a misfit
// (negative sigma) and an observation with sigma 0, both ignored; a line beyond the high
// resolution limit is dropped.
std::string hand_file() {
  // Index 0 is a placeholder so that swapped[h] takes the 1-based h.
  const int swapped[] = {0, 2, 1, 4, 3, 6, 5};
  std::string d;
  for (int h = 1; h <= 6; ++h) {
    if (h == 1) {
      // 0.5 and 1.5 average to 1, so set 1 still reads 1..6.
      d += obs(1, 0, 0, 0.5, 1, 1) + obs(1, 0, 0, 1.5, 1, 1);
    } else {
      d += obs(h, 0, 0, h, 1, 1);
    }
    if (h == 2) {
      d += obs(2, 0, 0, 4, 1, 2) + obs(-2, 0, 0, 4, 1, 2);
    } else if (h == 3) {
      d += obs(3, 0, 0, 6, 1, 2) + obs(3, 0, 0, 6, 2, 2);
    } else {
      d += obs(h, 0, 0, 2 * h, 1, 2);
    }
    d += obs(h, 0, 0, swapped[h], 1, 3);
    // Traced counts: set 1 keeps 7 lines, set 2 keeps 8 and set 3 keeps 6, for 21 in all. The
    // sigma -1 and sigma 0 lines are the 2 misfits, and (40,0,0) falls outside the limits and is
    // counted nowhere.
    if (h == 4) d += obs(4, 0, 0, 999, -1, 3) + obs(-4, 0, 0, 999, 0, 3) + obs(40, 0, 0, 1, 1, 1);
  }
  return standard_header(3) + d + "!END_OF_DATA\n";
}

TEST(SecondPass, HandComputedCorrelations) {
  Passes r;
  run(r, hand_file());
  ASSERT_EQ(r.stop, "no stop");
  EXPECT_EQ(r.out2.str(),
            " # of datasets=           3\n"
            " # obs (w/o misfits), unique, misfits =          21           6           2\n"
            " data between   60.00000      and   5.000000     A will be used\n"
            " resolution shell limits:\n"
            "  5.000\n"
            " mean isomorphous correlation in resolution shells:\n"
            "  0.886\n"
            " average number of common reflections (used for CC) in resolution ranges:\n"
            "     6\n");
  // Set 2 averages to exactly 2h, a linear multiple of set 1, so the correlation is 1.
  EXPECT_EQ(r.cc(1, 2), 1.0f);
  // Pearson correlation of 1..6 against 2,1,4,3,6,5: Σxy = 88 and n·mean² = 73.5 give a covariance
  // sum of 14.5 over a variance sum of 17.5, which is 29/35. The shell mean 0.886 is (1 +
  // 2·29/35)/3.
  EXPECT_NEAR(r.cc(1, 3), 29.0 / 35.0, 1e-6);
  EXPECT_NEAR(r.cc(2, 3), 29.0 / 35.0, 1e-6);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(r.cc(i, i), -2.0f);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(r.cc(i, j), r.cc(j, i));
  }
  // Input file names are padded with blanks to 132 characters.
  EXPECT_EQ(r.items.inputfile[1], "set2.HKL" + std::string(124, ' '));
}

TEST(SecondPass, UnweightedKeepsSigmaZero) {
  Passes r;
  run(r, hand_file(), option('w'));
  ASSERT_EQ(r.stop, "no stop");
  // Under -w the sigma-0 observation (999) joins set 3's reflection 4, the negative one stays out.
  EXPECT_NE(r.out2.str().find("misfits =          22           6           1\n"),
            std::string::npos)
      << r.out2.str();
  EXPECT_EQ(r.cc(1, 2), 1.0f);
  // Set 3's reflection 4 now averages in 999, which pulls its correlation with set 1 below 0.5
  // while leaving it defined.
  EXPECT_LT(r.cc(1, 3), 0.5f);
  EXPECT_FALSE(std::isnan(r.cc(1, 3)));
}

// Two data sets over 6 reflections (h,1,1) in space group 3, each observed on both Friedel
// sides; with `centric` the reflections are (h,0,1) instead, which are centric there.
std::string friedel_file(bool centric) {
  std::string d;
  const int k = centric ? 0 : 1;
  for (int h = 1; h <= 6; ++h) {
    for (int set = 1; set <= 2; ++set) {
      // Each set reads 10h+set on one side and 10h, plus 3 for odd h, on the Friedel mate, so the
      // two sides differ.
      d += obs(h, k, 1, 10 * h + set, 1, set) + obs(-h, -k, -1, 10 * h + 3 * (h % 2), 1, set);
    }
  }
  return standard_header(2, 3) + d + "!END_OF_DATA\n";
}

TEST(SecondPass, Modes) {
  struct Case {
    bool centric;
    char option;
    const char* heading;
    int common;  // the shell average of common reflections (or sides)
    bool has_value;
  };
  // Acentric data give 6 common reflections, or 12 under 'A' where each Friedel side counts.
  // Centric reflections carry no anomalous difference, so 'a' leaves 0 common reflections and no
  // value.
  const Case cases[] = {
      {false, ' ', "mean isomorphous", 6, true},  {false, 'A', "mean isomorphous", 12, true},
      {false, 'a', "mean anomalous", 6, true},    {true, 'A', "mean isomorphous", 6, true},
      {true, 'a', "mean anomalous", 0, false},
  };
  for (const Case& c : cases) {
    Passes r;
    run(r, friedel_file(c.centric), option(c.option));
    ASSERT_EQ(r.stop, "no stop");
    const std::string o = r.out2.str();
    EXPECT_NE(o.find(std::string(" ") + c.heading + " correlation in resolution shells:\n"),
              std::string::npos)
        << o;
    EXPECT_NE(o.find("in resolution ranges:\n" + std::string(c.common < 10 ? 5 : 4, ' ') +
                     std::to_string(c.common) + "\n"),
              std::string::npos)
        << o;
    // Any real correlation is at least -1, while the no-value marker lies below it.
    EXPECT_EQ(r.cc(1, 2) >= -1.0f, c.has_value);
    if (c.option == 'a') {
      // In anomalous mode the plain matrix equals the anomalous one.
      EXPECT_EQ(r.cross.cc, r.cross.ccano);
    }
  }
}

TEST(SecondPass, GroupsFiltersAndProgress) {
  struct Case {
    std::string data;
    float dlow, dhigh;
    const char* counts;  // the numbers of the "# obs" line
  };
  std::string many;
  // i decodes uniquely into h = i%20+1, k = i/20%20 and l = i/400, so the 5000 lines are 5000
  // distinct reflections of set 1.
  for (int i = 0; i < 5000; ++i) many += obs(i % 20 + 1, i / 20 % 20, i / 400, 1, 1, 1);
  const Case cases[] = {
      // A, B, A: three groups; the dropped line between the two A lines does not split them.
      {obs(1, 0, 0, 1, 1, 1) + obs(2, 0, 0, 1, 1, 1) + obs(40, 0, 0, 1, 1, 1) +
           obs(2, 0, 0, 1, 1, 2) + obs(1, 0, 0, 1, 1, 2),
       60, 5, "           4           3           0"},
      // Limits are inclusive: 50 and 25 pass, 16.7 is dropped, its negative sigma uncounted.
      {obs(1, 0, 0, 1, 1, 1) + obs(2, 0, 0, 1, 1, 1) + obs(3, 0, 0, 1, -1, 1), 50, 25,
       "           2           2           0"},
      {obs(1, 0, 0, 1, -1, 1), 60, 5, "           0           0           1"},
      {"", 60, 5, "           0           0           0"},
      {many, 60, 1, "        5000        5000           0"},
  };
  for (const Case& c : cases) {
    Passes r;
    run(r, standard_header(2) + c.data + "!END_OF_DATA\n", kDefault, 1, c.dlow, c.dhigh);
    ASSERT_EQ(r.stop, "no stop");
    const std::string o = r.out2.str();
    EXPECT_NE(o.find(std::string("misfits =") + c.counts + "\n"), std::string::npos) << o;
    // Progress lines appear at 1000, 2000 and 4000 unique reflections, doubling each time, so 5000
    // prints three; smaller data prints none.
    const bool progress = c.data == many;
    EXPECT_EQ(o.find("        1000  unique reflections processed\n"
                     "        2000  unique reflections processed\n"
                     "        4000  unique reflections processed\n # obs") != std::string::npos,
              progress);
    if (!progress) {
      EXPECT_EQ(o.find("processed"), std::string::npos);
    }
    // All intensities are 1, or only one set has data, so no correlation is defined and cc(1,2)
    // keeps -2.
    EXPECT_EQ(r.cc(1, 2), -2.0f);
  }
}

TEST(SecondPass, ShellTablesWrapAfterFortyShells) {
  Passes r;
  // With 45 shells, each table prints 40 values on one line and the other 5 on the next.
  run(r, standard_header(2) + obs(1, 0, 0, 1, 1, 1) + "!END_OF_DATA\n", kDefault, 45, 60, 5);
  ASSERT_EQ(r.stop, "no stop");
  const std::string o = r.out2.str();
  const std::string zeros40 = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "  0.000";
    return s;
  }();
  EXPECT_NE(o.find("in resolution shells:\n" + zeros40 + "\n  0.000  0.000  0.000  0.000  0.000\n"),
            std::string::npos)
      << o;
  std::string zero_counts;
  for (int i = 0; i < 40; ++i) zero_counts += "     0";
  EXPECT_NE(o.find("ranges:\n" + zero_counts + "\n     0     0     0     0     0\n"),
            std::string::npos);
}

TEST(SecondPass, HeaderItemsAndNames) {
  const std::string base = standard_header(0);
  auto header = [&](const std::string& extra, const std::string& items) {
    // Cuts the standard header before its item lines, then inserts the ISET lines and the chosen
    // items; the single observation belongs to set 5.
    std::string h = base.substr(0, base.find("!ITEM_H"));
    return h + extra + items + "!END_OF_HEADER\n" + obs(1, 0, 0, 1, 1, 5) + "!END_OF_DATA\n";
  };
  const std::string five = "!ITEM_H=1\n!ITEM_K=2\n!ITEM_L=3\n!ITEM_IOBS=4\n!ITEM_SIGMA(IOBS)=5\n";
  const std::string sets = "! ISET=5\n! ISET=6\n! ISET=7 INPUT_FILE=x.HKL\n";
  struct Case {
    std::string content;
    const char* stop;
  };
  // Five items stop, while a sixth well-formed item line passes even when it repeats L or H. A
  // leading blank or lower case keeps that line from counting.
  const Case cases[] = {
      {header(sets, five), "header items not found"},
      {header(sets, five + "!ITEM_L=3\n"), "no stop"},
      {header(sets, five + "!ITEM_ISET=10\n!ITEM_IMG=10\n"), "no stop"},
      {header(sets, five + " !ITEM_ISET=10\n!item_img=10\n"), "header items not found"},
      {header(sets, five + "!ITEM_H=12\n"), "no stop"},
  };
  for (const Case& c : cases) {
    Passes r;
    run(r, c.content);
    EXPECT_EQ(r.stop, c.stop) << c.content;
  }
  const std::string long_name(140, 'n');
  // The text after INPUT_FILE= is kept to the end of the line, with its leading blank and trailing
  // words. A key beyond column 200, or none at all, gives a blank name, and names longer than 132
  // are cut.
  const std::string names =
      "! ISET=5 INPUT_FILE=first.HKL\n"
      "! ISET=6 INPUT_FILE= spaced.HKL  trailing words\n"
      "! ISET=7 " + std::string(185, ' ') + "INPUT_FILE=x\n"  // not within 200 columns
      "! ISET=8 INPUT_FILE=" + long_name + "\n"
      "! ISET=9\n";
  Passes r;
  run(r, header(names, five + "!ITEM_IMG=10\n"));
  ASSERT_EQ(r.stop, "no stop");
  ASSERT_EQ(r.items.inputfile.size(), 5u);
  auto padded = [](const std::string& s) { return s + std::string(132 - s.size(), ' '); };
  EXPECT_EQ(r.items.inputfile[0], padded("first.HKL"));
  EXPECT_EQ(r.items.inputfile[1], padded(" spaced.HKL  trailing words"));
  EXPECT_EQ(r.items.inputfile[2], padded(""));
  EXPECT_EQ(r.items.inputfile[3], long_name.substr(0, 132));
  EXPECT_EQ(r.items.inputfile[4], padded(""));
  // The report opens with the count of the five ISET lines.
  EXPECT_EQ(r.out2.str().rfind(" # of datasets=           5\n", 0), 0u);
}

TEST(SecondPass, Stops) {
  const std::string good = standard_header(2) + obs(1, 0, 0, 1, 1, 1) + obs(1, 0, 0, 1, 1, 2) +
                           "!END_OF_DATA\n";
  struct Case {
    std::string second;  // what the second pass reads instead of the file of the first
    const char* message;
    const char* output;
  };
  // Swapping the order of the two sets within (1,0,0) stops as jset<kset. A header alone echoes
  // ier -1 and the line read. A missing end marker, a short data line and a set number beyond the
  // header's 2 each stop with their own message.
  const Case cases[] = {
      {standard_header(2) + obs(1, 0, 0, 1, 1, 2) + obs(1, 0, 0, 1, 1, 1) + "!END_OF_DATA\n",
       "error jset<kset", nullptr},
      {"!SPACE_GROUP_NUMBER=1\n! ISET=1\n", "read error in korvel_file",
       " ier=          -1\n line=! ISET=1\n"},
      {standard_header(2) + obs(1, 0, 0, 1, 1, 1), "InputError: end of the reflection file",
       nullptr},
      {standard_header(2) + "1 0 0 1 1 0 0 0 0\n!END_OF_DATA\n",
       "InputError: cannot read ten values from data line 13", nullptr},
      {standard_header(2) + obs(1, 0, 0, 1, 1, 3) + "!END_OF_DATA\n",
       "data set number 3 outside the header's range 1 to 2 in line 13", nullptr},
  };
  for (const Case& c : cases) {
    Passes r;
    run(r, good, kDefault, 1, 60, 5, c.second);
    // Only the message prefix is compared, because some messages carry more text after it.
    EXPECT_EQ(r.stop.substr(0, std::string(c.message).size()), c.message);
    if (c.output != nullptr) {
      EXPECT_EQ(r.out2.str(), c.output);
    }
  }
}

}  // namespace
}  // namespace kt
