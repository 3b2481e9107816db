// The dump: the container, then every chunk with its file offset and
// length and, where a codec knows the chunk, its fields and tables.
#include <cstring>

#include "tools/pack/Pack.h"
#include "tools/pack/Pack_Codec.h"

namespace {

// Reads four bytes without a check, so callers make sure they exist. Unprintable ones show as '?'.
std::string TagText(const uint8_t* tag) {
  std::string text;
  for (int i = 0; i < 4; ++i) text += tag[i] >= 32 && tag[i] < 127 ? static_cast<char>(tag[i]) : '?';
  return text;
}

// Versions from the first general-information chunk, for the layouts that
// follow them.
void ReadFileVersions(CPackFileView* f) {
  for (uint64_t at = 8; at + 8 <= f->size;) {
    uint32_t length = 0;
    f->U32(at + 4, &length);
    const std::string tag = TagText(f->data + at);
    if ((tag == "GEN8" || tag == "GEN7" || tag == "GENL") && length >= 2 && f->Fits(at + 8, 2)) {
      // The version is the second payload byte, hence the 8-byte chunk header plus 1. The major
      // version is the word at payload offset 44, so it needs 48 bytes; formats below 8 keep the
      // default.
      f->formatVersion = f->data[at + 9];
      uint32_t major = 0;
      if (length >= 48 && f->U32(at + 8 + 44, &major) && f->formatVersion >= 8) f->majorVersion = static_cast<int>(major);
      return;
    }
    // The 64-bit sum cannot wrap for a length near 4 GiB, and each step moves at least 8 bytes, so
    // the loop ends on any input.
    at += 8ull + length;
  }
}

}  // namespace

std::string Pack_Dump(const uint8_t* data, size_t size) {
  std::string out;
  CPackFileView f{data, size, 15, 2};
  if (size < 8) {
    Pack_Append(&out, "not a data file: %zu bytes\n", size);
    return out;
  }
  uint32_t length = 0;
  f.U32(4, &length);
  Pack_Append(&out, "%s length %u (file %zu bytes%s)\n", TagText(data).c_str(), length, size,
              length == size - 8 ? "" : ", the length does not match");
  // Runs ahead of the loop because chunks in front of the general-information chunk are dumped by
  // its versions too.
  ReadFileVersions(&f);
  for (uint64_t at = 8; at < size;) {
    if (at + 8 > size) {
      Pack_Append(&out, "%llu: %llu stray bytes\n", static_cast<unsigned long long>(at),
                  static_cast<unsigned long long>(size - at));
      break;
    }
    uint32_t chunkLength = 0;
    f.U32(at + 4, &chunkLength);
    CPackChunkView chunk{};
    std::memcpy(chunk.tag, data + at, 4);
    chunk.payload = static_cast<uint32_t>(at + 8);
    chunk.length = chunkLength;
    const bool fits = f.Fits(at + 8, chunkLength);
    Pack_Append(&out, "%s @%llu length %u%s\n", TagText(data + at).c_str(), static_cast<unsigned long long>(at),
                chunkLength, fits ? "" : " (runs past the end of the file)");
    // The next header's position depends on this length, so the walk stops here, and codecs only
    // see chunks that lie wholly within the file.
    if (!fits) break;
    const CPackCodec* codec = Pack_FindCodec(chunk.tag);
    if (codec && chunkLength > 0) codec->dump(f, chunk, &out);
    at += 8ull + chunkLength;
  }
  return out;
}

bool Pack_DumpCountedWords(const CPackFileView& file, const CPackChunkView& chunk, std::string* out,
                           const char* label, uint32_t limit, bool newline,
                           const std::function<void(uint32_t index, uint32_t word)>& entry) {
  uint32_t count = 0;
  if (chunk.length < 4 || !file.U32(chunk.payload, &count)) {
    Pack_Append(out, "  (too short)\n");
    return false;
  }
  // Prints the count as stored, even when fewer words follow. Without newline the line stays open
  // for entry to append to, and the caller ends it.
  Pack_Append(out, newline ? "  %s %u\n" : "  %s %u:", label, count);
  // Word i ends at 8 + 4 * i. A 12-byte payload with a count of 5 therefore hands over words 0 and
  // 1 and stops before word 2, which would need 16 bytes.
  for (uint32_t i = 0; i < count && 8 + 4ull * i <= chunk.length && i < limit; ++i) {
    uint32_t word = 0;
    file.U32(chunk.payload + 4 + 4ull * i, &word);
    entry(i, word);
  }
  return true;
}
