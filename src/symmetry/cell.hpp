// Cell orthogonalisation, 3x3 inversion by Cramer's rule and the symmetry copy of a point that
// lies nearest to a reference point (fractional or Cartesian).
#pragma once

#include <cstdint>  // int32_t
#include <span>     // fixed-size vectors and matrices

namespace kt {

// 3x3 matrices are column-major: m(i,j) is m[(i-1) + (j-1)*3].

// Orthogonalisation matrix of cell (a, b, c, alpha, beta, gamma; degrees): a along x, b in the
// x-y plane, z along c*. Stops with "getort: invalid cell angles" for angles that form no cell.
void getort(std::span<float, 9> ort, std::span<const float, 6> cell);

// Inverse and determinant of a; stops with "det=0" when the determinant is zero in float.
void cramer3(std::span<const float, 9> a, std::span<float, 9> ainv, float& det);

// Among the copies of xin under the first nsym operators of op (layout op(4,3,n)) moved by
// whole cells j1, j2, j3 in -nshift..nshift, the one nearest to xclose; all points fractional.
// The first of equally near copies wins. Without candidates (nsym < 1 or nshift < 0) xsym is
// left as it was and distmin is sqrt(FLT_MAX).
void frac_closest_sym_to(std::span<const float, 3> xin, std::span<const float, 3> xclose,
                         std::span<float, 3> xsym, float& distmin, const int32_t* op, int32_t nsym,
                         std::span<const float, 9> ort, int32_t nshift);

// The same for Cartesian points (converted with the inverse of ort).
void orth_closest_sym_to(std::span<const float, 3> xin, std::span<const float, 3> xclose,
                         std::span<float, 3> xsym, float& distmin, const int32_t* op, int32_t nsym,
                         std::span<const float, 9> ort, int32_t nshift);

}  // namespace kt
