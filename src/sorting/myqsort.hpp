// Sorting and selection (qsort_m): quicksort of float or integer keys with an integer companion
// array, and in-place selection of the k-th smallest float.
#pragma once

#include <cstdint>  // int32_t
#include <span>     // caller-owned arrays

namespace kt {

// Sorts arr ascending in place; inx receives exactly the same moves (n = arr.size(), inx must
// hold at least n values). The order of equal keys is fixed by the method: at most 7 keys keep
// their order, larger arrays get the same order on every call with the same input.
// Stops with "NSTACK must be made larger." when more than 25 subarrays would be pending.
void smyqsorti(std::span<float> arr, std::span<int32_t> inx);
void imyqsorti(std::span<int32_t> arr, std::span<int32_t> inx);

// Rearranges a so that a(k) (k 1-based) is its k-th smallest value, nothing larger before it and
// nothing smaller after it. k outside 1..a.size() changes nothing.
void smymedian(int32_t k, std::span<float> a);

}  // namespace kt
