#include "Files/Support/CRC32.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {
// s_table[0] is the byte-at-a-time table; s_table[k] advances a byte by k
// further zero bytes, so eight bytes are taken in one step with eight
// independent lookups instead of a chain of eight.
uint32_t s_table[8][256];
std::atomic<bool> s_tableBuilt{false};
std::once_flag s_buildOnce;

void BuildTable() {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    s_table[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i)
    for (int k = 1; k < 8; ++k) s_table[k][i] = (s_table[k - 1][i] >> 8) ^ s_table[0][s_table[k - 1][i] & 0xFF];
  s_tableBuilt.store(true, std::memory_order_release);
}

uint32_t Update(uint32_t crc, const uint8_t* p, size_t length) {
  // An empty table would give wrong sums without any sign; build it here if
  // start-up has not yet.
  if (!s_tableBuilt.load(std::memory_order_acquire)) CRC32_InitTable();
  for (; length >= 8; p += 8, length -= 8) {
    const uint32_t low = crc ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    crc = s_table[7][low & 0xFF] ^ s_table[6][(low >> 8) & 0xFF] ^ s_table[5][(low >> 16) & 0xFF] ^
          s_table[4][low >> 24] ^ s_table[3][p[4]] ^ s_table[2][p[5]] ^ s_table[1][p[6]] ^ s_table[0][p[7]];
  }
  for (size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ s_table[0][(crc ^ p[i]) & 0xFF];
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
