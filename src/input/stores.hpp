// The stores of the reflection input (korvelitems_mod, resolution_mod, cross_mod) and the three
// calls the driver makes: first pass, shell set-up, second pass.
#pragma once

#include <array>    // the option switches ABCDEF
#include <cstdint>  // int32_t
#include <cstdio>   // std::FILE, the reflection file of the second pass
#include <ostream>  // progress and table lines
#include <string>   // names
#include <vector>   // per-data-set and per-shell arrays

#include "symmetry/symops.hpp"  // SymOps, filled through getops by both passes

namespace kt {

// What the first pass learns and the driver reads (korvelitems_mod).
struct KorvelItems {
  int32_t nset = 0;     // number of data sets, numbered 1..nset
  int32_t spgnum = 0;   // space-group number of the header
  int32_t miniset = 0;  // smallest data-set number of the header; file number n is set n-miniset+1
  bool friedlaw = true;
  float resmin = 0;  // common high-resolution limit (largest of the per-set highest resolutions)
  float resmax = 0;  // common low-resolution limit (smallest of the per-set lowest resolutions)
  // Per data set the 132-character name from "INPUT_FILE=", blank padded; all blanks when unset.
  // Index 0 is data set 1.
  std::vector<std::string> inputfile;
};

// Length of an inputfile entry.
inline constexpr int kNameLength = 132;

// Cell, reciprocal cell and resolution shells (resolution_mod).
struct Resolution {
  float a = 0, b = 0, c = 0;        // cell lengths in A; a == 0 means no cell stored yet
  float alf = 0, bet = 0, gam = 0;  // cell angles in degrees
  // Reciprocal cell, derived once by the first getres call of the run.
  double as = 0, bs = 0, cs = 0;
  double cosas = 0, cosbs = 0, cosgs = 0;
  bool firstcall = true;
  // Shells, laid out once by setbin: shell i (1-based) ends at stol2max[i-1] in (sin theta/lambda)^2.
  int32_t nbin = 0;
  float stol2min = 0;
  std::vector<float> stol2max;
};

// Correlation matrices (cross_mod): nset by nset, column-major, -2 on the diagonal and for every
// pair without a value. With the anomalous mode cc is a copy of ccano.
struct Cross {
  std::vector<float> cc;
  std::vector<float> ccano;
};

// First pass over the reflection file `name`: fills items (nset, miniset, spgnum, friedlaw,
// resmin, resmax, inputfile sized to nset), the cell of res (and through the first getres its
// reciprocal cell) and ops. When nbin is 0 on entry it is replaced by the default 1..10.
void get_nset_reso(const std::string& name, int32_t& nbin, KorvelItems& items, Resolution& res,
                   SymOps& ops, std::ostream& out);

// Lays out nbin shells between reslim1 (low resolution, the larger d) and reslim2 (high
// resolution) in A; mode 1: equal reciprocal-space volumes, any other: equal steps in 1/(4d^2).
void setbin(int32_t nbin, float reslim1, float reslim2, int32_t mode, Resolution& res);

// Second pass over the reflection file, open for reading at its first line on `unit` (left open).
// dlow is the low-resolution limit (the larger d), dhigh the high-resolution limit; nbin must be
// the count given to setbin. abcdef[0] cleared: anomalous differences; abcdef[6] cleared: no
// sigma weighting; abcdef[9] cleared: I+ and I- kept apart. Fills items.inputfile, ops, the cell
// of res, and cross (cc, ccano).
void korvel_file(std::FILE* unit, float dlow, float dhigh, int32_t nbin,
                 const std::array<bool, 10>& abcdef, int32_t nset, KorvelItems& items,
                 Resolution& res, SymOps& ops, Cross& cross, std::ostream& out);

}  // namespace kt
