/*
 * Exercises read_command_line, which turns a list of argument strings into RunSettings and echoes
 * every option it recognises to the given stream right after the banner. Each case gives one
 * argument list and checks the whole output text and how parsing ends: a normal return, a Stop
 * with no message (usage text), a Stop with a message, or an InputError whose text quotes the
 * offending argument. Further tests check the filled settings, that a later option overrides an
 * earlier one, and that every argument is cut to 132 characters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "driver/run_settings.hpp"

namespace kt {
namespace {

// Every run starts its output with the banner line, usage or not; the expected outputs in the
// cases leave it out and it is prepended when they are compared.
const std::string kHead = std::string(kBanner) + "\n";
// Printed whenever sigma weighting stays on, so it appears in every expected output except those
// of the cases with -w.
const std::string kSigma = " statistics weighted by sigma values\n";

std::string tail(const std::string& name) { return " \nKORVEL file is " + name + "\n"; }

// The four ways a parse can end, each checked by its own branch of the loop below.
enum class Outcome { Runs, Usage, Stops, InputError };

struct Case {
  std::vector<std::string> args;
  Outcome outcome;
  std::string out;      // the whole standard output (banner excluded)
  std::string message;  // stop message, or a text the input-error diagnostic must hold
};

// The "-Dim 4" and "-dmi 2" cases show that a mixed-case word is not taken as an option but is
// read as switch letters, of which only i is reported; the 4 or 2 then counts as a file name.
const std::string kI = " option -i found: write out pseudo-PDB files to visualize clusters\n";

TEST(CommandLine, OutputAndOutcomeOfEachEdgeCase) {
  // Other edge cases shown here: "-dim" with no value keeps 3; 150 overflows the dmin field as
  // *****; -cen keeps only as many centres as -clu gives, empty fields read 0 and a slash ends the
  // list; "-aA" stops before the name lines, while "-dim 0" stops only after them.
  const std::vector<Case> cases = {
      {{"-dim=4", "f.hkl"}, Outcome::Runs, " dimension is 4\n" + kSigma + tail("f.hkl"), ""},
      {{"-dim", "4", "f.hkl"}, Outcome::Runs, " dimension is 4\n" + kSigma + tail("f.hkl"), ""},
      {{"f.hkl", "-dim"}, Outcome::Runs, " dimension is 3\n" + kSigma + tail("f.hkl"), ""},
      {{"-dimension=4", "f.hkl"}, Outcome::InputError, "", "\"f.hkl\""},
      {{"-Dim", "4", "f.hkl"}, Outcome::Runs, kI + kSigma + tail("f.hkl"), ""},
      {{"-dmi", "2"}, Outcome::Runs, kI + kSigma + tail("2"), ""},
      {{"-sw", "2", "f"},
       Outcome::Runs,
       " scale for WEIGHT=1/cos(scale*angle) is 2.00\n" + kSigma + tail("f"),
       ""},
      {{"-wa", "f"},
       Outcome::Runs,
       " option -w found: sigma weighting switched off\n"
       " option -a found: base calculations on anomalous (instead of isomorphous) signal\n" +
           tail("f"),
       ""},
      {{"-aA", "f"},
       Outcome::Stops,
       " option -a found: base calculations on anomalous (instead of isomorphous) signal\n"
       " option -A found: consider I+ and I- as separate reflections\n" +
           kSigma,
       "-a and -A cannot be used together"},
      {{"-a", "f", "-A"},
       Outcome::Stops,
       " option -a found: base calculations on anomalous (instead of isomorphous) signal\n"
       " option -A found: consider I+ and I- as separate reflections\n" +
           kSigma,
       "-a and -A cannot be used together"},
      {{"-dmin", "150", "f"}, Outcome::Runs, " dmin is*****\n" + kSigma + tail("f"), ""},
      {{"-DMAX=2.5", "f"}, Outcome::Runs, " dmax is 2.50\n" + kSigma + tail("f"), ""},
      {{"-clu", "100", "f"}, Outcome::Runs, " number of clusters is**\n" + kSigma + tail("f"), ""},
      {{"-clu", "-1", "f"}, Outcome::Runs, " number of clusters is-1\n" + kSigma + tail("f"), ""},
      {{"-clu", "3", "-cen", "5,0,7", "f"},
       Outcome::Runs,
       " number of clusters is 3\n cluster centers are     5     0     7\n" + kSigma + tail("f"),
       ""},
      {{"-clu", "2", "-cen", "4,9,11", "f"},
       Outcome::Runs,
       " number of clusters is 2\n cluster centers are     4     9\n" + kSigma + tail("f"),
       ""},
      {{"-clu", "3", "-cen", ",,6", "f"},
       Outcome::Runs,
       " number of clusters is 3\n cluster centers are     0     0     6\n" + kSigma + tail("f"),
       ""},
      {{"-CLU=3", "-CEN=2/", "f"},
       Outcome::Runs,
       " number of clusters is 3\n cluster centers are     2     0     0\n" + kSigma + tail("f"),
       ""},
      {{"-cen", "4", "-clu", "2", "f"},
       Outcome::Runs,
       " cluster centers are     4\n number of clusters is 2\n" + kSigma + tail("f"),
       ""},
      {{"-clu", "0", "-cen", "7", "f"},
       Outcome::Runs,
       " number of clusters is 0\n cluster centers are\n" + kSigma + tail("f"),
       ""},
      {{"-clu", "2", "-cen", "2", "5", "f.hkl"},
       Outcome::InputError,
       " number of clusters is 2\n",
       "\"2\""},
      {{"-clu", "10", "-cen", "1,2", "f"},
       Outcome::Stops,
       " number of clusters is10\n",
       "option -cen takes at most 9 cluster centers, but the number of clusters is 10"},
      {{"-dmin", "-5", "f"}, Outcome::Runs, " dmin is-5.00\n" + kSigma + tail("f"), ""},
      {{"-nbin", "7 junk", "-mode=1", "f"},
       Outcome::Runs,
       " nbin is 7\n mode for resolution shells is 1\n" + kSigma + tail("f"),
       ""},
      {{"-nbin", "4.5", "f"}, Outcome::InputError, "", "\"4.5\""},
      {{"-nbin", "+-5", "f"}, Outcome::InputError, "", "\"+-5\""},
      {{"-dmax", "2.x", "f"}, Outcome::InputError, "", "\"2.x\""},
      {{"-dim="}, Outcome::InputError, "", "-dim"},
      {{"-s", "+1.5D0", "f"},
       Outcome::Runs,
       " scale for WEIGHT=1/cos(scale*angle) is 1.50\n" + kSigma + tail("f"),
       ""},
      {{"f", "-s"},
       Outcome::Runs,
       " scale for WEIGHT=1/cos(scale*angle) is 1.00\n" + kSigma + tail("f"),
       ""},
      {{"-dim", "0", "f"},
       Outcome::Stops,
       " dimension is 0\n" + kSigma + tail("f"),
       "dimension 0 given with -dim is below 1"},
      {{"a.hkl", "b.hkl"}, Outcome::Runs, kSigma + tail("b.hkl"), ""},
      {{}, Outcome::Usage, "", ""},
      {{"-help"}, Outcome::Usage, "", ""},
      {{"-h", "f.hkl"}, Outcome::Runs, kSigma + tail("f.hkl"), ""},
      {{"-h"}, Outcome::Usage, "", ""},
      {{"-w"}, Outcome::Runs, " option -w found: sigma weighting switched off\n" + tail(""), ""},
  };
  for (const Case& c : cases) {
    std::string label;
    // Bracketing each argument keeps an empty list and blank arguments visible in the trace.
    for (const auto& a : c.args) label += "[" + a + "] ";
    SCOPED_TRACE(label);
    std::ostringstream out;
    switch (c.outcome) {
      case Outcome::Runs:
        // The result is ignored; any exception escaping here fails the test.
        read_command_line(c.args, out);
        break;
      case Outcome::Usage:
        try {
          read_command_line(c.args, out);
          ADD_FAILURE() << "no stop";
        } catch (const Stop& s) {
          // Usage is signalled by a Stop that carries no message.
          EXPECT_FALSE(s.has_message());
        }
        break;
      case Outcome::Stops:
        try {
          read_command_line(c.args, out);
          ADD_FAILURE() << "no stop";
        } catch (const Stop& s) {
          EXPECT_TRUE(s.has_message());
          EXPECT_EQ(s.message(), c.message);
        }
        break;
      case Outcome::InputError:
        try {
          read_command_line(c.args, out);
          ADD_FAILURE() << "no input error";
        } catch (const InputError& e) {
          // The diagnostic only has to contain the quoted text, for example "\"4.5\"" for -nbin
          // 4.5.
          EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        break;
    }
    if (c.outcome == Outcome::Usage) {
      const std::string text = out.str();
      EXPECT_EQ(text.rfind(kHead + "usage: korvel_tessaronde -dmin <lowres>", 0), 0u);
      // The usage text is the banner plus fourteen lines, fifteen newlines in all.
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 15);
      EXPECT_NE(text.find("\n -a: use anomalous"), std::string::npos);
    } else {
      EXPECT_EQ(out.str(), kHead + c.out);
    }
  }
}

TEST(CommandLine, SettingsFilled) {
  std::ostringstream out;
  RunSettings s = read_command_line({"-clu", "3", "-cen", ",,6", "-dmin", "3", "-dmax=1.5", "-nbin",
                                     "8", "-mode", "1", "-dim=4", "-s", "0.5", "-iw", "x.hkl"},
                                    out);
  EXPECT_EQ(s.NUMCLUS, 3);
  // ",,6" reads as 0, 0, 6, and the remaining six of the nine entries stay 0.
  EXPECT_EQ(s.ICEN, (std::array<int32_t, 9>{0, 0, 6, 0, 0, 0, 0, 0, 0}));
  // -dmin fills RESLIM2 and -dmax fills RESLIM1.
  EXPECT_EQ(s.RESLIM2, 3.0f);
  EXPECT_EQ(s.RESLIM1, 1.5f);
  EXPECT_EQ(s.NBIN, 8);
  EXPECT_EQ(s.MODE, 1);
  EXPECT_EQ(s.JDIM, 4);
  EXPECT_EQ(s.WSCALE, 0.5f);
  EXPECT_EQ(s.NAME, "x.hkl");
  // Every entry starts true; -i and -w each clear one entry, so exactly two are false.
  const std::array<bool, 10> abcdef{true, false, true, true, true, true, false, true, true, true};
  EXPECT_EQ(s.ABCDEF, abcdef);

  // A later occurrence overrides an earlier one; a value after "=" is the rest of the argument.
  s = read_command_line({"-clu", "2", "-cen", "4,9", "-cen=1/", "-dim=5", "-DIM", "2"}, out);
  // The slash after 1 leaves the later entries as they were, so the 9 from the earlier "-cen 4,9"
  // survives.
  EXPECT_EQ(s.ICEN, (std::array<int32_t, 9>{1, 9, 0, 0, 0, 0, 0, 0, 0}));
  // The uppercase "-DIM 2" comes last and overrides "-dim=5".
  EXPECT_EQ(s.JDIM, 2);
}

TEST(CommandLine, ArgumentsAreCutTo132Characters) {
  std::ostringstream out;
  const std::string longname(140, 'n');
  RunSettings s = read_command_line({longname}, out);
  EXPECT_EQ(s.NAME, std::string(132, 'n'));
  // A switch letter beyond column 132 is not seen.
  s = read_command_line({"-" + std::string(140, 'x') + "i", "f"}, out);
  // The i stands at column 142, past the cut, so ABCDEF[1] keeps its default.
  EXPECT_TRUE(s.ABCDEF[1]);
  // A value whose digits run past column 132 is cut there.
  s = read_command_line({"-nbin=" + std::string(124, ' ') + "12345", "f"}, out);
  // "-nbin=" plus 124 blanks fills 130 columns, so only "12" of "12345" falls within the 132 kept.
  EXPECT_EQ(s.NBIN, 12);
}

}  // namespace
}  // namespace kt
