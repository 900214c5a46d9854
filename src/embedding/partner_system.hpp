// The least-squares system of one data set in the refinement: one row per known partner, the
// partner's vector as the row and the partner's scalar product as the right-hand side; and its
// solution, shared by the double- and single-precision refinements.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "embedding/column_major.hpp"
#include "embedding/lapack.hpp"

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

enum class Refit { TooFewPartners, Unsolved, Solved };

// Solves the vector of data set i again from its partners' current vectors in x, in the
// precision of T: with fewer than jdim partners the vector becomes 0; an unsolved system
// (rank 0 or a solver error, irank and info tell which) leaves it as it was; a solution longer
// than 1 is scaled to length 1.
template <typename T>
Refit refit_item(int32_t i, int32_t n, int32_t jdim, std::span<const int32_t> purpose,
                 std::span<const float> skalarprod, T* x, std::vector<int32_t>& partners, T* temp,
                 T* b, std::vector<int32_t>& jpvt, T rcond, int32_t& irank, int32_t& info) {
  const int32_t m = partner_system(i, n, jdim, purpose, skalarprod, x, partners, temp, b);
  if (m < jdim) {
    for (int32_t k = 0; k < jdim; ++k) x[at(k, i, jdim)] = T(0);
    return Refit::TooFewPartners;
  }
  std::fill(jpvt.begin(), jpvt.end(), 0);
  irank = 0;
  info = gelsy(m, jdim, 1, temp, std::max(1, m), b, std::max(1, m), jpvt.data(), rcond, irank);
  if (irank <= 0 || info != 0) return Refit::Unsolved;
  T s = T(0);
  for (int32_t k = 0; k < jdim; ++k) s += b[k] * b[k];
  if (s > T(1)) {
    const T root = std::sqrt(s);
    for (int32_t k = 0; k < jdim; ++k) x[at(k, i, jdim)] = b[k] / root;
  } else {
    for (int32_t k = 0; k < jdim; ++k) x[at(k, i, jdim)] = b[k];
  }
  return Refit::Solved;
}

}  // namespace kt
