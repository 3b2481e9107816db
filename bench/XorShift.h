// The source generators' pseudo-random numbers: a 32-bit xorshift, so one
// seed gives the same text on every machine and standard library.
#pragma once

#include <cstdint>

class CXorShift32 {
 public:
  explicit CXorShift32(uint32_t seed) : m_x(seed) {}
  uint32_t Next() {
    m_x ^= m_x << 13;
    m_x ^= m_x >> 17;
    m_x ^= m_x << 5;
    return m_x;
  }

 private:
  uint32_t m_x;
};
