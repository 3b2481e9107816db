// A sort that stays inside its range whatever the comparison answers: a
// comparison that is not a strict order (NaN, or a script's function) only
// gives some order, never a read or write outside the elements. The items
// are never moved while comparisons run: the sort orders positions, so a
// comparison that raises leaves the caller's items as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Positions 0 .. n - 1 in sorted order; less(a, b) compares positions.
template <typename Less>
std::vector<int32_t> Sort_Order(int32_t n, Less&& less) {
  std::vector<int32_t> order(static_cast<size_t>(n > 0 ? n : 0));
  for (int32_t i = 0; i < n; ++i) order[size_t(i)] = i;
  std::vector<int32_t> scratch(order.size());
  // Bottom-up merge sort: every index it touches lies within the buffers.
  for (int64_t width = 1; width < n; width *= 2) {
    for (int64_t lo = 0; lo < n; lo += 2 * width) {
      int64_t mid = lo + width < n ? lo + width : n;
      int64_t hi = lo + 2 * width < n ? lo + 2 * width : n;
      int64_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi)
        scratch[size_t(out++)] = less(order[size_t(b)], order[size_t(a)]) ? order[size_t(b++)] : order[size_t(a++)];
      while (a < mid) scratch[size_t(out++)] = order[size_t(a++)];
      while (b < hi) scratch[size_t(out++)] = order[size_t(b++)];
    }
    order.swap(scratch);
  }
  return order;
}
