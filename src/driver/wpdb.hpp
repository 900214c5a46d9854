// Writer of the pseudo-PDB files: one water oxygen per vector in a 100 A cubic P 1 cell, so that
// the embedding can be looked at in a molecular-graphics viewer.
#pragma once

#include <cstdint>      // int32_t
#include <ostream>      // the "wrote" line
#include <span>         // the coordinates
#include <string>       // record text
#include <string_view>  // file name

namespace kt {

// The HETATM record of vector i (1-based serial and residue number) from its d coordinates
// xyz[0..d-1]: x, y, z, then B = 100 + 4th and occupancy = (5th + 100) / 100.
std::string pdb_hetatm(int32_t i, char segid, std::span<const float> xyz);

inline constexpr const char* kCryst1 = "CRYST1  100.000  100.000  100.000  90.00  90.00  90.00 P 1";

// Writes the file fn (trailing blanks ignored; replaced when present) with the n vectors of d
// coordinates each in xyz (first index fastest), then the line "wrote <fn>" on out. A file that
// cannot be created or written is an input error.
void wpdb(std::span<const float> xyz, int32_t n, int32_t d, std::string_view fn, char segid,
          std::ostream& out);

}  // namespace kt
