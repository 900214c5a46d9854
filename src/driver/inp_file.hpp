// Writers of the cluster input files KORVEL.<n>.INP: the KORVEL keywords of the header and the
// four-line entry of each member data set.
#pragma once

#include <array>        // the cell
#include <cstdint>      // int32_t
#include <ostream>      // the file
#include <string>       // names
#include <string_view>  // names

namespace kt {

// "KORVEL.<n>.INP" and "zub.<n>.pdb" for cluster n (1 to 9).
std::string inp_name(int32_t n);
std::string pdb_name(int32_t n);

// Cell a, b, c (A), alpha, beta, gamma (degrees); the Friedel line only when the law does not
// hold.
void write_inp_header(std::ostream& file, int32_t n, const std::array<float, 6>& cell,
                      int32_t spgnum, bool friedlaw);

// Entry of member j (1-based position in angle order), data set iset with input file name
// (trailing blanks are dropped), vector length, angle in radians, signed label and weight.
void write_member_entry(std::ostream& file, int32_t j, int32_t iset, std::string_view inputfile,
                        float length, float angle, int32_t label, float weight);

}  // namespace kt
