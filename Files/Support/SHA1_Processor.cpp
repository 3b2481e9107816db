#include "Files/Support/SHA1_Processor.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>

#include <utility>

namespace {
bool ProcessorHasSha() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3 = (c & bit_SSSE3) != 0, sse41 = (c & bit_SSE4_1) != 0;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return ssse3 && sse41 && (b & bit_SHA) != 0;
}

#define QZ_SHA_TARGET __attribute__((target("sha,ssse3,sse4.1"), always_inline))

// Four rounds G (0..19) with the message words of M[G % 4]. The schedule
// runs three groups ahead: words for group G + 1 are finished with msg2,
// G + 2 takes its xor, G + 3 starts with msg1. The round groups take
// their E in turn from e0 and e1; the other one keeps ABCD for the next.
template <int G>
QZ_SHA_TARGET inline void SixteenBytesOfRounds(__m128i& abcd, __m128i& e0, __m128i& e1, __m128i m[4],
                                                const uint8_t* block, __m128i swap) {
  __m128i& e = (G % 2 == 0) ? e0 : e1;
  __m128i& other = (G % 2 == 0) ? e1 : e0;
  if constexpr (G < 4)
    m[G] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * G)), swap);
  if constexpr (G == 0)
    e = _mm_add_epi32(e, m[0]);
  else
    e = _mm_sha1nexte_epu32(e, m[G % 4]);
  other = abcd;
  if constexpr (G >= 3 && G <= 18) m[(G + 1) % 4] = _mm_sha1msg2_epu32(m[(G + 1) % 4], m[G % 4]);
  abcd = _mm_sha1rnds4_epu32(abcd, e, G / 5);
  if constexpr (G >= 1 && G <= 16) m[(G + 3) % 4] = _mm_sha1msg1_epu32(m[(G + 3) % 4], m[G % 4]);
  if constexpr (G >= 2 && G <= 17) m[(G + 2) % 4] = _mm_xor_si128(m[(G + 2) % 4], m[G % 4]);
}

template <int... G>
QZ_SHA_TARGET inline void EightyRounds(__m128i& abcd, __m128i& e0, __m128i& e1, __m128i m[4], const uint8_t* block,
                                       __m128i swap, std::integer_sequence<int, G...>) {
  (SixteenBytesOfRounds<G>(abcd, e0, e1, m, block, swap), ...);
}
#undef QZ_SHA_TARGET
}  // namespace

bool SHA1_ProcessorHasInstructions() {
  static const bool has = ProcessorHasSha();
  return has;
}

__attribute__((target("sha,ssse3,sse4.1"))) void SHA1_ProcessorCompress(uint32_t hash[5], const uint8_t* blocks,
                                                                          uint64_t count) {
  // Message words are big-endian; the state is kept as A in the top lane.
  const __m128i swap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hash)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(hash[4]), 0, 0, 0);
  for (; count > 0; --count, blocks += 64) {
    const __m128i abcdBefore = abcd, eBefore = e0;
    __m128i e1, m[4];
    EightyRounds(abcd, e0, e1, m, blocks, swap, std::make_integer_sequence<int, 20>{});
    e0 = _mm_sha1nexte_epu32(e0, eBefore);
    abcd = _mm_add_epi32(abcd, abcdBefore);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(hash), _mm_shuffle_epi32(abcd, 0x1B));
  hash[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

#else

bool SHA1_ProcessorHasInstructions() { return false; }
void SHA1_ProcessorCompress(uint32_t*, const uint8_t*, uint64_t) {}

#endif
