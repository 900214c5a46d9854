// Pair sums in single precision with double-precision updates, and their coefficient.
#include "input/cc_sums.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kt {
namespace {

double cc_of(const std::vector<std::pair<float, float>>& pairs) {
  CcSums r;
  for (const auto& [x, y] : pairs) put_cc44(r, x, y);
  return get_cc(r);
}

TEST(CcSums, Coefficients) {
  struct Case {
    std::vector<std::pair<float, float>> pairs;
    double expect;
  };
  const Case cases[] = {
      {{}, 0.0},
      {{{1, 1}, {2, 2}}, 0.0},                  // fewer than three pairs
      {{{1, 1}, {2, 2}, {3, 3}}, 1.0},
      {{{1, 3}, {2, 2}, {3, 1}}, -1.0},
      {{{1, 2}, {2, 1}, {3, 4}, {4, 3}}, 0.6},  // vx = vy = 5, c = 3
      {{{1, 1}, {1, 2}, {1, 3}}, 0.0},          // no spread in x
      {{{1, 1}, {2, 1}, {3, 1}}, 0.0},          // no spread in y
      // Single-precision sums: sum_xx is rounded so that vx cancels to exactly 0.
      {{{10000, 1}, {10001, 2}, {10002, 3}}, 0.0},
      {{{1000, 1}, {1001, 2}, {1002, 3}}, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(cc_of(c.pairs), c.expect) << c.pairs.size() << " pairs";
  }
}

TEST(CcSums, SumsRoundedAfterEveryAddition) {
  CcSums r;
  for (float x : {10000.0f, 10001.0f, 10002.0f}) put_cc44(r, x, 1.0f);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.sum_x, 30003.0f);
  EXPECT_EQ(r.sum_xx, 300060000.0f);  // 5 below the exact 300060005
  EXPECT_EQ(r.sum_xy, 30003.0f);
}

TEST(CcSums, AllAddingFormsAgree) {
  const float x = 1.1f, y = -2.7f;
  CcSums a, b, c, d;
  put_cc44(a, x, y);
  put_cc48(b, x, static_cast<double>(y));
  put_cc84(c, static_cast<double>(x), y);
  put_cc88(d, static_cast<double>(x), static_cast<double>(y));
  for (const CcSums* r : {&b, &c, &d}) {
    EXPECT_EQ(r->sum_x, a.sum_x);
    EXPECT_EQ(r->sum_y, a.sum_y);
    EXPECT_EQ(r->sum_xx, a.sum_xx);
    EXPECT_EQ(r->sum_yy, a.sum_yy);
    EXPECT_EQ(r->sum_xy, a.sum_xy);
    EXPECT_EQ(r->count, a.count);
  }
}

}  // namespace
}  // namespace kt
