// Orthogonalisation, Cramer inversion and the nearest symmetry copy of a point.
#include "symmetry/cell.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/stop_message.hpp"
#include "symmetry/triplets.hpp"

namespace kt {
namespace {

using test::ops_from;
using test::stop_message;
using Mat = std::array<float, 9>;
using Vec = std::array<float, 3>;

// Wraps getort so a test gets the matrix as a value. The nine floats are column-major, so index
// row + 3*column. A Stop from getort passes straight out.
Mat ort_of(std::array<float, 6> cell) {
  Mat ort;
  getort(ort, cell);
  return ort;
}

// Below the diagonal (indices 1, 2, 5) the entries are exact zeros, so ort is upper triangular.
// The three entries above it come from cosines of 90-degree angles and are tiny but not zero. The
// narrow band catches any change in how getort rounds them.
TEST(Getort, RectangularCellKeepsTinyOffDiagonals) {
  const Mat ort = ort_of({10, 20, 30, 90, 90, 90});
  EXPECT_EQ(ort[0], 10.0f);
  EXPECT_EQ(ort[4], 20.0f);
  EXPECT_EQ(ort[8], 30.0f);
  EXPECT_EQ(ort[1], 0.0f);
  EXPECT_EQ(ort[2], 0.0f);
  EXPECT_EQ(ort[5], 0.0f);
  for (int e : {3, 6, 7}) {  // (1,2), (1,3), (2,3)
    EXPECT_GT(std::abs(ort[e]), 1.2e-15f) << e;
    EXPECT_LT(std::abs(ort[e]), 1.9e-15f) << e;
  }
}

// The second column is (b cos gamma, b sin gamma, 0). For b = 50 and gamma = 120 that gives
// exactly -25 and 43.30127 in float, and c stays on z.
TEST(Getort, HexagonalAndMonoclinicCells) {
  const Mat hex = ort_of({50, 50, 80, 90, 90, 120});
  EXPECT_EQ(hex[3], -25.0f);
  EXPECT_EQ(hex[4], 43.30127f);
  EXPECT_EQ(hex[8], 80.0f);
  // Monoclinic beta: c lies in the x-z plane, the determinant is the volume.
  const Mat mono = ort_of({40, 50, 60, 90, 100, 90});
  // The third column starts with c cos beta, here 60 * cos 100 ≈ -10.42. It is computed in double
  // and narrowed so it compares with getort's float.
  EXPECT_FLOAT_EQ(mono[6], static_cast<float>(60 * std::cos(100 * 3.141592653589793 / 180)));
  // The z component of c is c sin beta ≈ 59.09.
  EXPECT_FLOAT_EQ(mono[8], static_cast<float>(60 * std::sin(100 * 3.141592653589793 / 180)));
  Mat inv;
  float det;
  // Because ort is upper triangular, its determinant is the product of the diagonal: a*b*c*sin
  // beta ≈ 118177. The 0.5 tolerance covers float rounding at that size.
  cramer3(mono, inv, det);
  EXPECT_NEAR(det, 40 * 50 * 60 * std::sin(100 * 3.141592653589793 / 180), 0.5);
}

// Each angle triple is geometrically impossible. A gamma of 180 lays a and b on one line. In 30 +
// 40 < 100, two angles sum to less than the third. In 120 + 120 + 130 = 370, the sum exceeds 360.
// All three stop with the same message.
TEST(Getort, AnglesThatFormNoCellStop) {
  const std::vector<std::array<float, 6>> cells = {
      {10, 10, 10, 90, 90, 180}, {10, 10, 10, 30, 40, 100}, {10, 10, 10, 120, 120, 130}};
  for (const auto& cell : cells) {
    EXPECT_EQ(stop_message([&] { ort_of(cell); }), "getort: invalid cell angles");
  }
}

TEST(Cramer3, InverseAndDeterminant) {
  // Column-major [[1,2,3],[0,1,4],[5,6,0]]: determinant 1, integer inverse.
  const Mat a = {1, 0, 5, 2, 1, 6, 3, 4, 0};
  Mat inv;
  float det;
  cramer3(a, inv, det);
  EXPECT_EQ(det, 1.0f);
  // The inverse of the matrix is [[-24,18,5],[20,-15,-4],[-5,4,1]], written here column by column
  // like the input.
  EXPECT_EQ(inv, (Mat{-24, 20, -5, 18, -15, 4, 5, -4, 1}));
  // A diagonal matrix checks the sign: det = 2*4*(-8) = -64. Each entry inverts on its own, and
  // all the results are exact in binary.
  const Mat diag = {2, 0, 0, 0, 4, 0, 0, 0, -8};
  cramer3(diag, inv, det);
  EXPECT_EQ(det, -64.0f);
  EXPECT_EQ(inv, (Mat{0.5f, 0, 0, 0, 0.25f, 0, 0, 0, -0.125f}));
  // (1+e)(1-e) - 1 with e = 2^-13 vanishes in float but not in double.
  const float e = 0x1p-13f;
  // The matrix is symmetric, so storage order does not matter. Its 2x2 block has determinant
  // (1+e)(1-e) - 1 = -e^2 = -2^-26, which is exactly representable in float.
  const Mat near = {1 + e, 1, 0, 1, 1 - e, 0, 0, 0, 1};
  cramer3(near, inv, det);
  // An exact match needs the products taken in double. In float the determinant would round to
  // zero and the call would stop with det=0.
  EXPECT_EQ(det, -0x1p-26f);
  // The block's inverse is [[1-e,-1],[-1,1+e]] divided by -2^-26, so its entries are of size 2^26.
  // The z entry stays 1.
  EXPECT_EQ(inv, (Mat{-(1 - e) * 0x1p26f, 0x1p26f, 0, 0x1p26f, -(1 + e) * 0x1p26f, 0, 0, 0, 1}));
}

// Both matrices have determinant 0: the zero matrix, and one whose second column (2,4,6) is twice
// its first (1,2,3). cramer3 stops with "det=0" instead of returning an inverse.
TEST(Cramer3, SingularMatricesStop) {
  const std::vector<Mat> singular = {Mat{}, Mat{1, 2, 3, 2, 4, 6, 0, 1, 1}};
  for (const Mat& a : singular) {
    Mat inv;
    float det;
    EXPECT_EQ(stop_message([&] { cramer3(a, inv, det); }), "det=0");
  }
}

// Holds one call of frac_closest_sym_to with its expected copy and distance. nsym is kept apart
// from op so that a count of 0 can be tried with a real table.
struct ClosestCase {
  const char* name;
  std::vector<int32_t> op;
  int32_t nsym;
  std::array<float, 6> cell;
  Vec xin, xclose;
  int32_t nshift;
  Vec xsym;
  float distmin;
};

TEST(FracClosestSymTo, NearestCopyAndTies) {
  const std::vector<int32_t> p1 = ops_from({"x,y,z"});
  const std::vector<int32_t> p21 = ops_from({"x,y,z", "-x,y+1/2,-z"});
  const std::array<float, 6> rect = {10, 20, 30, 90, 90, 90};
  // In the 10x20x30 cell, 0.5 along a is 5 units. With shift range 1 the tie between copies at 0
  // and 1 goes to 0. With range 0 the same tie gives (1,0,0). An nsym of 0 or a negative range
  // tries no copy: xsym keeps (7,8,9), and distmin gets a fixed large value instead of the
  // caller's -1. The screw distance is sqrt(0.5^2 + 1.5^2) = sqrt(2.5) = 1.5811388.
  const std::vector<ClosestCase> cases = {
      {"same point", p1, 1, rect, {0.2f, 0.3f, 0.4f}, {0.2f, 0.3f, 0.4f}, 1, {0.2f, 0.3f, 0.4f}, 0},
      {"tie, first shift wins", p1, 1, rect, {0, 0, 0}, {0.5f, 0, 0}, 1, {0, 0, 0}, 5},
      {"tie, no shifts", p1, 1, rect, {0, 0, 0}, {0.5f, 0, 0}, 0, {1, 0, 0}, 5},
      {"no operator", p1, 0, rect, {0, 0, 0}, {0.5f, 0, 0}, 1, {7, 8, 9}, 1.8446743e19f},
      {"negative shift range", p1, 1, rect, {0, 0, 0}, {0.5f, 0, 0}, -1, {7, 8, 9}, 1.8446743e19f},
      // The screw copy (-0.1, 0.7, -0.3) moved by (1, 0, 1) lies 0.05 cell edges away along a and
      // c.
      {"screw axis copy",
       p21,
       2,
       rect,
       {0.1f, 0.2f, 0.3f},
       {0.85f, 0.7f, 0.75f},
       0,
       {0.9f, 0.7f, 0.7f},
       1.5811388f},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    const Mat ort = ort_of(tc.cell);
    // These start values must be overwritten by the search, except in the no-copy cases, where
    // they stay.
    Vec xsym = {7, 8, 9};
    float distmin = -1;
    frac_closest_sym_to(tc.xin, tc.xclose, xsym, distmin, tc.op.data(), tc.nsym, ort, tc.nshift);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(xsym[i], tc.xsym[i], 1e-6f) << i;
    // A zero expected distance is compared exactly, since a ratio would divide by zero. Other
    // distances compare as ratios, so the huge no-copy value and small distances share one
    // relative tolerance.
    if (tc.distmin == 0) {
      EXPECT_EQ(distmin, 0.0f);
    } else {
      EXPECT_NEAR(distmin / tc.distmin, 1.0f, 2e-6f);
    }
  }
}

// With gamma 60, fractional (0.45,0.45,0) is 0.45*10*sqrt3 ≈ 7.79 from the origin. The lattice
// points (1,0,0) and (0,1,0) are both only sqrt(25.75) ≈ 5.07 away. These are found only when
// nshift 1 lets the search try neighbouring cells.
TEST(FracClosestSymTo, ObliqueCellNeedsNeighbourCells) {
  const std::vector<int32_t> p1 = ops_from({"x,y,z"});
  const Mat ort = ort_of({10, 10, 10, 90, 90, 60});
  const Vec xin = {0, 0, 0};
  const Vec xclose = {0.45f, 0.45f, 0};
  Vec xsym;
  float d0, d1;
  frac_closest_sym_to(xin, xclose, xsym, d0, p1.data(), 1, ort, 0);
  EXPECT_NEAR(d0, 0.45f * 10 * std::sqrt(3.0f), 1e-4f);
  // The two neighbours tie exactly: orthogonal (6.75,3.90) lies sqrt(3.25^2 + 3.90^2) from (10,0)
  // and sqrt(1.75^2 + 4.76^2) from (5,8.66).
  frac_closest_sym_to(xin, xclose, xsym, d1, p1.data(), 1, ort, 1);
  EXPECT_NEAR(d1, std::sqrt(25.75f), 1e-4f);
  EXPECT_NEAR(xsym[0] + xsym[1], 1.0f, 1e-6f);  // (0,1,0) or (1,0,0)
  EXPECT_NEAR(xsym[2], 0.0f, 1e-6f);
}

// orth_closest_sym_to works in orthogonal coordinates. The inputs and the expected fractional
// answer are therefore converted with ort, and the oblique monoclinic cell makes that conversion
// non-trivial.
TEST(OrthClosestSymTo, AgreesWithFractionalSearch) {
  const std::vector<int32_t> p21 = ops_from({"x,y,z", "-x,y+1/2,-z"});
  const Mat ort = ort_of({40, 50, 60, 90, 100, 90});
  const Vec fin = {0.1f, 0.2f, 0.3f};
  const Vec fclose = {0.85f, 0.7f, 0.75f};
  Vec fsym;
  float fdist;
  frac_closest_sym_to(fin, fclose, fsym, fdist, p21.data(), 2, ort, 1);
  // Multiplies the column-major ort by a fractional vector: x_i = sum over j of ort[i + 3j] *
  // f[j].
  auto to_orth = [&](const Vec& f) {
    Vec x;
    for (int i = 0; i < 3; ++i) x[i] = ort[i] * f[0] + ort[i + 3] * f[1] + ort[i + 6] * f[2];
    return x;
  };
  Vec xsym;
  float dist;
  orth_closest_sym_to(to_orth(fin), to_orth(fclose), xsym, dist, p21.data(), 2, ort, 1);
  const Vec want = to_orth(fsym);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(xsym[i], want[i], 1e-3f) << i;
  EXPECT_NEAR(dist, fdist, 1e-3f);

  // With nsym 0 the orthogonal search, like the fractional one, leaves xsym as given and returns
  // the same fixed large distance.
  Vec untouched = {7, 8, 9};
  orth_closest_sym_to(to_orth(fin), to_orth(fclose), untouched, dist, p21.data(), 0, ort, 1);
  EXPECT_EQ(untouched, (Vec{7, 8, 9}));
  EXPECT_FLOAT_EQ(dist, 1.8446743e19f);

  // A singular ort ends the call with the same "det=0" stop that cramer3 raises.
  const Mat zero{};
  EXPECT_EQ(
      stop_message([&] { orth_closest_sym_to(fin, fclose, xsym, dist, p21.data(), 2, zero, 1); }),
      "det=0");
}

}  // namespace
}  // namespace kt
