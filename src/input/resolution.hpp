// Resolution of a reflection from the cell, and the resolution shells (resolution_mod): getres,
// getbin, getlim and countbin; setbin is declared with the stores.
#pragma once

#include <cstdint>  // int32_t
#include <ostream>  // the consistency line of countbin
#include <span>     // per-shell arrays

#include "input/stores.hpp"     // Resolution, setbin
#include "symmetry/symops.hpp"  // SymOps for countbin

namespace kt {

// s2 = (sin theta/lambda)^2 and resol = d in A of (ih, ik, il). The first call of the run derives
// the reciprocal cell from the cell in res; later calls only use it.
void getres(int32_t ih, int32_t ik, int32_t il, float& s2, float& resol, Resolution& res);

// Shell 1..nbin of s2: the first shell whose upper edge is not below s2; clamped at both ends.
inline int32_t getbin(float s2, const Resolution& res) {
  const int32_t n = res.nbin;
  const float* edge = res.stol2max.data();
  for (int32_t i = 0; i < n; ++i) {
    if (s2 <= edge[i]) return i + 1;
  }
  return n;
}

// vvr[i-1] = d in A of the upper edge of shell i, for i = 1..nbin.
void getlim(std::span<float> vvr, const Resolution& res);

// Number of possible unique reflections per shell (shellcount has nbin elements) for the space
// group whose operators are in ops; lattice-absent reflections are not counted.
void countbin(int32_t spgnum, std::span<int32_t> shellcount, const Resolution& res,
              const SymOps& ops, std::ostream& out);

}  // namespace kt
