/*
 * Checks jacobi_eigenvalue on column-major matrices: eigenvalues come back ascending in d, unit
 * eigenvectors come back as the columns of v, sweep and rotation counts are returned, and a is
 * restored. It covers small hand-made cases, a 5x5 matrix pinned bit for bit and tested against A
 * v = d v and orthonormality, and an order-0 matrix that must raise Stop.
 */
#include "embedding/jacobi.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/stop.hpp"

namespace kt {
namespace {

TEST(JacobiEigenvalue, SmallKnownMatrices) {
  const double r = 1.0 / std::sqrt(2.0);
  struct Case {
    const char* name;
    int32_t n, maxsweeps;
    std::vector<double> a;  // column-major
    std::vector<double> d, v;
    int32_t nsweeps, nrotations;
    std::vector<double> a_after;
  };
  // With no sweep allowed, d is just the diagonal and v the identity. A diagonal matrix takes one
  // sweep and no rotation, and its unit columns are permuted to follow the ascending order; for
  // example, eigenvalue 1 sits at diagonal position 2, so its column is (0,1,0). The 2x2 case
  // needs one rotation plus a second sweep that rotates nothing.
  const Case cases[] = {
      {"2x2", 2, 10, {2, 1, 1, 2}, {1, 3}, {r, -r, r, r}, 2, 1, {2, 1, 1, 2}},
      {"diagonal", 3, 5, {3, 0, 0, 0, 1, 0, 0, 0, 2}, {1, 2, 3}, {0, 1, 0, 0, 0, 1, 1, 0, 0},
       1, 0, {3, 0, 0, 0, 1, 0, 0, 0, 2}},
      {"equal eigenvalues", 3, 5, {1, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 1, 1},
       {0, 0, 1, 0, 1, 0, 1, 0, 0}, 1, 0, {1, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"no sweep allowed", 2, 0, {2, 1, 1, 2}, {2, 2}, {1, 0, 0, 1}, 0, 0, {2, 1, 1, 2}},
      {"order 1", 1, 3, {-4}, {-4}, {1}, 1, 0, {-4}},
      // Only the upper triangle enters; it comes back as the mirror of the lower one.
      {"non-symmetric", 2, 10, {2, 7, 1, 2}, {1, 3}, {r, -r, r, r}, 2, 1, {2, 7, 7, 2}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // The outputs are prefilled with -9, so any entry the routine leaves unwritten fails the
    // comparison.
    std::vector<double> a = tc.a, v(tc.n * tc.n, -9.0), d(tc.n, -9.0);
    int32_t nsweeps = -1, nrotations = -1;
    jacobi_eigenvalue(tc.n, a, tc.maxsweeps, v, d, nsweeps, nrotations);
    EXPECT_EQ(nsweeps, tc.nsweeps);
    EXPECT_EQ(nrotations, tc.nrotations);
    EXPECT_EQ(a, tc.a_after);
    for (int32_t i = 0; i < tc.n; ++i) EXPECT_NEAR(d[i], tc.d[i], 1e-15) << i;
    for (int32_t i = 0; i < tc.n * tc.n; ++i) EXPECT_NEAR(v[i], tc.v[i], 1e-15) << i;
  }
}

TEST(JacobiEigenvalue, DecomposesASymmetricMatrix) {
  // Sweep and rotation counts and eigenvalues to the last bit, converged and cut off after 3
  // sweeps (the converged run also takes the negligible-element path of later sweeps).
  struct Case {
    int32_t maxsweeps, nsweeps, nrotations;
    std::vector<double> d;
  };
  const Case cases[] = {
      {50, 11, 36,
       {-0x1.ffacc1a92ee8cp+0, -0x1.65f6be914c5a6p-1, 0x1.ca53d1abe38e8p-9,
        0x1.02eb94ab74277p+0, 0x1.cc6739e1f5ee9p+0}},
      {3, 3, 19,
       {-0x1.ffacc190ccbd1p+0, -0x1.65f6bebafa4a6p-1, 0x1.cabc7e6e3962fp-9,
        0x1.02ec068db6f35p+0, 0x1.cc6693a5c6c42p+0}},
  };
  const int32_t n = 5;
  std::vector<double> original(n * n);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      // Entry (i,j) for i >= j is sin(1 + 7i + 3j), mirrored so the matrix is symmetric.
      original[i + j * n] = original[j + i * n] = std::sin(1.0 + i * 7 + j * 3);
    }
  }
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.maxsweeps);
    std::vector<double> a = original, v(n * n), d(n);
    int32_t nsweeps = 0, nrotations = 0;
    jacobi_eigenvalue(n, a, tc.maxsweeps, v, d, nsweeps, nrotations);
    EXPECT_EQ(nsweeps, tc.nsweeps);
    EXPECT_EQ(nrotations, tc.nrotations);
    EXPECT_EQ(d, tc.d);
    EXPECT_EQ(a, original);
    // A run cut off at its sweep limit has not converged, so only its exact outputs are compared,
    // not the eigen-equations.
    if (tc.nsweeps == tc.maxsweeps) continue;
    for (int32_t k = 0; k < n; ++k) {
      for (int32_t i = 0; i < n; ++i) {
        double av = 0.0;
        for (int32_t j = 0; j < n; ++j) av += original[i + j * n] * v[j + k * n];
        EXPECT_NEAR(av, d[k] * v[i + k * n], 1e-12);  // A v = d v
      }
      for (int32_t l = 0; l < n; ++l) {
        double vv = 0.0;
        // Dot product of columns k and l of v.
        for (int32_t i = 0; i < n; ++i) vv += v[i + k * n] * v[i + l * n];
        EXPECT_NEAR(vv, k == l ? 1.0 : 0.0, 1e-12);
      }
    }
  }
}

TEST(JacobiEigenvalue, StopsOnAnEmptyMatrix) {
  std::vector<double> a, v, d;
  int32_t nsweeps = 0, nrotations = 0;
  EXPECT_THROW(jacobi_eigenvalue(0, a, 5, v, d, nsweeps, nrotations), Stop);
}

}  // namespace
}  // namespace kt
