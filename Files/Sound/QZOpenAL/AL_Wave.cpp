// Buffers over RIFF WAVE images of integer PCM. Every read checks the bytes
// left first, so a malformed image gives 0 and touches nothing past its end.
#include <cstring>

#include "Files/Sound/QZOpenAL/QZOpenAL.h"

namespace {
// A failed read leaves cursor and left as they were, and a null out moves past the bytes without
// copying them. The byte count is 64-bit, so any 32-bit chunk length can be compared with it
// without wrapping.
struct WaveReader {
  const uint8_t* cursor;
  int64_t left;

  bool Take(void* out, int64_t n) {
    if (n < 0 || left < n) return false;
    if (out) std::memcpy(out, cursor, size_t(n));
    cursor += n;
    left -= n;
    return true;
  }
  bool Skip(int64_t n) { return Take(nullptr, n); }
  bool U16(uint16_t* v) {
    uint8_t b[2];
    if (!Take(b, 2)) return false;
    *v = uint16_t(b[0] | b[1] << 8);
    return true;
  }
  bool U32(uint32_t* v) {
    uint8_t b[4];
    if (!Take(b, 4)) return false;
    *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
  }
  // The four bytes are consumed even when they do not match, so a failed check cannot be retried
  // with another tag.
  bool Tag(const char* expected) {
    char tag[4];
    return Take(tag, 4) && std::memcmp(tag, expected, 4) == 0;
  }
};

struct WaveFormat {
  uint16_t tag = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
};

bool ReadFormat(WaveReader& r, uint32_t length, WaveFormat* f) {
  if (length < 16) return false;
  uint32_t byteRate = 0;
  uint16_t align = 0;
  if (!r.U16(&f->tag) || !r.U16(&f->channels) || !r.U32(&f->rate) || !r.U32(&byteRate) || !r.U16(&align) ||
      !r.U16(&f->bits)) {
    return false;
  }
  // The fields above take 16 bytes and the rest of a longer chunk is skipped: a length of 18 skips
  // 2 more. Only format tag 1, integer PCM, is accepted.
  return r.Skip(int64_t(length) - 16) && f->tag == 1;
}
}  // namespace

uint32_t AL_CreateBufferFromWave(const void* image, int64_t size) {
  if (!image || size <= 0) return 0;
  WaveReader r{static_cast<const uint8_t*>(image), size};
  uint32_t riffLength = 0;
  if (!r.Tag("RIFF") || !r.U32(&riffLength) || !r.Tag("WAVE")) return 0;
  WaveFormat format;
  bool haveFormat = false;
  for (;;) {
    // With 8 bytes left the two reads below cannot fail, so their results are ignored. An image
    // that runs out before a data chunk also ends here.
    if (r.left < 8) return 0;
    char id[4];
    uint32_t length = 0;
    r.Take(id, 4);
    r.U32(&length);
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (!ReadFormat(r, length, &format)) return 0;
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      // The format must come before the samples, because they are handed on at once. The upper
      // limit keeps the length positive when it is cast to int32_t.
      if (!haveFormat || int64_t(length) > r.left || length > 0x7FFFFFFFu) return 0;
      return AL_CreateBufferFromPCM(r.cursor, int32_t(length), format.channels, format.bits, int32_t(format.rate));
    } else if (!r.Skip(length)) {
      return 0;
    }
    // Chunks are padded to an even size: one of length 5 occupies 6 bytes, and without this step
    // the next id would be read one byte early.
    if ((length & 1) != 0 && !r.Skip(1)) return 0;
  }
}
