// The one read position that walks a sequence or curve record of the file
// image: 32-bit little-endian words, texts by file offset, every read
// bounded by the image. A read past the end clears ok and yields 0, so a
// reader checks ok once at the end of each record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Files/Runner/Core/Runner_ByteReader.h"

struct CSequenceReader {
  const uint8_t* image;
  size_t size;
  uint64_t at;
  bool ok = true;

  bool Has(uint64_t bytes) const { return ok && Bytes_Fit(size, at, bytes); }
  uint32_t U32() {
    if (!Has(4)) {
      ok = false;
      return 0;
    }
    const uint32_t v = Bytes_ReadU32(image + at);
    at += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() {
    const uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // The text at a file offset: null for 0; null with ok cleared when the
  // text does not lie inside the image.
  const char* Text(uint32_t offset) {
    if (offset == 0) return nullptr;
    const char* text = Bytes_TextAt(image, size, offset);
    if (!text) ok = false;
    return text;
  }
  // A count of records of at least `minimum` bytes each: refused (ok
  // cleared, 0) when that many cannot follow.
  uint32_t Count(uint32_t minimum) {
    const uint32_t n = U32();
    if (!ok) return 0;
    if (n > INT32_MAX || (minimum > 0 && n > (size - at) / minimum)) {
      ok = false;
      return 0;
    }
    return n;
  }
  void AlignToWord() { at = (at + 3) & ~uint64_t(3); }
};
