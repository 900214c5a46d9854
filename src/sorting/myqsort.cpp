// Quicksort with companion array and Hoare's selection.
#include "sorting/myqsort.hpp"

#include "common/stop.hpp"  // kt::stop

namespace kt {
namespace {

constexpr int32_t kInsertion = 7;  // subarrays with r - l < 7 go to straight insertion
constexpr int32_t kNstack = 50;    // stack entries: 25 pending (first, last) pairs
// Nearest float to 1/7875; the pivot generator's values times this lie in [0, 1).
constexpr float kScale = 1.0f / 7875.0f;
static_assert(kScale == 8726283.0f / 68719476736.0f);

// Positions are 1-based as in the method's description: A(i) is arr[i - 1].
template <typename Key>
void sort_with_companion(std::span<Key> arr, std::span<int32_t> inx) {
  const int32_t n = static_cast<int32_t>(arr.size());
  if (n <= 1) return;
  if (inx.size() < arr.size()) stop("myqsorti: companion array shorter than the keys");
  Key* const ak = arr.data();
  int32_t* const ix = inx.data();
  auto A = [ak](int32_t i) -> Key& { return ak[i - 1]; };
  auto I = [ix](int32_t i) -> int32_t& { return ix[i - 1]; };

  int32_t istack[kNstack];  // istack[c - 1] is entry c
  int32_t c = 0;
  int32_t g = 0;  // generator value, a whole number 0..7874, exact as a float
  int32_t l = 1;
  int32_t r = n;
  for (;;) {
    if (r - l < kInsertion) {
      for (int32_t j = l + 1; j <= r; ++j) {
        const Key a = A(j);
        const int32_t b = I(j);
        int32_t i = j - 1;
        for (; i >= 1; --i) {
          if (A(i) <= a) break;
          A(i + 1) = A(i);
          I(i + 1) = I(i);
        }
        A(i + 1) = a;
        I(i + 1) = b;
      }
      if (c == 0) return;
      r = istack[c - 1];
      l = istack[c - 2];
      c -= 2;
      continue;
    }

    g = (g * 211 + 1663) % 7875;
    const float t = static_cast<float>(g) * kScale;
    const float u = static_cast<float>(r - l + 1) * t;
    const float v = static_cast<float>(l) + u;
    int32_t q = static_cast<int32_t>(v);
    // From 32,768 keys on the float position can leave the subarray; keep it inside.
    if (q > r) q = r;
    if (q < l) q = l;

    const Key a = A(q);
    const int32_t b = I(q);
    A(q) = A(l);
    I(q) = I(l);
    int32_t i = l;
    int32_t j = r;
    int32_t p;
    for (;;) {
      while (j > 0 && a < A(j)) --j;
      if (j <= i) {
        p = i;
        break;
      }
      A(i) = A(j);
      I(i) = I(j);
      ++i;
      while (i <= n && A(i) < a) ++i;
      if (i < j) {
        A(j) = A(i);
        I(j) = I(i);
        --j;
        continue;
      }
      p = j;
      break;
    }
    A(p) = a;
    I(p) = b;

    c += 2;
    if (c > kNstack) stop("NSTACK must be made larger.");
    if (r - p < p - l) {
      istack[c - 2] = l;
      istack[c - 1] = p - 1;
      l = p + 1;
    } else {
      istack[c - 2] = p + 1;
      istack[c - 1] = r;
      r = p - 1;
    }
  }
}

}  // namespace

void smyqsorti(std::span<float> arr, std::span<int32_t> inx) { sort_with_companion(arr, inx); }

void imyqsorti(std::span<int32_t> arr, std::span<int32_t> inx) { sort_with_companion(arr, inx); }

void smymedian(int32_t k, std::span<float> a) {
  const int32_t n = static_cast<int32_t>(a.size());
  if (k < 1 || k > n) return;
  float* const d = a.data();
  auto A = [d](int32_t i) -> float& { return d[i - 1]; };
  int32_t l = 1;
  int32_t r = n;
  while (l < r) {
    // The value at k and, after each exchange, the exchanged values stop both scans inside l..r.
    const float x = A(k);
    int32_t i = l;
    int32_t j = r;
    for (;;) {
      while (A(i) < x) ++i;
      while (x < A(j)) --j;
      if (j < i) break;
      const float w = A(i);
      A(i) = A(j);
      A(j) = w;
      ++i;
      --j;
      if (i > j) break;
    }
    if (j < k) l = i;
    if (k < i) r = j;
  }
  const float ak = A(k);
  for (int32_t i = 1; i <= k; ++i) {
    if (A(i) > ak) stop(" ASSERT VIOLATION IN \"MEDIAN\"");
  }
  for (int32_t i = k; i <= n; ++i) {
    if (A(i) < ak) stop(" ASSERT VIOLATION IN \"MEDIAN\"");
  }
}

}  // namespace kt
