#include "Files/Support/CRC32.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {
uint32_t s_table[256];
std::atomic<bool> s_tableBuilt{false};
std::once_flag s_buildOnce;

void BuildTable() {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    s_table[i] = c;
  }
  s_tableBuilt.store(true, std::memory_order_release);
}

uint32_t Update(uint32_t crc, const uint8_t* p, size_t length) {
  // An empty table would give wrong sums without any sign; build it here if
  // start-up has not yet.
  if (!s_tableBuilt.load(std::memory_order_acquire)) CRC32_InitTable();
  for (size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ s_table[(crc ^ p[i]) & 0xFF];
  return crc;
}
}  // namespace

void CRC32_InitTable() { std::call_once(s_buildOnce, BuildTable); }

uint32_t CRC32_Compute(const void* bytes, int length) {
  if (length <= 0) return 0xFFFFFFFFu;
  return Update(0xFFFFFFFFu, static_cast<const uint8_t*>(bytes), size_t(length));
}

uint32_t CRC32_ComputeString(const char* text) {
  if (!text) return 0xFFFFFFFFu;
  return Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

uint32_t CRC32_Update(uint32_t crc, const void* bytes, int64_t length) {
  if (length <= 0) return crc;
  return Update(crc, static_cast<const uint8_t*>(bytes), size_t(length));
}
