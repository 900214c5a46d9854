// The synthetic reflection-file generator: layout, order of the lines as the reduction sees it,
// determinism, options.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "symmetry/reduce.hpp"
#include "symmetry/symops.hpp"
#include "tools/gendata.hpp"

namespace kt {
namespace {

// Holds the text of both outputs of one generator run together with the statistics it returned.
struct Generated {
  std::string hkl, groups;
  GenStats stats;
};

// Generates into string streams, so tests compare whole files as strings and no file is touched.
Generated run(const GenOptions& o) {
  std::ostringstream hkl, groups;
  Generated g;
  g.stats = generate_reflections(o, hkl, groups);
  g.hkl = hkl.str();
  g.groups = groups.str();
  return g;
}

// Small options for fast tests; a misfit rate of 0.05 makes some lines carry a negative sigma, and
// the anomalous share is 0.2.
GenOptions tiny(int32_t spg) {
  GenOptions o;
  o.out = "x.hkl";
  o.groups_out = "x.grp";
  o.spg = spg;
  o.nsets = 5;
  o.groups = 2;
  o.nuniq = 60;
  o.dmin = 3.0;
  o.seed = 42;
  o.misfits = 0.05;
  o.anomalous = 0.2;
  return o;
}

// rfind starting at position 0 can only match at the front, so this is a prefix test:
// starts("!ITEM_H=1", "!ITEM") is true.
bool starts(const std::string& s, const char* key) { return s.rfind(key, 0) == 0; }

TEST(Gendata, FileHasTheLayoutTheReaderNeeds) {
  for (int32_t spg : {1, 3, 4, 19}) {
    SCOPED_TRACE(spg);
    const GenOptions o = tiny(spg);
    const Generated g = run(o);
    const std::vector<std::string> lines = test::lines_of(g.hkl);
    ASSERT_FALSE(lines.empty());

    std::size_t i = 0;
    int items = 0, isets = 0, spg_lines = 0, cell_lines = 0;
    // The loop stops on the !END_OF_HEADER line and leaves i there; the ASSERT_LT below fails if
    // the marker never came.
    for (; i < lines.size() && !starts(lines[i], "!END_OF_HEADER"); ++i) {
      const std::string& s = lines[i];
      ASSERT_TRUE(starts(s, "!")) << s;
      if (starts(s, "!ITEM_H=1") || starts(s, "!ITEM_K=2") || starts(s, "!ITEM_L=3") ||
          starts(s, "!ITEM_IOBS=4") || starts(s, "!ITEM_SIGMA(IOBS)=5") ||
          starts(s, "!ITEM_ISET=10")) {
        ++items;
      }
      if (starts(s, "! ISET=")) {
        ++isets;
        // The offset 7 skips "! ISET="; the numbers must run 1, 2, 3 … in the order the lines
        // appear.
        EXPECT_EQ(std::stoi(s.substr(7)), isets);
        EXPECT_NE(s.find("INPUT_FILE="), std::string::npos);
      }
      if (starts(s, "!SPACE_GROUP_NUMBER=")) {
        ++spg_lines;
        // "!SPACE_GROUP_NUMBER=" is 20 characters long; stoi skips the padding spaces of the %5d
        // field.
        EXPECT_EQ(std::stoi(s.substr(20)), spg);
      }
      if (starts(s, "!UNIT_CELL_CONSTANTS=")) {
        ++cell_lines;
        // "!UNIT_CELL_CONSTANTS=" is 21 characters long; the stream check fails if fewer than six
        // numbers follow.
        std::istringstream v(s.substr(21));
        double c[6] = {};
        for (double& x : c) v >> x;
        EXPECT_TRUE(v) << s;
        EXPECT_GT(c[0], 0.0);
      }
    }
    // Only six of the ten item lines are matched above, so six is the full count.
    EXPECT_EQ(items, 6);
    EXPECT_EQ(isets, o.nsets);
    EXPECT_EQ(spg_lines, 1);
    EXPECT_EQ(cell_lines, 1);
    ASSERT_LT(i, lines.size());

    int64_t data = 0, negative = 0;
    // The ++i steps past the !END_OF_HEADER line itself.
    for (++i; i < lines.size() && !starts(lines[i], "!END_OF_DATA"); ++i) {
      // Ten values within the first 80 columns.
      std::istringstream v(lines[i].substr(0, 80));
      int h, k, l, iset;
      double iobs, sigma, d6, d7, d8, d9;
      // Values are read in the column order of the item lines, so iset is the tenth value.
      v >> h >> k >> l >> iobs >> sigma >> d6 >> d7 >> d8 >> d9 >> iset;
      ASSERT_TRUE(v) << lines[i];
      EXPECT_GE(iset, 1);
      EXPECT_LE(iset, o.nsets);
      // A misfit line is written with sigma -1, so negative sigmas count the misfits.
      negative += sigma < 0;
      ++data;
    }
    // Only passes if !END_OF_DATA stopped the loop and is the last line of the file.
    ASSERT_EQ(i + 1, lines.size()) << "one !END_OF_DATA line, last";
    EXPECT_EQ(data, g.stats.lines);
    EXPECT_EQ(negative, g.stats.misfits);
    EXPECT_GT(negative, 0);
    // More than 60 candidates exist, so exactly 60 are selected, but a unique reflection that no
    // data set kept is not counted in stats.nuniq; the bound is integer, 60 * 9 / 10 = 54.
    EXPECT_EQ(g.stats.selected, o.nuniq);
    EXPECT_LE(g.stats.nuniq, o.nuniq);
    EXPECT_GT(g.stats.nuniq, o.nuniq * 9 / 10);

    // Groups file: "ISET group" for every data set, every group used.
    std::istringstream gs(g.groups);
    std::set<int> used;
    int n = 0;
    // Data-set numbers must run 1, 2, 3 …; round-robin dealing puts every group on at least one
    // data set when groups <= nsets.
    for (int iset, grp; gs >> iset >> grp;) {
      EXPECT_EQ(iset, ++n);
      EXPECT_GE(grp, 1);
      EXPECT_LE(grp, o.groups);
      used.insert(grp);
    }
    EXPECT_EQ(n, o.nsets);
    EXPECT_EQ(static_cast<int>(used.size()), o.groups);
  }
}

// Somewhat larger than tiny(), so 150 unique reflections can be drawn in every listed space group.
GenOptions small_set(int32_t spg) {
  GenOptions o = tiny(spg);
  o.nsets = 6;
  o.nuniq = 150;
  o.dmin = 2.5;
  return o;
}

// Every unique reflection is one run of lines, its data sets first appear in increasing order,
// and the runs are as many as the unique reflections written.
TEST(Gendata, OneRunPerUniqueReflectionWithDataSetsInOrder) {
  // P1, P2, P21, C2, P212121, C2221, I222, P4, P41212, R3 (hexagonal axes), P321, P6, F23, I213,
  // R3 on rhombohedral axes, and a monoclinic alternative setting.
  for (int32_t spg : {1, 3, 4, 5, 19, 20, 23, 75, 92, 146, 150, 168, 196, 199, 1146, 2005}) {
    SCOPED_TRACE(spg);
    std::ostringstream hkl, grp, sink;
    const GenStats st = generate_reflections(small_set(spg), hkl, grp);
    ASSERT_EQ(st.selected, 150);
    SymOps ops;
    // The same operators the generator reduces with, so asuput below gives the generator's own
    // representatives.
    getops(spg, ops, sink);

    std::istringstream in(hkl.str());
    std::string line;
    // Skips the header up to and including !END_OF_HEADER.
    while (std::getline(in, line) && line.rfind("!END_OF_HEADER", 0) != 0) {
    }
    std::set<int32_t> closed;
    int32_t current = -1, last_new_set = 0, runs = 0;
    std::set<int32_t> seen_in_run;
    while (std::getline(in, line) && line.rfind("!END_OF_DATA", 0) != 0) {
      std::istringstream v(line);
      int32_t h, k, l, iset;
      double x;
      v >> h >> k >> l;
      for (int i = 0; i < 6; ++i) v >> x;
      v >> iset;
      int32_t jh, jk, jl, ihkl, iop;
      // asuput maps each observed index to the packed index ihkl of its representative; a change
      // of ihkl starts a new run.
      asuput(h, k, l, jh, jk, jl, ihkl, iop, ops.data(), ops.nsym(), sink);
      if (ihkl != current) {
        // A representative seen in an earlier run means its lines were not contiguous.
        ASSERT_TRUE(closed.insert(ihkl).second) << "unique reflection split: " << line;
        current = ihkl;
        seen_in_run.clear();
        last_new_set = 0;
        ++runs;
      }
      // Only the first line of each data set within a run is checked, since one data set can write
      // up to three lines for a reflection.
      if (seen_in_run.insert(iset).second) {
        EXPECT_GT(iset, last_new_set) << line;
        last_new_set = iset;
      }
    }
    EXPECT_EQ(runs, st.nuniq);
  }
}

// Two runs with one seed must give identical files; one seed step apart must change the reflection
// file.
TEST(Gendata, SameSeedSameFilesOtherSeedOtherFiles) {
  GenOptions o = tiny(19);
  const Generated a = run(o), b = run(o);
  EXPECT_EQ(a.hkl, b.hkl);
  EXPECT_EQ(a.groups, b.groups);
  o.seed = 43;
  EXPECT_NE(run(o).hkl, a.hkl);
}

// The committed example comes out again from the command in examples/README.md: the output
// depends on nothing but the options, on any platform.
TEST(Gendata, CommittedExampleIsReproduced) {
  // The arguments of the example command; the committed files must equal the generator's output
  // exactly.
  const GenOptions o = parse_gendata_args(
      {"--out", "three_groups.hkl", "--groups-out", "three_groups.groups", "--spg", "19", "--cell",
       "50,60,70,90,90,90", "--dmin", "2.5", "--dmax", "30", "--nsets", "12", "--nuniq", "400",
       "--groups", "3", "--completeness", "0.8", "--seed", "2026"});
  const Generated g = run(o);
  for (const auto& [name, text] : {std::pair{"three_groups.hkl", &g.hkl},
                                   std::pair{"three_groups.groups", &g.groups}}) {
    // Binary mode reads the bytes unchanged, so line endings are compared as written.
    std::ifstream in(std::string(KT_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    const std::string committed((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
    // A failure reports only the file name, not the megabyte-sized texts.
    EXPECT_TRUE(committed == *text) << name << " differs from the generator's output";
  }
}

// The tool writes both files, byte for byte what the library makes, and refuses a bad option
// with a status other than 0.
TEST(Gendata, ToolWritesTheFiles) {
  const test::ScratchFolder dir("kt_gendata_tool");
  std::vector<std::string> common;
  std::istringstream words(
      "--spg 4 --nsets 5 --groups 2 --nuniq 60 --dmin 3 --seed 42 --misfits 0.05 --anomalous 0.2"
      " --out t.hkl --groups-out t.grp");
  for (std::string w; words >> w;) common.push_back(w);
  // The word list holds the same values as tiny(4), so the tool's files must equal run(tiny(4)).
  const test::Outcome ok = dir.run(KT_GENDATA, common);
  ASSERT_EQ(ok.status, 0) << ok.err;
  const Generated g = run(tiny(4));
  EXPECT_TRUE(test::slurp(dir / "t.hkl") == g.hkl);
  EXPECT_EQ(test::slurp(dir / "t.grp"), g.groups);
  std::vector<std::string> bad = common;
  // The later --nsets wins in the parser, and 0 is below the allowed range of 1 to 99999; the
  // message names the option.
  bad.insert(bad.end(), {"--nsets", "0"});
  const test::Outcome refused = dir.run(KT_GENDATA, bad);
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("--nsets"), std::string::npos);
}

TEST(Gendata, FriedelFlagAndOptionsReachTheHeader) {
  GenOptions o = tiny(1);
  // Without the flag the header says FRIEDEL'S_LAW=TRUE, so "LAW=FALSE" must be absent.
  EXPECT_EQ(run(o).hkl.find("LAW=FALSE"), std::string::npos);
  o.friedel_false = true;
  EXPECT_NE(run(o).hkl.find("!FORMAT=KORVEL_ASCII    MERGE=FALSE    FRIEDEL'S_LAW=FALSE\n"),
            std::string::npos);
  o.cell = {40, 41, 42, 80, 85, 95};
  // Cell lengths are printed with %10.3f and angles with %8.3f.
  EXPECT_NE(run(o).hkl.find("!UNIT_CELL_CONSTANTS=    40.000    41.000    42.000  80.000  85.000"
                            "  95.000\n"),
            std::string::npos);
}

TEST(Gendata, ArgumentsParsedOrRefused) {
  // --groups 7 with --nsets 7 is accepted; only groups > nsets is refused.
  const GenOptions o = parse_gendata_args({"--out", "a", "--groups-out", "b", "--spg", "4",
                                           "--cell", "10,20,30,90,100,90", "--dmin", "1.5",
                                           "--nsets", "7", "--groups", "7", "--friedel-false"});
  EXPECT_EQ(o.out, "a");
  EXPECT_EQ(o.groups_out, "b");
  EXPECT_EQ(o.spg, 4);
  EXPECT_DOUBLE_EQ(o.cell[4], 100.0);
  EXPECT_DOUBLE_EQ(o.dmin, 1.5);
  EXPECT_EQ(o.nsets, 7);
  EXPECT_TRUE(o.friedel_false);

  // Each entry breaks one rule: a missing --out, a non-number, 4 groups over 3 sets, five cell
  // values, dmax below dmin, completeness outside (0, 1], an unknown option, and an option without
  // its value.
  const std::vector<std::vector<std::string>> bad = {
      {"--groups-out", "b"},                                        // no --out
      {"--out", "a", "--groups-out", "b", "--nsets", "x"},          // not a number
      {"--out", "a", "--groups-out", "b", "--nsets", "3", "--groups", "4"},
      {"--out", "a", "--groups-out", "b", "--cell", "1,2,3,4,5"},   // five values
      {"--out", "a", "--groups-out", "b", "--dmin", "3", "--dmax", "2"},
      {"--out", "a", "--groups-out", "b", "--completeness", "0"},
      {"--out", "a", "--groups-out", "b", "--bogus", "1"},
      {"--out", "a", "--groups-out"},                               // value missing
  };
  for (const auto& args : bad) {
    EXPECT_THROW(parse_gendata_args(args), std::invalid_argument) << args.back();
  }
  GenOptions flat = tiny(1);
  // With cosines 0.5, 0.5 and -0.5 the volume factor is 1 - 0.75 + 2 * 0.5 * 0.5 * (-0.5) = 0, so
  // the cell is refused.
  flat.cell = {50, 50, 50, 60, 60, 120};  // zero volume
  std::ostringstream h, g;
  EXPECT_THROW(generate_reflections(flat, h, g), std::invalid_argument);
}

}  // namespace
}  // namespace kt
