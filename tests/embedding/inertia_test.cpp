/*
 * Runs inertia_align on small point sets, then parses the report it writes: an " Eigenvalues:"
 * line with dim values, an " Eigenvektoren:" line, then exactly dim more lines. The points are
 * turned in place and each axis is compared up to one sign.
 */
#include "embedding/inertia.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace kt {
namespace {

TEST(InertiaAlign, TurnsPointsOntoTheirPrincipalAxes) {
  struct Case {
    const char* name;
    int32_t n, dim;
    std::vector<float> points;
    std::vector<float> eigenvalues;
    std::vector<float> aligned;  // up to the sign of each coordinate
  };
  // Eigenvalues are those of the sum of |p|^2 I - p p^T about the origin, with no centring. For
  // example, (3,4,0) gives 0 along the point and 25 twice across it, and two copies of (1,2,2)
  // give 0 and 2*9 = 18 twice.
  const Case cases[] = {
      {"one point", 1, 3, {3, 4, 0}, {0, 25, 25}, {5, 0, 0}},
      {"two opposite points", 2, 3, {2, 0, 0, -2, 0, 0}, {0, 8, 8}, {2, 0, 0, -2, 0, 0}},
      {"equal points, not centred", 2, 3, {1, 2, 2, 1, 2, 2}, {0, 18, 18}, {3, 0, 0, 3, 0, 0}},
      {"one dimension", 2, 1, {0.5f, -2}, {0}, {0.5f, -2}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    std::vector<float> x = tc.points;
    std::ostringstream out;
    inertia_align(tc.n, tc.dim, x, out);
    std::istringstream in(out.str());
    std::string line;
    std::getline(in, line);
    ASSERT_EQ(line.substr(0, 13), " Eigenvalues:");
    std::istringstream values(line.substr(13));
    for (float e : tc.eigenvalues) {
      float got = -1.0f;
      values >> got;
      // Relative tolerance: for e = 25 the allowed error is 2e-5 * 26 = 5.2e-4.
      EXPECT_NEAR(got, e, 2e-5f * (1.0f + e));
    }
    std::getline(in, line);
    EXPECT_EQ(line, " Eigenvektoren:");
    int32_t vectors = 0;
    while (std::getline(in, line)) ++vectors;
    EXPECT_EQ(vectors, tc.dim);
    // Each coordinate keeps its magnitude; within a point the signs stay consistent.
    for (int32_t k = 0; k < tc.dim; ++k) {
      // The sign for axis k is taken from point 0 and applied to every point.
      const float sign = std::signbit(x[k]) == std::signbit(tc.aligned[k]) ? 1.0f : -1.0f;
      for (int32_t i = 0; i < tc.n; ++i) {
        EXPECT_NEAR(sign * x[k + i * tc.dim], tc.aligned[k + i * tc.dim], 1e-5f) << k << "," << i;
      }
    }
  }
}

}  // namespace
}  // namespace kt
