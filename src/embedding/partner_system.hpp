// The least-squares system of one data set in the refinement: one row per known partner, the
// partner's vector as the row and the partner's scalar product as the right-hand side.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "embedding/column_major.hpp"

namespace kt {

// Collects the partners j != i of data set i with purpose(i,j) >= 0 in increasing j. When there
// are at least jdim of them, fills temp (m by jdim, leading dimension m) from the vectors in x
// (jdim by n) and b with the scalar products; returns m in any case.
template <typename T>
int32_t partner_system(int32_t i, int32_t n, int32_t jdim, std::span<const int32_t> purpose,
                       std::span<const float> skalarprod, const T* x,
                       std::vector<int32_t>& partners, T* temp, T* b) {
  int32_t m = 0;
  for (int32_t j = 0; j < n; ++j) {
    if (j == i || purpose[at(i, j, n)] < 0) continue;
    partners[m++] = j;
  }
  if (m < jdim) return m;
  for (int32_t r = 0; r < m; ++r) {
    const int32_t j = partners[r];
    for (int32_t k = 0; k < jdim; ++k) temp[at(r, k, m)] = x[at(k, j, jdim)];
    b[r] = static_cast<T>(skalarprod[at(i, j, n)]);
  }
  return m;
}

}  // namespace kt
