// The runner's growable array of owned pointers {count, items}: slots read
// as null outside the array, a shrink to 0 deletes every element, other
// resizes keep the elements below the new length (new slots are null).
#pragma once

#include <cstdint>

#include "Platform/MemoryManager/MemoryManager.h"

template <typename T>
class cARRAY_CLASS {
 public:
  cARRAY_CLASS() = default;
  ~cARRAY_CLASS() { SetLength(0); }
  cARRAY_CLASS(const cARRAY_CLASS&) = delete;
  cARRAY_CLASS& operator=(const cARRAY_CLASS&) = delete;

  int32_t Length() const { return m_count; }
  T* Get(int32_t i) const { return i >= 0 && i < m_count ? m_items[i] : nullptr; }
  void Set(int32_t i, T* item) { m_items[i] = item; }

  void SetLength(int32_t n) {
    if (n == m_count) return;
    if (n <= 0) {
      for (int32_t i = 0; i < m_count; ++i) delete m_items[i];
      QZ_FREE(m_items);
      m_items = nullptr;
      m_count = 0;
      return;
    }
    m_items = static_cast<T**>(QZ_REALLOC(m_items, sizeof(T*) * size_t(n)));
    for (int32_t i = m_count; i < n; ++i) m_items[i] = nullptr;
    m_count = n;
  }

  void Insert(int32_t i, T* item) {
    SetLength(m_count + 1);
    for (int32_t k = m_count - 1; k > i; --k) m_items[k] = m_items[k - 1];
    m_items[i] = item;
  }

 private:
  int32_t m_count = 0;
  T** m_items = nullptr;
};
