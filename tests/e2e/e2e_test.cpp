// Runs the real program in fresh temporary folders and checks standard output, standard error,
// the exit status and the files it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/reflection_file.hpp"

namespace {

namespace fs = std::filesystem;

using kt::test::lines_of;
using kt::test::Outcome;
using kt::test::slurp;

// A fresh folder per test, removed afterwards, in which the program runs.
class Folder : public kt::test::ScratchFolder {
 public:
  Folder() : ScratchFolder("kt_e2e") {}
  Outcome run(const std::vector<std::string>& args) const {
    // Runs KT_PROGRAM with the given arguments inside this folder and returns its status, standard
    // output and standard error.
    return ScratchFolder::run(KT_PROGRAM, args);
  }
};

// Writes a synthetic reflection file and its group list into the folder; returns the groups
// (index 0 is data set 1).
std::vector<int> gendata(const Folder& f, const std::string& name, std::vector<std::string> args) {
  // The options that tell the generator where to write are put in front, so both files land in the
  // folder under the given name.
  args.insert(args.begin(), {"--out", name, "--groups-out", name + ".groups"});
  const Outcome r = f.ScratchFolder::run(KT_GENDATA, args);
  EXPECT_EQ(r.status, 0) << r.err;
  std::map<int, int> groups;
  // The group list holds pairs of data set number and group; reading stops at the first pair that
  // fails to parse, and the map orders the pairs by data set.
  std::istringstream in(slurp(f / (name + ".groups")));
  int iset = 0, group = 0;
  while (in >> iset >> group) groups[iset] = group;
  // Removing the list keeps it out of the exact file listings that later tests compare.
  fs::remove(f / (name + ".groups"));
  std::vector<int> g;
  for (auto [i, grp] : groups) {
    // Requiring the numbers to run 1, 2, 3, ... is what makes index k of the result data set k+1.
    EXPECT_EQ(i, static_cast<int>(g.size()) + 1);
    g.push_back(grp);
  }
  return g;
}

struct Entry {
  int j = 0, iset = 0, label = 0;
  double length = 0, angle = 0, weight = 0;
  std::string name;
};

// The member entries of a cluster input file; the header must be the six fixed lines (no
// FRIEDEL'S_LAW= line).
std::vector<Entry> read_inp(const fs::path& p) {
  const std::vector<std::string> lines = lines_of(slurp(p));
  constexpr std::size_t header = 6;
  EXPECT_GE(lines.size(), header);
  // Returning early avoids indexing header lines that are not there; the failure has already been
  // recorded.
  if (lines.size() < header) return {};
  EXPECT_EQ(lines[0].rfind("UNIT_CELL_CONSTANTS=", 0), 0u);
  EXPECT_EQ(lines[0].size(), 74u);
  EXPECT_EQ(lines[1].rfind("SPACE_GROUP_NUMBER=", 0), 0u);
  // "KORVEL.1.INP" yields "KORVEL.1." plus "HKL", which holds for the single-digit cluster numbers
  // used.
  EXPECT_EQ(lines[2], "OUTPUT_FILE=" + p.filename().string().substr(0, 9) + "HKL");
  EXPECT_EQ(lines[3], "SAVE_CORRECTION_IMAGES=FALSE");
  EXPECT_EQ(lines[4], "PRINT_CORRELATIONS=FALSE");
  EXPECT_EQ(lines[5], "WFAC1=1.25 ! VOQ/KORVEL defaults are 1.0/1.5");
  std::vector<Entry> entries;
  // Each member takes exactly four lines after the header.
  EXPECT_EQ((lines.size() - header) % 4, 0u);
  for (std::size_t k = header; k + 3 < lines.size(); k += 4) {
    Entry e;
    EXPECT_EQ(lines[k].rfind("INPUT_FILE=", 0), 0u);
    e.name = lines[k].substr(11);
    const std::string& c = lines[k + 1];
    // The 80 columns split as a 15-character prefix, seven-wide old and new numbers at 15 and 22,
    // a 26-character label at 29, a ten-wide length at 55, an eight-wide angle at 65 and a
    // seven-wide label at 73.
    EXPECT_EQ(c.size(), 80u);
    EXPECT_EQ(c.substr(0, 15), "!new, old ISET=");
    EXPECT_EQ(c.substr(29, 26), " length=CC*,angle,cluster=");
    e.j = std::stoi(c.substr(15, 7));
    e.iset = std::stoi(c.substr(22, 7));
    e.length = std::stod(c.substr(55, 10));
    e.angle = std::stod(c.substr(65, 8));
    e.label = std::stoi(c.substr(73, 7));
    EXPECT_EQ(lines[k + 2], "!INCLUDE_RESOLUTION_RANGE=00 00");
    EXPECT_EQ(lines[k + 3].rfind("WEIGHT=", 0), 0u);
    // "WEIGHT=" is 7 characters plus a ten-wide value.
    EXPECT_EQ(lines[k + 3].size(), 17u);
    e.weight = std::stod(lines[k + 3].substr(7));
    entries.push_back(e);
  }
  return entries;
}

bool has_line(const std::string& text, const std::string& line) {
  const auto v = lines_of(text);
  return std::find(v.begin(), v.end(), line) != v.end();
}

// Checks the cluster files 1..count: every data set at most once (exactly once when all_sets),
// each file holding data sets of one true group only (the whole group when whole_groups), members
// in angle order with weights that grow with the angle.
void expect_true_groups(const Folder& f, int count, const std::vector<int>& groups,
                        bool whole_groups) {
  std::set<int> seen;
  std::set<int> groups_found;
  for (int n = 1; n <= count; ++n) {
    SCOPED_TRACE("cluster " + std::to_string(n));
    const auto entries = read_inp(f / ("KORVEL." + std::to_string(n) + ".INP"));
    ASSERT_FALSE(entries.empty());
    // The group of the first entry is taken as the cluster's group, and every other entry must
    // match it.
    const int group = groups.at(static_cast<std::size_t>(entries[0].iset - 1));
    const bool new_group = groups_found.insert(group).second;
    if (whole_groups) {
      // With whole groups, each file must hold a group that no earlier file held.
      EXPECT_TRUE(new_group);
    }
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const Entry& e = entries[k];
      EXPECT_EQ(e.j, static_cast<int>(k) + 1);
      // A data set that appears in two files fails here.
      EXPECT_TRUE(seen.insert(e.iset).second) << e.iset;
      EXPECT_EQ(groups.at(static_cast<std::size_t>(e.iset - 1)), group) << e.iset;
      // A negative label marks a halo member, so only the absolute value must equal the cluster
      // number.
      EXPECT_EQ(std::abs(e.label), n);
      EXPECT_GT(e.length, 0.0);
      EXPECT_LE(e.length, 1.0);
      EXPECT_GE(e.weight, 1.0);
      // 3.14159 matches the program's degree conversion; the 0.2% tolerance covers the angle being
      // printed to one decimal.
      EXPECT_NEAR(e.weight, 1.0 / std::cos(e.angle * 3.14159 / 180.0), 0.002 * e.weight);
      if (k > 0) {
        EXPECT_GE(e.angle, entries[k - 1].angle);
        EXPECT_GE(e.weight, entries[k - 1].weight);
      }
    }
    if (whole_groups) {
      const auto size = std::count(groups.begin(), groups.end(), group);
      // With whole groups, the file holds every data set of its group.
      EXPECT_EQ(static_cast<long>(entries.size()), size);
    }
  }
  if (whole_groups) {
    // Together with the check on repeated data sets, this makes every data set appear exactly
    // once.
    EXPECT_EQ(seen.size(), groups.size());
  }
}

const std::string kBanner = "korvel_tessaronde ZQ 2020-07-27. -h option shows options";

TEST(Program, NoArgumentWritesUsageAndEndsWithStatusZero) {
  Folder f;
  const Outcome r = f.run({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const auto v = lines_of(r.out);
  // Banner, usage line and thirteen lines of option help.
  ASSERT_EQ(v.size(), 15u);
  EXPECT_EQ(v[0], kBanner);
  EXPECT_EQ(v[1],
            "usage: korvel_tessaronde -dmin <lowres> -dmax <highres> -nbin <nbin> -mode <1 or 2>"
            " -dim <dim> -clu <#> -cen <#,#,#,...> -<aAisw> KORVEL_FILE_NAME");
  EXPECT_EQ(v[14], "The KORVEL.?.INP output files have angles [deg] w.r.t. cluster centers");
  // The usage path creates no file.
  EXPECT_EQ(f.files(), std::vector<std::string>{});
}

TEST(Program, StopsAndErrorsGiveTheirStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // whole standard error; empty with status 2: any one line naming "what"
    std::string what;
  };
  // Stops exit with status 1 and their message as standard error; input errors exit with status 2
  // and a single diagnostic line that only has to name the offending text.
  const Case cases[] = {
      {{"-aA", "x.hkl"}, 1, "-a and -A cannot be used together\n", ""},
      {{"-dim=0", "x.hkl"}, 1, "dimension 0 given with -dim is below 1\n", ""},
      {{"missing.hkl"}, 1, "could not open file\n", ""},
      {{"-dim", "three", "x.hkl"}, 2, "", "three"},
      {{"-clu", "2", "-cen", "2", "5", "x.hkl"}, 2, "", "-cen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Folder f;
    const Outcome r = f.run(c.args);
    EXPECT_EQ(r.status, c.status);
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err);
    } else {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_NE(r.err.find(c.what), std::string::npos) << r.err;
    }
    // The banner is printed before any stop or error.
    EXPECT_EQ(r.out.rfind(kBanner + "\n", 0), 0u);
    EXPECT_EQ(f.files(), std::vector<std::string>{});
  }
}

TEST(Program, CleanThreeGroupsAreFound) {
  Folder f;
  const auto groups = gendata(f, "clean.hkl", {"--nsets", "12", "--groups", "3", "--seed", "11"});
  ASSERT_EQ(groups.size(), 12u);

  // Twelve data sets in three generated groups should give exactly three cluster files.
  const Outcome r = f.run({"-clu", "3", "clean.hkl"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(has_line(r.out, " there are           3  clusters.")) << r.out;
  EXPECT_TRUE(has_line(r.out, " wrote zub.pdb"));
  EXPECT_TRUE(has_line(r.out, " KORVEL.3.INP was written"));
  // At least one member of the clean data is expected to be reported as a halo member.
  EXPECT_TRUE(has_line(r.out, " (halo)!"));
  EXPECT_FALSE(fs::exists(f / "KORVEL.4.INP"));
  expect_true_groups(f, 3, groups, true);
  // zub.pdb: the cell and one record per data set in order, data set 1 with no negative
  // coordinate.
  const auto pdb = lines_of(slurp(f / "zub.pdb"));
  // The CRYST1 line plus twelve records.
  ASSERT_EQ(pdb.size(), 13u);
  EXPECT_EQ(pdb[0], "CRYST1  100.000  100.000  100.000  90.00  90.00  90.00 P 1");
  EXPECT_EQ(pdb[12].substr(0, 26), "HETATM   12  O   HOH A  12");
  // Columns 31 to 54 hold the three coordinates; the sign fixing leaves data set 1 with no
  // negative one.
  EXPECT_EQ(pdb[1].substr(30, 24).find('-'), std::string::npos) << pdb[1];

  // The automatic search may split a group, but never mixes two.
  const Outcome automatic = f.run({"-clu", "0", "clean.hkl"});
  ASSERT_EQ(automatic.status, 0) << automatic.err;
  int count = 0;
  // The number of clusters found is read from the consecutive " was written" lines.
  while (has_line(automatic.out, " KORVEL." + std::to_string(count + 1) + ".INP was written")) {
    ++count;
  }
  ASSERT_GE(count, 3);
  expect_true_groups(f, count, groups, false);

  // A later run with fewer clusters replaces only its own files.
  const std::string third = slurp(f / "KORVEL.3.INP");
  const Outcome two = f.run({"-clu", "2", "clean.hkl"});
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_TRUE(has_line(two.out, " KORVEL.2.INP was written"));
  EXPECT_FALSE(has_line(two.out, " KORVEL.3.INP was written"));
  EXPECT_EQ(slurp(f / "KORVEL.3.INP"), third);
}

TEST(Program, ReferenceDataSetAndPseudoPdbFilesPerCluster) {
  Folder f;
  const auto groups = gendata(f, "ref.hkl", {"--nsets", "9", "--groups", "2", "--seed", "5"});
  ASSERT_EQ(groups.size(), 9u);
  // Data set 4 serves as the direction of both clusters, whichever cluster it is in.
  const Outcome r = f.run({"-i", "-dim", "4", "-clu", "2", "-cen", "4,4", "ref.hkl"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has_line(r.out, " wrote zub.1.pdb"));
  EXPECT_TRUE(has_line(r.out, " wrote zub.2.pdb"));
  EXPECT_TRUE(has_line(r.out, " the B-factor column has 100+4th_coordinate"));
  const auto c1 = read_inp(f / "KORVEL.1.INP");
  const auto c2 = read_inp(f / "KORVEL.2.INP");
  ASSERT_FALSE(c1.empty());
  ASSERT_FALSE(c2.empty());
  EXPECT_EQ(c1.size() + c2.size(), 9u);
  const bool four_in_1 =
      std::any_of(c1.begin(), c1.end(), [](const Entry& e) { return e.iset == 4; });
  // The reference data set has angle 0 and weight 1, so it heads whichever file holds it.
  const Entry& first = four_in_1 ? c1[0] : c2[0];
  EXPECT_EQ(first.iset, 4);
  EXPECT_EQ(first.angle, 0.0);
  EXPECT_EQ(first.weight, 1.0);
  // Each zub.n.pdb holds the members of cluster n in data-set order, chain A or B.
  for (int n = 1; n <= 2; ++n) {
    const auto& entries = n == 1 ? c1 : c2;
    std::vector<int> members;
    for (const Entry& e : entries) members.push_back(e.iset);
    std::sort(members.begin(), members.end());
    const auto pdb = lines_of(slurp(f / ("zub." + std::to_string(n) + ".pdb")));
    ASSERT_EQ(pdb.size(), members.size() + 1);
    for (std::size_t k = 1; k < pdb.size(); ++k) {
      EXPECT_EQ(pdb[k].size(), 66u);
      // Column 22 holds the chain letter, A for cluster 1 and B for cluster 2.
      EXPECT_EQ(pdb[k][21], static_cast<char>('A' + n - 1));
      // Serial numbers restart at 1 in each file.
      EXPECT_EQ(std::stoi(pdb[k].substr(6, 5)), static_cast<int>(k));
    }
  }
  // The same data set with the mean direction gives other angles.
  const Outcome mean = f.run({"-i", "-dim", "4", "-clu", "2", "ref.hkl"});
  ASSERT_EQ(mean.status, 0) << mean.err;
  EXPECT_NE(r.out, mean.out);
}

TEST(Program, ReferenceDataSetBeyondTheLastStopsBeforeAnyFile) {
  Folder f;
  gendata(f, "few.hkl", {"--nsets", "8", "--groups", "2", "--seed", "3"});
  // Data set 9 does not exist in a file of eight.
  const Outcome r = f.run({"-clu", "2", "-cen", "3,9", "few.hkl"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "-cen gives data set 9 for cluster 2, but the file has only 8 data sets\n");
  // Only the input file remains, so the check comes before any output is written.
  EXPECT_EQ(f.files(), std::vector<std::string>{"few.hkl"});
}

TEST(Program, SwitchesChangeTheCorrelations) {
  Folder f;
  gendata(f, "ano.hkl", {"--nsets", "10", "--groups", "2", "--seed", "21", "--anomalous", "0.3"});
  const Outcome plain = f.run({"ano.hkl"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string plain_inp = slurp(f / "KORVEL.1.INP");
  struct Case {
    const char* flag;
    const char* message;
  };
  const Case cases[] = {
      {"-a", " option -a found: base calculations on anomalous (instead of isomorphous) signal"},
      {"-A", " option -A found: consider I+ and I- as separate reflections"},
      {"-w", " option -w found: sigma weighting switched off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    const Outcome r = f.run({c.flag, "ano.hkl"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(has_line(r.out, c.message));
    // The sigma line is missing only with -w.
    EXPECT_EQ(has_line(r.out, " statistics weighted by sigma values"), c.flag[1] != 'w');
    const auto entries = read_inp(f / "KORVEL.1.INP");
    EXPECT_EQ(entries.size(), 10u);
    // Other correlations, so other vectors and angles.
    EXPECT_NE(slurp(f / "KORVEL.1.INP"), plain_inp);
  }
  const Outcome anomalous = f.run({"-a", "ano.hkl"});
  // -a additionally prints a table of anomalous correlation per resolution shell.
  EXPECT_NE(anomalous.out.find("mean anomalous correlation in resolution shells:"),
            std::string::npos);
}

// A P1 file with one shell's worth of reflections: data sets listed per reflection.
std::string p1_file(int nset, int nrefl, const std::vector<int>& (*observers)(int)) {
  // Writes a space group 1 header and nrefl reflections, each listed once for every data set that
  // observers returns, all sharing one true intensity plus their own noise.
  std::string s = kt::test::reflection_header(
      "1", "    50.000    60.000    70.000  90.000  90.000  90.000", nset);
  uint32_t state = 12345;
  // A fixed-seed linear congruential step, so the file is the same on every run; each value lies
  // in 0..999.
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % 1000);
  };
  for (int r = 0; r < nrefl; ++r) {
    // h runs from 1 to 10 and k and l come from r, so every reflection has its own indices and
    // none is 0 0 0.
    const int h = 1 + r % 10, k = (r / 10) % 10, l = r / 100;
    const int truth = next();
    for (int iset : observers(r)) {
      char line[128];
      std::snprintf(line, sizeof line, "%4d%4d%4d %10.1f %8.1f   1.0   1.0   1.0   1.0 %4d\n", h, k,
                    l, truth + 0.2 * next(), 10.0, iset);
      s += line;
    }
  }
  return s + "!END_OF_DATA\n";
}

// All four data sets see every reflection: 6 pairs, fewer than the 12 that dimension 3 needs.
const std::vector<int>& all_of_four(int) {
  static const std::vector<int> v = {1, 2, 3, 4};
  return v;
}

const std::vector<int>& two_loners(int r) {
  // Data sets 2 and 5 overlap only with 3, 4 and each other's partners 3 and 4.
  static const std::vector<int> main = {1, 3, 4, 6, 7, 8, 9, 10};
  static const std::vector<int> second = {2, 3, 4};
  static const std::vector<int> fifth = {3, 4, 5};
  // Reflections 0 to 119 go to the eight main data sets (28 pairs), 120 to 159 add pairs 2-3 and
  // 2-4, and 160 to 199 add 3-5 and 4-5: 32 pairs, with 2 and 5 each overlapping only two others.
  return r < 120 ? main : (r < 160 ? second : fifth);
}

TEST(Program, StageChecksStopTheRun) {
  Folder f;
  // A single data set has no pairs at all.
  gendata(f, "one.hkl", {"--nsets", "1", "--groups", "1"});
  std::ofstream(f / "four.hkl") << p1_file(4, 150, all_of_four);
  std::ofstream(f / "loners.hkl") << p1_file(10, 200, two_loners);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;  // the last lines of standard output
  };
  const Case cases[] = {
      {{"one.hkl"},
       {"finding 1 3-vectors from 0 unique correlation coefficients",
        " under-determined. Decrease dim!"}},
      {{"-nbin", "1", "four.hkl"},
       {"finding 4 3-vectors from 6 unique correlation coefficients",
        " under-determined. Decrease dim!"}},
      {{"-nbin", "1", "-dmin=100", "-dmax=1", "loners.hkl"},
       {"finding 10 3-vectors from 32 unique correlation coefficients",
        " data set            2  has only            2  data sets it overlaps with",
        " data set            5  has only            2  data sets it overlaps with"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome r = f.run(c.args);
    EXPECT_EQ(r.status, 1);
    // Every stage check ends the same way: status 1 with "cannot continue" on standard error.
    EXPECT_EQ(r.err, "cannot continue\n");
    const auto out = lines_of(r.out);
    ASSERT_GE(out.size(), c.lines.size());
    // Only the last lines of standard output are compared, since earlier lines depend on the
    // input.
    EXPECT_EQ(std::vector<std::string>(out.end() - static_cast<long>(c.lines.size()), out.end()),
              c.lines);
  }
  // Nothing written by the stopped runs.
  EXPECT_EQ(f.files(), (std::vector<std::string>{"four.hkl", "loners.hkl", "one.hkl"}));
}

// One small run compared line by line and byte by byte with its reviewed copy.
TEST(Program, GoldenRun) {
  const fs::path data = fs::path(KT_SOURCE_DIR) / "tests" / "data";
  Folder f;
  fs::copy_file(data / "golden.hkl", f / "golden.hkl");
  // -cen 0,6 gives cluster 1 the mean direction and cluster 2 data set 6 as its reference.
  const Outcome r = f.run({"-clu", "2", "-cen", "0,6", "-i", "-dim", "4", "-s", "2", "golden.hkl"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const auto expected = lines_of(slurp(data / "golden.stdout"));
  const auto actual = lines_of(r.out);
  for (std::size_t k = 0; k < std::max(expected.size(), actual.size()); ++k) {
    EXPECT_EQ(k < actual.size() ? actual[k] : "<none>",
              k < expected.size() ? expected[k] : "<none>")
        << "line " << k + 1;
  }
  EXPECT_EQ(r.out, slurp(data / "golden.stdout"));
  const std::vector<std::string> outputs = {"KORVEL.1.INP", "KORVEL.2.INP", "zub.pdb", "zub.1.pdb",
                                            "zub.2.pdb"};
  for (const std::string& name : outputs) {
    SCOPED_TRACE(name);
    EXPECT_EQ(slurp(f / name), slurp(data / ("golden." + name)));
  }
  std::vector<std::string> files = outputs;
  files.push_back("golden.hkl");
  std::sort(files.begin(), files.end());
  // The run leaves exactly the five outputs and its input.
  EXPECT_EQ(f.files(), files);
}

// The linear algebra is linked from the reference archives, so a loader pointed at another BLAS
// and LAPACK (OpenBLAS, which many workstations select) changes no digit of any output.
TEST(Program, ResultsDoNotDependOnTheMachinesBlas) {
  const fs::path libdir = KT_MULTIARCH_LIBDIR;
  fs::path openblas;
  // The first OpenBLAS directory that has both libraries is used, and the test fails if none has
  // them.
  for (const char* flavour : {"openblas-serial", "openblas-pthread", "openblas-openmp"}) {
    if (fs::exists(libdir / flavour / "libblas.so.3") &&
        fs::exists(libdir / flavour / "liblapack.so.3")) {
      openblas = libdir / flavour;
      break;
    }
  }
  ASSERT_FALSE(openblas.empty()) << "no OpenBLAS libblas.so.3 and liblapack.so.3 under " << libdir
                                 << " (scripts/deps.sh installs libopenblas0-serial)";
  // The reference loader path lists the lapack directory before the blas directory.
  const std::string reference = (libdir / "lapack").string() + ":" + (libdir / "blas").string();
  const fs::path source = KT_SOURCE_DIR;
  struct Case {
    fs::path input;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {source / "tests" / "data" / "golden.hkl",
       {"-clu", "2", "-cen", "0,6", "-i", "-dim", "4", "-s", "2"}},
      {source / "examples" / "three_groups.hkl", {"-clu", "0", "-i"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.filename().string());
    // Standard output and every file the run leaves, under each loader path.
    std::map<std::string, std::string> results[2];
    const std::string paths[2] = {reference, openblas.string()};
    for (int k = 0; k < 2; ++k) {
      Folder f;
      fs::copy_file(c.input, f / "input.hkl");
      // Running through env sets LD_LIBRARY_PATH for the program alone, so each run loads the
      // libraries from the chosen path.
      std::vector<std::string> args = {"LD_LIBRARY_PATH=" + paths[k], KT_PROGRAM};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back("input.hkl");
      const Outcome r = f.ScratchFolder::run("env", args);
      ASSERT_EQ(r.status, 0) << r.err;
      results[k]["standard output"] = r.out;
      for (const std::string& name : f.files()) results[k][name] = slurp(f / name);
    }
    // At least standard output, the input and two written files.
    EXPECT_GT(results[0].size(), 3u);
    for (const auto& [name, text] : results[0]) {
      SCOPED_TRACE(name);
      EXPECT_EQ(results[1][name], text);
    }
    // Both loader paths must produce the same set of files, each with identical content.
    EXPECT_EQ(results[1].size(), results[0].size());
  }
}

}  // namespace
