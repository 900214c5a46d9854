// Synthetic reflection files for tests and benchmarks: many data sets of one crystal form, drawn
// from a few groups of different true intensities, written in the layout the reader expects.
#pragma once

#include <array>      // cell constants
#include <cstdint>    // int32_t, uint64_t
#include <ostream>    // output streams of generate_reflections
#include <string>     // file names
#include <vector>     // argument lists

namespace kt {

struct GenOptions {
  std::string out;         // reflection file
  std::string groups_out;  // "ISET group" per data set
  int32_t spg = 19;
  std::array<double, 6> cell{};  // a, b, c, alpha, beta, gamma; all zero: a default for spg
  double dmin = 2.0;             // highest resolution (smallest d) in angstrom
  double dmax = 30.0;            // lowest resolution (largest d)
  int32_t nsets = 12;
  int32_t nuniq = 2000;          // unique reflections kept; 0 keeps every one in range
  int32_t groups = 3;
  double completeness = 0.8;     // mean fraction of the unique reflections a data set holds
  uint64_t seed = 1;
  double anomalous = 0.0;        // relative size of I+ - I- for acentric reflections
  double misfits = 0.0;          // fraction of observations written with a negative sigma
  bool friedel_false = false;
};

struct GenStats {
  int64_t lines = 0;         // data lines written
  int32_t candidates = 0;    // unique reflections in the resolution range
  int32_t selected = 0;      // of them drawn for the file
  int32_t nuniq = 0;         // of them with at least one data line
  int64_t misfits = 0;       // data lines with a negative sigma
  int64_t pair_updates = 0;  // pairs of data sets sharing a unique reflection (misfits left out)
};

// Parses the tool's arguments (without the program name). Throws std::invalid_argument with a
// message naming the bad option or value.
GenOptions parse_gendata_args(const std::vector<std::string>& args);

// Writes the reflection file to hkl and the group of every data set to groups. Deterministic
// for a given options set, across platforms: only integer and correctly rounded arithmetic.
// Throws std::invalid_argument for options that make no data (an unknown space group, a bad cell).
GenStats generate_reflections(const GenOptions& opt, std::ostream& hkl, std::ostream& groups);

}  // namespace kt
