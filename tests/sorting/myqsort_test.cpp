// Sort with companion array and k-th smallest selection: known orders of equal keys and the
// invariants on random input.
#include "sorting/myqsort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "common/stop.hpp"

namespace kt {
namespace {

// Starting the companion as 1..n makes each entry after the sort name its key's original 1-based
// position.
std::vector<int32_t> one_to(int32_t n) {
  std::vector<int32_t> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 1);
  return v;
}

struct FloatSortCase {
  const char* name;
  std::vector<float> keys;
  std::vector<float> sorted;
  std::vector<int32_t> companion;  // expected, the companion starting as 1..n
};

TEST(Smyqsorti, KnownOrdersOfEqualKeys) {
  std::vector<float> ascending(100);
  std::iota(ascending.begin(), ascending.end(), 1.0f);
  // The companions pin the exact order the sort gives equal keys, which is not their input order;
  // any change to pivot choice or partitioning shows up here.
  const std::vector<FloatSortCase> cases = {
      {"empty", {}, {}, {}},
      {"one", {5}, {5}, {1}},
      {"seven by insertion", {3, 1, 2, 1, 3, 2, 1}, {1, 1, 1, 2, 2, 3, 3}, {2, 4, 7, 3, 6, 1, 5}},
      {"eight equal",
       std::vector<float>(8, 4.f),
       std::vector<float>(8, 4.f),
       {8, 7, 6, 5, 2, 4, 3, 1}},
      {"nine equal",
       std::vector<float>(9, 4.f),
       std::vector<float>(9, 4.f),
       {9, 8, 7, 6, 2, 5, 4, 3, 1}},
      // The first pivot stands at position 3 for ten keys.
      {"ten equal",
       std::vector<float>(10, 4.f),
       std::vector<float>(10, 4.f),
       {10, 9, 8, 7, 6, 3, 5, 4, 1, 2}},
      {"twenty, three values",
       {2, 0, 1, 1, 2, 0, 0, 2, 1, 0, 2, 2, 1, 0, 1, 2, 0, 1, 2, 0},
       {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2},
       {20, 17, 10, 6, 7, 2, 14, 18, 9, 4, 3, 15, 13, 16, 19, 5, 12, 11, 8, 1}},
      {"two values", {2, 2, 1, 1, 2, 2, 1, 1}, {1, 1, 1, 1, 2, 2, 2, 2}, {8, 7, 3, 4, 6, 2, 5, 1}},
      {"already ascending", ascending, ascending, one_to(100)},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    std::vector<float> keys = tc.keys;
    std::vector<int32_t> inx = one_to(static_cast<int32_t>(keys.size()));
    smyqsorti(keys, inx);
    EXPECT_EQ(keys, tc.sorted);
    EXPECT_EQ(inx, tc.companion);
  }
}

TEST(Imyqsorti, KnownOrderOfEqualKeys) {
  // In the integer variant as well, equal keys come out in a fixed order: the -1 keys from
  // positions 2, 5 and 8 end in the order 8, 2, 5.
  std::vector<int32_t> keys = {-3, -1, -3, -2, -1, -3, -2, -1};
  std::vector<int32_t> inx = one_to(8);
  imyqsorti(keys, inx);
  EXPECT_EQ(keys, (std::vector<int32_t>{-3, -3, -3, -2, -2, -1, -1, -1}));
  EXPECT_EQ(inx, (std::vector<int32_t>{1, 3, 6, 4, 7, 8, 2, 5}));
}

// Sorted, companion moved along, and the same result on a second call; sizes include arrays
// large enough for the pivot position to need keeping inside the subarray.
TEST(Smyqsorti, RandomInputSortedAndRepeatable) {
  std::mt19937 rng(12345);
  for (int32_t n : {2, 8, 9, 31, 1000, 40000, 200000}) {
    for (int32_t range : {3, 1 << 20}) {
      SCOPED_TRACE("n=" + std::to_string(n) + " range=" + std::to_string(range));
      std::uniform_int_distribution<int32_t> dist(0, range - 1);
      std::vector<float> orig(static_cast<size_t>(n));
      // Keys are multiples of 0.25 and so exact in float; range 3 gives heavy ties, while 1<<20
      // gives mostly distinct keys.
      for (float& x : orig) x = static_cast<float>(dist(rng)) * 0.25f;
      std::vector<float> keys = orig;
      std::vector<int32_t> inx = one_to(n);
      smyqsorti(keys, inx);
      ASSERT_TRUE(std::is_sorted(keys.begin(), keys.end()));
      std::vector<int32_t> seen(static_cast<size_t>(n), 0);
      for (int32_t k = 0; k < n; ++k) {
        // Each sorted key must equal the original at its companion's position, and every position
        // must appear exactly once.
        ASSERT_EQ(keys[k], orig[inx[k] - 1]);
        ++seen[inx[k] - 1];
      }
      ASSERT_TRUE(std::all_of(seen.begin(), seen.end(), [](int32_t s) { return s == 1; }));
      std::vector<float> keys2 = orig;
      std::vector<int32_t> inx2 = one_to(n);
      smyqsorti(keys2, inx2);
      // The same input must give the same companion, ties included.
      EXPECT_EQ(inx2, inx);
    }
  }
}

TEST(Imyqsorti, RandomInputSorted) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> dist(-5, 5);
  std::vector<int32_t> orig(5000);
  for (int32_t& x : orig) x = dist(rng);
  std::vector<int32_t> keys = orig;
  std::vector<int32_t> inx = one_to(5000);
  imyqsorti(keys, inx);
  ASSERT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  for (size_t k = 0; k < keys.size(); ++k) ASSERT_EQ(keys[k], orig[inx[k] - 1]);
}

TEST(Smyqsorti, ShortCompanionStops) {
  std::vector<float> keys = {2, 1, 3};
  // The companion is one shorter than the keys.
  std::vector<int32_t> inx = {1, 2};
  EXPECT_THROW(smyqsorti(keys, inx), Stop);
}

struct MedianCase {
  std::vector<float> values;
  int32_t k;
  std::vector<float> after;
};

TEST(Smymedian, KnownArrangements) {
  // smymedian(k, a) puts the k-th smallest at a[k-1], smaller values before it and larger ones
  // after, in an order fixed by the implementation. A k of 0 or above n, and an empty array, leave
  // a unchanged.
  const std::vector<MedianCase> cases = {
      {{5, 1, 4, 2, 3}, 2, {1, 2, 4, 3, 5}},
      {{5, 1, 4, 2, 3}, 3, {2, 1, 3, 4, 5}},
      {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 1, {0, 8, 7, 6, 5, 4, 3, 2, 1, 9}},
      {{4, 3, 2, 1}, 2, {1, 2, 3, 4}},
      {{7, 7, 7, 7}, 1, {7, 7, 7, 7}},
      {{7, 7, 7, 7}, 2, {7, 7, 7, 7}},
      {{7, 7, 7, 7}, 3, {7, 7, 7, 7}},
      {{7, 7, 7, 7}, 4, {7, 7, 7, 7}},
      {{5, 1, 4, 2, 3}, 0, {5, 1, 4, 2, 3}},
      {{5, 1, 4, 2, 3}, 6, {5, 1, 4, 2, 3}},
      {{-1}, 1, {-1}},
      {{}, 1, {}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE("k=" + std::to_string(tc.k) + " n=" + std::to_string(tc.values.size()));
    std::vector<float> a = tc.values;
    smymedian(tc.k, a);
    EXPECT_EQ(a, tc.after);
  }
}

TEST(Smymedian, RandomInputSelectsKthSmallest) {
  std::mt19937 rng(99);
  for (int32_t n : {2, 3, 17, 1000}) {
    std::uniform_int_distribution<int32_t> dist(0, n / 2 + 1);
    for (int32_t k : {1, n / 3 + 1, n}) {
      SCOPED_TRACE("n=" + std::to_string(n) + " k=" + std::to_string(k));
      std::vector<float> a(static_cast<size_t>(n));
      for (float& x : a) x = static_cast<float>(dist(rng));
      std::vector<float> sorted = a;
      std::sort(sorted.begin(), sorted.end());
      smymedian(k, a);
      // Position k-1 holds the k-th smallest value, and the values are only permuted.
      EXPECT_EQ(a[k - 1], sorted[k - 1]);
      std::vector<float> back = a;
      std::sort(back.begin(), back.end());
      EXPECT_EQ(back, sorted);
    }
  }
}

}  // namespace
}  // namespace kt
