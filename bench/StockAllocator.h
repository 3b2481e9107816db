// The C library's allocator for the standard containers the benchmarks
// compare against: in this binary the global operator new is the runner's
// memory manager, which the peer figures must not run on.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

template <typename T>
struct CStockAllocator {
  using value_type = T;
  CStockAllocator() = default;
  template <typename U>
  CStockAllocator(const CStockAllocator<U>&) {}  // NOLINT: rebinding converts implicitly
  T* allocate(size_t n) {
    if (void* p = std::malloc(n * sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, size_t) { std::free(p); }
  template <typename U>
  bool operator==(const CStockAllocator<U>&) const {
    return true;
  }
};

using StockString = std::basic_string<char, std::char_traits<char>, CStockAllocator<char>>;

template <typename Key>
struct StockHash : std::hash<Key> {};
template <>
struct StockHash<StockString> {
  size_t operator()(const StockString& s) const { return std::hash<std::string_view>()(std::string_view(s)); }
};

template <typename Key, typename Value>
using StockUnorderedMap =
    std::unordered_map<Key, Value, StockHash<Key>, std::equal_to<Key>, CStockAllocator<std::pair<const Key, Value>>>;

template <typename T>
using StockVector = std::vector<T, CStockAllocator<T>>;
