// Sorting for the data structures. Their comparisons come from scripts'
// values (a tolerance, cross-kind rules) and need not be a strict order, so
// the sort works on a separate index array with a merge sort, which stays
// inside its arrays whatever the comparison answers; the caller moves the
// values once the order is known. A comparison that raises leaves the
// values untouched.
#pragma once

#include <cstdint>
#include <vector>

// Sorts order[0..n-1] so that less(order[i], order[j]) holds for no j < i
// among neighbours the merge compares; less takes two indices.
template <typename Less>
void DS_SortIndices(std::vector<int32_t>& order, Less less) {
  const size_t n = order.size();
  std::vector<int32_t> scratch(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      size_t mid = lo + width < n ? lo + width : n;
      size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
      size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) scratch[out++] = less(order[b], order[a]) ? order[b++] : order[a++];
      while (a < mid) scratch[out++] = order[a++];
      while (b < hi) scratch[out++] = order[b++];
    }
    order.swap(scratch);
  }
}

// 0, 1, ..., n - 1.
inline std::vector<int32_t> DS_IdentityOrder(int32_t n) {
  std::vector<int32_t> order(n > 0 ? size_t(n) : 0);
  for (int32_t i = 0; i < n; ++i) order[size_t(i)] = i;
  return order;
}
