/*
 * Exercises the single- and double-precision solver wrappers through one template: an eigen call
 * limited to the top two of a 3x3 matrix's eigenvalues, and a least-squares solve of a rank-1
 * system.
 */
#include "embedding/lapack.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <vector>

namespace kt {
namespace {

// The matrix diag(1, 2, 3) turned by a rotation in the (1,2) plane: eigenvalues 1, 2, 3.
template <class T>
std::vector<T> rotated_diagonal() {
  // c^2 + s^2 = 1, so a11 = 1.64, a22 = 1.36 and a12 = 0.48; the third row and column stay
  // (0,0,3).
  const T c = T(0.6), s = T(0.8);
  const T a11 = c * c * T(1) + s * s * T(2), a22 = s * s * T(1) + c * c * T(2);
  const T a12 = c * s * (T(2) - T(1));
  return {a11, a12, T(0), a12, a22, T(0), T(0), T(0), T(3)};
}

template <class T>
void check_eigen_and_least_squares(T tol) {
  std::vector<T> a = rotated_diagonal<T>();
  std::vector<T> w(3, T(-9)), z(9, T(0));
  int32_t m = 0;
  int32_t info;
  if constexpr (std::is_same_v<T, double>) {
    // The arguments follow LAPACK's ?syevr: vectors wanted, eigenvalues selected by 1-based index
    // 2 to 3, upper triangle read; m returns how many were found.
    info = dsyevr('V', 'I', 'U', 3, a.data(), 3, 2, 3, m, w.data(), z.data(), 3);
  } else {
    info = ssyevr('V', 'I', 'U', 3, a.data(), 3, 2, 3, m, w.data(), z.data(), 3);
  }
  ASSERT_EQ(info, 0);
  EXPECT_EQ(m, 2);
  EXPECT_NEAR(w[0], 2.0, tol);  // the two largest, ascending
  EXPECT_NEAR(w[1], 3.0, tol);
  // Eigenvector of 2 is +-(s, c, 0), of 3 is +-(0, 0, 1).
  EXPECT_NEAR(std::fabs(z[0]), 0.8, tol);
  EXPECT_NEAR(std::fabs(z[1]), 0.6, tol);
  EXPECT_NEAR(z[2], 0.0, tol);
  // z[5] is the third entry of the second column, the vector of eigenvalue 3.
  EXPECT_NEAR(std::fabs(z[5]), 1.0, tol);

  // Rank-deficient least squares: two equal columns give the minimum-norm solution (1, 1).
  std::vector<T> ls = {1, 2, 3, 1, 2, 3};
  std::vector<T> b = {2, 4, 6};
  std::vector<int32_t> jpvt = {0, 0};
  int32_t rank = -1;
  if constexpr (std::is_same_v<T, double>) {
    // The solution overwrites the first two entries of b; the 1e-10 threshold makes the repeated
    // column add no rank.
    info = dgelsy(3, 2, 1, ls.data(), 3, b.data(), 3, jpvt.data(), 1e-10, rank);
  } else {
    info = sgelsy(3, 2, 1, ls.data(), 3, b.data(), 3, jpvt.data(), 1e-5f, rank);
  }
  ASSERT_EQ(info, 0);
  EXPECT_EQ(rank, 1);
  EXPECT_NEAR(b[0], 1.0, tol);
  EXPECT_NEAR(b[1], 1.0, tol);
}

TEST(Lapack, WrappersGiveKnownEigenpairsAndMinimumNormSolutions) {
  check_eigen_and_least_squares<double>(1e-12);
  check_eigen_and_least_squares<float>(1e-5f);
}

}  // namespace
}  // namespace kt
