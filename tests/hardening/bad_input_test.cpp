// Runs the real program on reflection files and working folders that are broken in the ways a
// hand-edited input can be: every case must end with its exact message and exit status, within
// a time limit, leaving no output file that the stop came before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/reflection_file.hpp"

namespace {

namespace fs = std::filesystem;

using kt::test::slurp;
using kt::test::Outcome;

// A fresh working folder, removed afterwards.
class Folder : public kt::test::ScratchFolder {
 public:
  Folder() : ScratchFolder("kt_bad") {}

  // The program, killed when it runs longer than the limit (status 124 then).
  Outcome run(const std::vector<std::string>& args) const {
    // The limit of 300 is handed to ScratchFolder::run. A case that hangs then reports status 124
    // instead of its expected status and fails.
    return ScratchFolder::run(KT_PROGRAM, args, 300);
  }

  // Regular files in the folder other than the input.
  std::set<std::string> outputs() const {
    std::set<std::string> names;
    // directory_entry::is_regular_file follows symlinks. Folders made by Case::dirs and links to
    // the /dev/full character device are therefore never counted, so a case's files set lists only
    // what the run itself wrote.
    for (const auto& e : fs::directory_iterator(path())) {
      const std::string n = e.path().filename();
      if (e.is_regular_file() && n != "in.hkl") names.insert(n);
    }
    return names;
  }
};

// ---- Building reflection files ----

constexpr int kSets = 7;  // enough for a full run with three dimensions

// The defaults give space group 1 with a right-angled cell and kSets data sets; the cell and
// space-group cases override the first two arguments.
std::string header(const std::string& spg = "1", const std::string& cell = "50 60 70 90 90 90",
                   int nset = kSets) {
  return kt::test::reflection_header(spg, cell, nset);
}

// Fixed widths: three indices of 6 characters, the intensity and sigma strings padded to 10, four
// zero fields, then the data-set number in 6. For example, line(1, 0, 0, "100.0", "10.0", 8)
// yields the exact text the data_set_above_range message quotes. Anything past 159 characters
// would be cut by snprintf.
std::string line(int h, int k, int l, const std::string& iobs, const std::string& sigma, int iset) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%6d%6d%6d %10s %10s   0.0   0.0   0.0   0.0 %6d\n", h, k, l,
                iobs.c_str(), sigma.c_str(), iset);
  return buf;
}

// Every data set observes every reflection once, in increasing data-set order; the intensities
// differ a little between the data sets so that every pair has a correlation.
std::string data(int nset = kSets) {
  std::string d;
  for (int l = 0; l <= 2; ++l) {
    for (int h = 1; h <= 8; ++h) {
      for (int k = 0; k <= 4; ++k) {
        // Worked example for the first line, h=1, k=0, l=0, s=1: base = 200 + 97*(7 % 23) = 879,
        // noise = 9*(32 % 11) = 90, giving 969.0, the intensity quoted by data_set_below_range.
        // The loops make 3*8*5 = 120 unique reflections, and 840 lines for seven data sets.
        const int base = 200 + 97 * ((h * 7 + k * 13 + l * 17) % 23);
        for (int s = 1; s <= nset; ++s) {
          const int noise = 9 * ((s * 31 + h * k + l * 5 + s * h) % 11);
          d += line(h, k, l, std::to_string(base + noise) + ".0", "10.0", s);
        }
      }
    }
  }
  return d;
}

const std::string kEnd = "!END_OF_DATA\n";

std::string good() { return header() + data() + kEnd; }

// The good file with its first data line replaced.
std::string first_data_line(const std::string& replacement) {
  // Everything up to and including the first line feed is dropped, so the first data line (1 0 0
  // in data set 1) is replaced. The replacement may be several lines or just a blank line.
  std::string d = data();
  return header() + replacement + d.substr(d.find('\n') + 1) + kEnd;
}

// The good file with one header line replaced (matched by its beginning).
std::string header_line(const std::string& start, const std::string& replacement) {
  std::string f = good();
  // The leading line feed makes the match start a line. If no line feed precedes it, find gives
  // npos, npos + 1 wraps to 0, and the replacement starts at the file's first line, which is how
  // overflowing_images replaces the first header line. Only the first match is replaced.
  const std::size_t at = f.find("\n" + start) + 1;
  const std::size_t end = f.find('\n', at);
  return f.replace(at, end - at, replacement);
}

// The good file with one more line at the end of its header.
std::string with_header_line(const std::string& text) {
  std::string f = good();
  // The text goes in just before "!END_OF_HEADER" and may itself hold several lines, as in
  // data_set_span_beyond_32_bits.
  return f.insert(f.find("!END_OF_HEADER"), text + "\n");
}

std::string crlf(const std::string& text) {
  std::string r;
  // Every LF becomes CR LF; carriage returns already in the text are kept as they are.
  for (char c : text) r += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return r;
}

const std::set<std::string> kNone;
// kAll is the exact set a default run that ends normally leaves behind; kNone is for stops that
// come before any output file.
const std::set<std::string> kAll = {"zub.pdb", "KORVEL.1.INP"};

// Cases are built with brace initialisers in field order, so a case lists fields only up to the
// last one it changes and the rest keep these defaults.
struct Case {
  std::string name;
  std::string file;  // contents of in.hkl
  std::vector<std::string> args = {"in.hkl"};
  std::vector<std::string> dirs = {};  // directories made in the folder before the run
  int status = 0;                      // 0 normal end, 1 stop with a message, 2 unchecked input
  std::string err = "";                // standard error, exactly
  std::vector<std::string> out = {};   // texts that standard output must hold, in this order
  std::set<std::string> files = kAll;  // the output files left, exactly
  std::vector<std::string> full = {};  // links to /dev/full made there: writes to them fail
  // The stop names the memory the run would need, a figure that depends on the machine: err is
  // the start of standard error. Skipped on a machine with at least this much memory (GiB).
  double memory_stop_below = 0;
};

// clang-format off
std::vector<Case> cases() {
  std::vector<Case> v;
  // Sections and end markers.
  v.push_back({"empty_file", "", {"in.hkl"}, {}, 1, "read error in korvel_file\n",
               {" ier=          -1  line=\n"}, kNone});
  v.push_back({"header_only", header(), {"in.hkl"}, {}, 1, "read error in voq_file\n",
               {" ier=          -1\n line=!END_OF_HEADER\n"}, kNone});
  {
    std::string f = good();
    // 15 is the length of "!END_OF_HEADER" plus its line feed, so the marker line is removed
    // whole.
    f.erase(f.find("!END_OF_HEADER\n"), 15);
    v.push_back({"no_end_of_header", f, {"in.hkl"}, {}, 1, "read error in korvel_file\n",
                 {" ier=          -1  line=!END_OF_DATA\n"}, kNone});
  }
  // The quoted line is the last one data() writes (h=8, k=4, l=2), so the file is read to its end
  // before the missing end marker is reported.
  v.push_back({"no_end_of_data", header() + data(), {"in.hkl"}, {}, 1,
               "read error in voq_file\n", {" ier=          -1\n line=     8     4     2"},
               kNone});
  v.push_back({"no_data_lines", header() + kEnd, {"in.hkl"}, {}, 1,
               "not 0.1 < reslim1 < 99999\n",
               {"highest and lowest COMMON resol of all data sets:**********"
                "**********\n"
                "data set numbers with highest low- and lowest high-resol:     1     1\n"
                "total number of reflections, unique =       0       1\n"},
               kNone});
  // Only the final line feed, the one after "!END_OF_DATA", is dropped; the run must still end
  // normally.
  v.push_back({"no_line_feed_at_end", good().substr(0, good().size() - 1), {"in.hkl"}, {}, 0, "",
               {"finding 7 3-vectors"}, kAll});
  v.push_back({"blank_line_in_data", first_data_line("\n"), {"in.hkl"}, {}, 1,
               "read error 2 in voq_file\n", {" ier=          -1\n line=\n"}, kNone});
  // Values of a data line.
  v.push_back({"nine_values", first_data_line("1 0 0 100.0 10.0 0 0 0 1\n"), {"in.hkl"}, {}, 1,
               "read error 2 in voq_file\n",
               {" ier=          -1\n line=1 0 0 100.0 10.0 0 0 0 1\n"},
               kNone});
  v.push_back({"letters_in_data", first_data_line("1 0 0 abc 10.0 0 0 0 0 1\n"), {"in.hkl"}, {},
               1, "read error 2 in voq_file\n", {" ier=           1\n line=1 0 0 abc"}, kNone});
  v.push_back({"real_miller_index", first_data_line("1.5 0 0 100 10.0 0 0 0 0 1\n"), {"in.hkl"},
               {}, 1, "read error 2 in voq_file\n", {" ier=           1\n"}, kNone});
  // With 75 leading spaces the first value starts at column 76, so most of the values lie past
  // column 80.
  v.push_back({"values_beyond_column_80",
               first_data_line(std::string(75, ' ') + "1 0 0 100 10 0 0 0 0 1\n"), {"in.hkl"},
               {}, 1, "read error 2 in voq_file\n", {" ier=          -1\n"}, kNone});
  // A complete line of ten values followed by 300 characters runs past column 200; the run must
  // still end normally.
  v.push_back({"data_line_past_column_200",
               first_data_line("1 0 0 1000 10 0 0 0 0 1 " + std::string(300, 'x') + "\n"),
               {"in.hkl"}, {}, 0, "", {"finding 7 3-vectors"}, kAll});
  // 5 << 20 appends 5,242,880 characters to a single header line.
  v.push_back({"header_line_of_5_mb",
               header_line("!ITEM_K=2", "!ITEM_K=2" + std::string(5 << 20, 'y')), {"in.hkl"},
               {}, 0, "", {"finding 7 3-vectors"}, kAll});
  // The explicit length keeps the bytes after the embedded NUL, which the const char* constructor
  // would cut off at the NUL.
  v.push_back({"nul_byte_in_data", first_data_line(std::string("1 0 0 10\0 10 0 0 0 0 1\n", 24)),
               {"in.hkl"}, {}, 1, "read error 2 in voq_file\n", {" ier=           1\n"}, kNone});
  // Values after a header keyword.
  v.push_back({"letters_after_space_group", header_line("!SPACE_GROUP_NUMBER=",
                                                        "!SPACE_GROUP_NUMBER=P212121"),
               {"in.hkl"}, {}, 2,
               "korvel_tessaronde: malformed or missing value after \"!SPACE_GROUP_NUMBER=\" in "
               "line 2 of in.hkl: !SPACE_GROUP_NUMBER=P212121\n",
               {}, kNone});
  v.push_back({"five_cell_values", header_line("!UNIT_CELL_CONSTANTS=",
                                               "!UNIT_CELL_CONSTANTS= 50 60 70 90 90"),
               {"in.hkl"}, {}, 2,
               "korvel_tessaronde: malformed or missing value after \"!UNIT_CELL_CONSTANTS=\" in "
               "line 3 of in.hkl: !UNIT_CELL_CONSTANTS= 50 60 70 90 90\n",
               {}, kNone});
  v.push_back({"letters_after_iset", header_line("! ISET= 2", "! ISET= two"), {"in.hkl"}, {}, 2,
               "korvel_tessaronde: malformed or missing value after \"! ISET=\" in line 5 of "
               "in.hkl: ! ISET= two\n",
               {}, kNone});
  // 99999999999 is above INT32_MAX (2147483647), so this value cannot fit in 32 bits.
  v.push_back({"overflowing_images", header_line("!FORMAT=", "!NUMBER_OF_IMAGES=99999999999"),
               {"in.hkl"}, {}, 2,
               "korvel_tessaronde: malformed or missing value after \"!NUMBER_OF_IMAGES=\" in "
               "line 1 of in.hkl: !NUMBER_OF_IMAGES=99999999999\n",
               {}, kNone});
  // Miller indices.
  v.push_back({"h_512", first_data_line(line(512, 0, 0, "100.0", "10.0", 1)), {"in.hkl"}, {}, 1,
               "asuput\n", {}, kNone});
  v.push_back({"k_minus_512", first_data_line(line(0, -512, 1, "100.0", "10.0", 1)), {"in.hkl"},
               {}, 1, "asuput\n", {}, kNone});
  v.push_back({"l_2048", first_data_line(line(0, 0, 2048, "100.0", "10.0", 1)), {"in.hkl"}, {},
               1, "asuput\n", {}, kNone});
  // 3000000000 is also above INT32_MAX, and as a Miller index it gives a read error rather than
  // asuput.
  v.push_back({"index_overflowing_32_bits", first_data_line("3000000000 0 0 1 1 0 0 0 0 1\n"),
               {"in.hkl"}, {}, 1, "read error 2 in voq_file\n", {" ier=           1\n"}, kNone});
  // Together with h_512, k_minus_512 and l_2048, this case pins the accepted bounds: |h| and |k|
  // up to 511 and l up to 2047 pass.
  v.push_back({"h_k_511_l_2047_accepted", first_data_line(line(511, -511, 2047, "1.0", "1.0", 1)),
               {"in.hkl"}, {}, 0, "", {"finding 7 3-vectors"}, kAll});
  {
    // The indices 200 and 400 are each within 511. With space group 143 and its cell, the stop is
    // still expected from asuput.
    std::string f = header("143", "50 50 70 90 90 120") + line(200, 400, 5, "1.0", "1.0", 1) + kEnd;
    v.push_back({"hexagonal_image_beyond_511", f, {"in.hkl"}, {}, 1, "error\n",
                 {"asuput   399   424     5   400  -600     5   200   400     5\n"}, kNone});
  }
  // Data-set numbers.
  v.push_back({"data_set_above_range", first_data_line(line(1, 0, 0, "100.0", "10.0", 8)),
               {"in.hkl"}, {}, 1,
               "data set number 8 outside the header's range 1 to 7 in line 18:      1     0     0"
               "      100.0       10.0   0.0   0.0   0.0   0.0      8\n",
               {}, kNone});
  v.push_back({"data_set_zero", first_data_line("1 0 0 100 10 0 0 0 0 0\n"), {"in.hkl"}, {}, 1,
               "data set number 0 outside the header's range 1 to 7 in line 18: "
               "1 0 0 100 10 0 0 0 0 0\n",
               {}, kNone});
  v.push_back({"data_set_most_negative", first_data_line("1 0 0 100 10 0 0 0 0 -2147483648\n"),
               {"in.hkl"}, {}, 1,
               "data set number -2147483648 outside the header's range 1 to 7 in line 18: "
               "1 0 0 100 10 0 0 0 0 -2147483648\n",
               {}, kNone});
  // Blanking the "! ISET= 1" line leaves the header range 2 to 7, so the first data line, data set
  // 1, falls outside it.
  v.push_back({"data_set_below_range", header_line("! ISET= 1", "!"), {"in.hkl"}, {}, 1,
               "data set number 1 outside the header's range 2 to 7 in line 18:      1     0     0"
               "      969.0       10.0   0.0   0.0   0.0   0.0      1\n",
               {}, kNone});
  {
    // The good header takes its data-set range only from ISET lines, as the expected message here
    // shows. Blanking all seven therefore leaves no range at all.
    std::string f = good();
    for (int i = 1; i <= kSets; ++i) {
      const std::string l = "! ISET= " + std::to_string(i) + " ";
      f.replace(f.find(l), l.size(), "!       ");
    }
    v.push_back({"no_data_set_range", f, {"in.hkl"}, {}, 1,
                 "error: did not find ! ISET= or !NUMBER_OF_IMAGES= in the header\n", {}, kNone});
  }
  v.push_back({"zero_images", with_header_line("!NUMBER_OF_IMAGES=0"), {"in.hkl"}, {}, 1,
               "error: the header gives 0 data sets (! ISET= and !NUMBER_OF_IMAGES= lines)\n", {},
               kNone});
  // The span is computed as 2147483647 - (-2147483648) + 1 = 4294967296, which the message reports
  // in full rather than wrapped to 32 bits.
  v.push_back({"data_set_span_beyond_32_bits",
               with_header_line("! ISET= -2147483648\n! ISET= 2147483647"),
               {"in.hkl"}, {}, 1,
               "error: the header gives 4294967296 data sets (! ISET= and !NUMBER_OF_IMAGES= "
               "lines)\n",
               {}, kNone});
  {
    // The sums of two million data sets would need far more memory than any machine has.
    v.push_back({"two_million_data_sets", with_header_line("! ISET= 2000000"), {"in.hkl"}, {}, 1,
                 "not enough memory: the correlation sums of 2000000 data sets in 1 shells need ",
                 {}, kNone, {}, 1e6});
    // One data set has no pairs, but every shell has its arrays.
    std::string one = header("1", "50 60 70 90 90 90", 1) + data(1) + kEnd;
    // With one data set there are no pairs, but 2147483647 shells still need their arrays. The
    // stop is expected on any machine with less than 56 GiB.
    v.push_back({"two_billion_shells", one, {"-nbin", "2147483647", "in.hkl"}, {}, 1,
                 "not enough memory: the correlation sums of 1 data sets in 2147483647 shells "
                 "need ",
                 {}, kNone, {}, 56});
  }
  {
    std::string d = data();
    // The first two data lines are removed and the same reflection's data-set 2 line is put before
    // its data-set 1 line, so the data-set order falls within one reflection.
    std::string f = header() + line(1, 0, 0, "100.0", "10.0", 2) +
                    line(1, 0, 0, "100.0", "10.0", 1) +
                    d.substr(d.find('\n', d.find('\n') + 1) + 1) + kEnd;
    v.push_back({"data_sets_decreasing", f, {"in.hkl"}, {}, 1, "error jset<kset\n", {}, kNone});
  }
  // Sigmas: refused ones are counted as misfits, the run goes on.
  {
    std::string d = data();
    std::size_t at = 0;
    const char* sigmas[] = {"0.0", "-1.0", "1.0E30", "1.0E-30", "1.0E39", "-0.0"};
    for (const char* s : sigmas) {
      // Each pass changes the first "10.0" at or after at, then skips to the start of the line
      // after next. Six alternate lines get the refused sigmas.
      at = d.find("10.0", at);
      d.replace(at, 4, s);
      at = d.find('\n', at) + 1;
      at = d.find('\n', at) + 1;  // every other line
    }
    // All 840 observations are counted: 834 kept plus 6 misfits. With -w only 2 of the six altered
    // lines count as misfits, giving 838 + 2.
    v.push_back({"bad_sigmas", header() + d + kEnd, {"in.hkl"}, {}, 0, "",
                 {" # obs (w/o misfits), unique, misfits =         834         120           6\n"},
                 kAll});
    v.push_back({"bad_sigmas_unweighted", header() + d + kEnd, {"-w", "in.hkl"}, {}, 0, "",
                 {" # obs (w/o misfits), unique, misfits =         838         120           2\n"},
                 kAll});
  }
  // Cells.
  v.push_back({"cell_volume_zero", header("1", "50 50 50 60 60 120") + data() + kEnd, {"in.hkl"},
               {}, 1, "error in getres: zero or negative cell volume\n", {}, kNone});
  v.push_back({"cell_angle_zero", header("1", "50 60 70 0 90 90") + data() + kEnd, {"in.hkl"},
               {}, 1, "error in getres: zero or negative cell volume\n", {}, kNone});
  v.push_back({"cell_angle_180", header("1", "50 60 70 90 180 90") + data() + kEnd, {"in.hkl"},
               {}, 1, "error in getres: zero or negative cell volume\n", {}, kNone});
  v.push_back({"cell_angles_too_large", header("1", "50 60 70 170 170 170") + data() + kEnd,
               {"in.hkl"}, {}, 1, "error in getres: zero or negative cell volume\n", {}, kNone});
  // A zero a edge is reported as a missing cell line, unlike a zero b or a negative c, which reach
  // getres.
  v.push_back({"cell_a_zero", header("1", "0 60 70 90 90 90") + data() + kEnd, {"in.hkl"}, {}, 1,
               "error: did not find !UNIT_CELL_CONSTANTS=\n", {}, kNone});
  v.push_back({"cell_b_zero", header("1", "50 0 70 90 90 90") + data() + kEnd, {"in.hkl"}, {}, 1,
               "error in getres: zero or negative cell edge\n", {}, kNone});
  v.push_back({"cell_c_negative", header("1", "50 60 -70 90 90 90") + data() + kEnd, {"in.hkl"},
               {}, 1, "error in getres: zero or negative cell edge\n", {}, kNone});
  v.push_back({"cell_edges_underflowing", header("1", "1E-20 1E-20 1E-20 90 90 90") + data() + kEnd,
               {"in.hkl"}, {}, 1, "error in getres: zero or negative cell volume\n", {}, kNone});
  // 1E25 * 1E25 = 1E50 is beyond the float range (about 3.4E38), while 1E-20 * 1E25 = 1E5 is not.
  v.push_back({"cell_edge_products_overflowing",
               header("1", "1E-20 1E25 1E25 90 90 90") + data() + kEnd, {"in.hkl"}, {}, 1,
               "error in getres: cell edges out of range\n", {}, kNone});
  // 1E39 lies beyond the largest finite float.
  v.push_back({"cell_edge_infinite", header("1", "50 60 1E39 90 90 90") + data() + kEnd,
               {"in.hkl"}, {}, 1, "error in getres: zero or negative cell edge\n", {}, kNone});
  v.push_back({"cell_angle_infinite", header("1", "50 60 70 90 1E39 90") + data() + kEnd,
               {"in.hkl"}, {}, 1, "error in getres: zero or negative cell volume\n", {}, kNone});
  // Three negative right angles are accepted and the run ends normally.
  v.push_back({"cell_angles_negative", header("1", "50 60 70 -90 -90 -90") + data() + kEnd,
               {"in.hkl"}, {}, 0, "", {"finding 7 3-vectors"}, kAll});
  v.push_back({"no_cell", header_line("!UNIT_CELL_CONSTANTS=", "!"), {"in.hkl"}, {}, 1,
               "error: did not find !UNIT_CELL_CONSTANTS=\n", {}, kNone});
  // Space groups.
  v.push_back({"space_group_zero", header("0") + data() + kEnd, {"in.hkl"}, {}, 1,
               "ERROR in s/r getops\n",
               {"!SPACE_GROUP_NUMBER=0\n           0  is an invalid spacegroup number\n"},
               kNone});
  v.push_back({"space_group_231", header("231") + data() + kEnd, {"in.hkl"}, {}, 1,
               "ERROR in s/r getops\n", {"231  is an invalid spacegroup number\n"}, kNone});
  v.push_back({"space_group_1016", header("1016") + data() + kEnd, {"in.hkl"}, {}, 1,
               "ERROR in s/r getops\n", {"1016  is an invalid spacegroup number\n"}, kNone});
  v.push_back({"space_group_negative", header("-19") + data() + kEnd, {"in.hkl"}, {}, 1,
               "ERROR in s/r getops\n", {"-19  is an invalid spacegroup number\n"}, kNone});
  v.push_back({"no_space_group", header_line("!SPACE_GROUP_NUMBER=", "!"), {"in.hkl"}, {}, 1,
               "error: did not find !SPACE_GROUP_NUMBER=\n", {}, kNone});
  // Without the ITEM_ISET line the header's item list is refused as a whole.
  v.push_back({"no_item_lines", header_line("!ITEM_ISET=10", "!"), {"in.hkl"}, {}, 1,
               "header items not found\n", {}, kNone});
  // Names and folders.
  v.push_back({"file_is_a_directory", "", {"dir.hkl"}, {"dir.hkl"}, 1,
               "read error in korvel_file\n", {" ier=          21  line=\n"}, kNone});
  v.push_back({"file_does_not_exist", "", {"missing.hkl"}, {}, 1, "could not open file\n",
               {" ier=           2\n"}, kNone});
  // A folder already holding an output file's name stops the run with status 2. Files written
  // earlier remain, showing the order: zub.pdb comes before KORVEL.1.INP, and with -clu 2 -i the
  // zub.pdb, zub.1.pdb and zub.2.pdb files come before KORVEL.2.INP.
  v.push_back({"zub_pdb_is_a_directory", good(), {"in.hkl"}, {"zub.pdb"}, 2,
               "korvel_tessaronde: cannot create file \"zub.pdb\": Is a directory\n", {}, kNone});
  v.push_back({"cluster_file_is_a_directory", good(), {"in.hkl"}, {"KORVEL.1.INP"}, 2,
               "korvel_tessaronde: cannot create file \"KORVEL.1.INP\": Is a directory\n", {},
               {"zub.pdb"}});
  v.push_back({"cluster_pdb_is_a_directory", good(), {"-i", "in.hkl"}, {"zub.1.pdb"}, 2,
               "korvel_tessaronde: cannot create file \"zub.1.pdb\": Is a directory\n", {},
               {"zub.pdb"}});
  v.push_back({"second_cluster_file_is_a_directory", good(), {"-clu", "2", "-i", "in.hkl"},
               {"KORVEL.2.INP"}, 2,
               "korvel_tessaronde: cannot create file \"KORVEL.2.INP\": Is a directory\n", {},
               {"zub.pdb", "zub.1.pdb", "zub.2.pdb"}});
  // Writes through a link to /dev/full fail with "No space left on device". The link itself is not
  // a regular file, so it is absent from the expected sets.
  v.push_back({"zub_pdb_on_full_device", good(), {"in.hkl"}, {}, 2,
               "korvel_tessaronde: error writing file \"zub.pdb\": No space left on device\n", {},
               kNone, {"zub.pdb"}});
  v.push_back({"cluster_file_on_full_device", good(), {"-clu", "2", "in.hkl"}, {}, 2,
               "korvel_tessaronde: error writing file \"KORVEL.2.INP\": No space left on device\n",
               {}, {"zub.pdb", "KORVEL.1.INP"}, {"KORVEL.2.INP"}});
  return v;
}
// clang-format on

double physical_gib() {
  const double pages = static_cast<double>(sysconf(_SC_PHYS_PAGES));
  // Physical memory in GiB: page count times page size, divided by 2^30.
  return pages * static_cast<double>(sysconf(_SC_PAGE_SIZE)) / 1073741824.0;
}

// Lets gtest print a failing parameter by its case name instead of by its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BadInput : public ::testing::TestWithParam<Case> {};

TEST_P(BadInput, StopsCleanly) {
  const Case& c = GetParam();
  // Runs that would stop for want of memory are skipped where enough memory is present, because
  // there the allocation need not fail.
  if (c.memory_stop_below > 0 && physical_gib() >= c.memory_stop_below) {
    GTEST_SKIP() << "the machine has the memory this run needs";
  }
  Folder f;
  f.write("in.hkl", c.file);
  // Directories are made after in.hkl is written, so a case can give the input's own name, as
  // file_is_a_directory does with dir.hkl.
  for (const auto& d : c.dirs) fs::create_directory(f.path() / d);
  // The check precedes making the links, so a machine without /dev/full skips such cases rather
  // than failing them.
  if (!c.full.empty() && !fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const auto& d : c.full) fs::create_symlink("/dev/full", f.path() / d);
  const Outcome r = f.run(c.args);
  EXPECT_EQ(r.status, c.status) << r.err;
  if (c.memory_stop_below > 0) {
    // rfind(c.err, 0) == 0 tests only that standard error starts with c.err.
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
  } else {
    EXPECT_EQ(r.err, c.err);
  }
  // Each text is searched from the end of the previous match, so the texts must appear in order. A
  // missing text leaves at unchanged, and the later texts are still checked.
  std::size_t at = 0;
  for (const auto& text : c.out) {
    const std::size_t found = r.out.find(text, at);
    EXPECT_NE(found, std::string::npos) << "missing in standard output: " << text << "\n" << r.out;
    if (found != std::string::npos) at = found + text.size();
  }
  EXPECT_EQ(f.outputs(), c.files);
}

// Case names become the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

// CRLF line ends give the same run as LF line ends, output files included.
TEST(BadInputLineEnds, CrlfReadsLikeLf) {
  Folder lf, cr;
  lf.write("in.hkl", good());
  cr.write("in.hkl", crlf(good()));
  const Outcome a = lf.run({"in.hkl"});
  const Outcome b = cr.run({"in.hkl"});
  // ASSERT stops the test if the LF run itself fails, so no comparison is made against a broken
  // reference.
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, a.out);
  // The output files must match byte for byte, not just the program's standard output.
  for (const char* name : {"zub.pdb", "KORVEL.1.INP"}) {
    EXPECT_EQ(slurp(cr.path() / name), slurp(lf.path() / name)) << name;
  }
}

}  // namespace
