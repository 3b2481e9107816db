// The table of chunk codecs, and what their encoders and dumpers share. A
// new chunk is one file defining its codec and one row here.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <json-c/json.h>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

// Collects the codec objects in one null-terminated table searched by tag, and supplies the
// helpers those codecs call. On the encoding side a reference to another place goes in as a zero
// word plus a place recorded with the writer, because file offsets are known only once the file is
// laid out. Page references need the TPAG chunk added to the writer before a chunk that uses them
// is encoded. On the dumping side CPackFileView checks each read against the file size and yields
// 0 or a placeholder text outside it, so dumpers can go on through damaged files.
extern const CPackCodec g_PackCodec_GEN8;
extern const CPackCodec g_PackCodec_GEN7;
extern const CPackCodec g_PackCodec_GENL;
extern const CPackCodec g_PackCodec_OPTN;
extern const CPackCodec g_PackCodec_LANG;
extern const CPackCodec g_PackCodec_STRG;
extern const CPackCodec g_PackCodec_FUNC;
extern const CPackCodec g_PackCodec_VARI;
extern const CPackCodec g_PackCodec_GLOB;
extern const CPackCodec g_PackCodec_CVEN;
extern const CPackCodec g_PackCodec_TPAG;
extern const CPackCodec g_PackCodec_TXTR;
extern const CPackCodec g_PackCodec_TGIN;
extern const CPackCodec g_PackCodec_EMBI;
extern const CPackCodec g_PackCodec_SHDR;
extern const CPackCodec g_PackCodec_FEDS;
extern const CPackCodec g_PackCodec_OBJT;
extern const CPackCodec g_PackCodec_ROOM;
extern const CPackCodec g_PackCodec_SPRT;
extern const CPackCodec g_PackCodec_BGND;
extern const CPackCodec g_PackCodec_FONT;
extern const CPackCodec g_PackCodec_SCPT;
extern const CPackCodec g_PackCodec_CODE;
extern const CPackCodec g_PackCodec_TAGS;
extern const CPackCodec g_PackCodec_PATH;
extern const CPackCodec g_PackCodec_TMLN;
extern const CPackCodec g_PackCodec_SOND;
extern const CPackCodec g_PackCodec_AGRP;
extern const CPackCodec g_PackCodec_AUDO;
extern const CPackCodec g_PackCodec_EXTN;
extern const CPackCodec g_PackCodec_SEQN;
extern const CPackCodec g_PackCodec_ACRV;

// The search goes by tag, so the order of rows does not matter, but the closing nullptr must stay
// last: it ends the loop in Pack_FindCodec.
const CPackCodec* const g_PackCodecs[] = {
    &g_PackCodec_GEN8, &g_PackCodec_GEN7, &g_PackCodec_GENL, &g_PackCodec_OPTN, &g_PackCodec_LANG,
    &g_PackCodec_STRG, &g_PackCodec_FUNC, &g_PackCodec_VARI, &g_PackCodec_GLOB, &g_PackCodec_CVEN,
    &g_PackCodec_TPAG, &g_PackCodec_TXTR, &g_PackCodec_TGIN, &g_PackCodec_EMBI, &g_PackCodec_SHDR,
    &g_PackCodec_FEDS, &g_PackCodec_OBJT, &g_PackCodec_ROOM, &g_PackCodec_SPRT, &g_PackCodec_BGND,
    &g_PackCodec_SCPT, &g_PackCodec_CODE, &g_PackCodec_FONT, &g_PackCodec_TAGS, &g_PackCodec_PATH, &g_PackCodec_TMLN,
    &g_PackCodec_SOND, &g_PackCodec_AGRP, &g_PackCodec_AUDO, &g_PackCodec_EXTN, &g_PackCodec_SEQN,
    &g_PackCodec_ACRV, nullptr,
};

// Compares four characters and no more, because a tag copied from a file into CPackChunkView has
// no NUL after it.
const CPackCodec* Pack_FindCodec(const char* tag) {
  for (const CPackCodec* const* c = g_PackCodecs; *c; ++c)
    if (std::strncmp((*c)->tag, tag, 4) == 0) return *c;
  return nullptr;
}

// Formats into a fixed buffer, so one call appends at most 1023 characters; longer output has to
// be spread over several calls.
void Pack_Append(std::string* out, const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  *out += buffer;
}

// Clears *out before the bounds check, so dumpers that ignore the result carry on with 0. The
// bytes are joined one at a time, lowest first, which suits unaligned offsets and hosts of either
// byte order: 24 01 00 00 reads as 0x124.
bool CPackFileView::U32(uint64_t offset, uint32_t* out) const {
  *out = 0;
  if (!Fits(offset, 4)) return false;
  const uint8_t* p = data + offset;
  *out = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
  return true;
}

float CPackFileView::F32(uint64_t offset) const {
  uint32_t bits = 0;
  U32(offset, &bits);
  float v;
  // Copying the bits avoids breaking the aliasing rules with a pointer cast. They are still 0 when
  // U32 failed, which gives 0.0.
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

bool CPackFileView::U16(uint64_t offset, uint16_t* out) const {
  *out = 0;
  if (!Fits(offset, 2)) return false;
  *out = static_cast<uint16_t>(data[offset] | data[offset + 1] << 8);
  return true;
}

std::string CPackFileView::Text(uint64_t offset) const {
  if (offset == 0) return "(none)";
  // The NUL has to be found inside the file first, since the loop below stops at nothing else.
  if (offset >= size || !std::memchr(data + offset, 0, size - offset)) return "(bad offset " + std::to_string(offset) + ")";
  std::string text = "\"";
  for (const char* p = reinterpret_cast<const char*>(data + offset); *p; ++p) {
    // Unsigned, so that bytes from 128 up, as in UTF-8 texts, are copied unchanged; as negative
    // chars they would pass the test for control characters. A newline comes out as \x0a, which
    // keeps the text on one line of the dump.
    unsigned char ch = static_cast<unsigned char>(*p);
    if (ch == '"' || ch == '\\') {
      text += '\\';
      text += *p;
    } else if (ch < 32) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", ch);
      text += escape;
    } else {
      text += *p;
    }
  }
  return text + "\"";
}

namespace {
constexpr uint32_t kPageEntrySize = 22;

// The number of entries of the texture-page chunk's description.
bool PageEntryCount(CPackEncodeContext* ctx, const char* what, uint32_t* count) {
  std::vector<json_object*> chunks;
  if (!PackJson_Array(ctx, ctx->description, "chunks", &chunks)) return false;
  for (json_object* chunk : chunks) {
    std::string tag;
    bool present = false;
    if (!PackJson_Text(ctx, chunk, "tag", &tag, &present)) return false;
    if (tag != "TPAG") continue;
    std::vector<json_object*> entries;
    if (!PackJson_Array(ctx, chunk, "entries", &entries)) return false;
    *count = static_cast<uint32_t>(entries.size());
    return true;
  }
  return Pack_Fail(ctx, std::string(what) + " names a texture-page entry but the file has no TPAG chunk");
}
}  // namespace

// The entry count comes from the description and not from the chunk's bytes, so TPAG may be
// encoded after the chunk that refers to it.
bool Pack_PageEntryRef(CPackEncodeContext* ctx, int64_t index, const char* what, CPackChunk* chunk) {
  uint32_t count = 0;
  if (!PageEntryCount(ctx, what, &count)) return false;
  if (index < 0 || index >= count) return Pack_Fail(ctx, std::string(what) + " names no texture-page entry");
  // Worked out from the count word, the offset table and packed 22-byte records: with 3 entries,
  // entry 2 starts at 4 + 12 + 44 = 60.
  const uint32_t at = 4 + 4 * count + kPageEntrySize * static_cast<uint32_t>(index);
  // Size() is the position of the word only until that word is appended, so the reference is
  // recorded first.
  ctx->writer->AddPlaceRef(chunk->Index(), chunk->Size(), CPackPlace{ctx->writer->Find("TPAG")->Index(), at});
  chunk->U32(0);
  return true;
}

bool Pack_PageWord(CPackEncodeContext* ctx, json_object* record, const char* what, CPackChunk* chunk) {
  int32_t page = -1;
  if (!PackJson_I32(ctx, record, "page", -1, &page)) return false;
  // A negative "page" counts as absent and falls through to "page_offset".
  if (page >= 0) return Pack_PageEntryRef(ctx, page, what, chunk);
  uint32_t offset = 0;
  if (!PackJson_U32(ctx, record, "page_offset", 0, &offset)) return false;
  chunk->U32(offset);
  return true;
}

bool Pack_EncodeEntryList(CPackEncodeContext* ctx, json_object* description, const char* member, const char* what,
                          bool (*encodeEntry)(CPackEncodeContext* ctx, json_object* entry, CPackChunk* chunk),
                          CPackChunk* chunk) {
  std::vector<json_object*> entries;
  if (!PackJson_Array(ctx, description, member, &entries)) return false;
  uint32_t written = 0;
  // "count" changes only the stored number; the table keeps one word per listed entry. A count of
  // 5 over two entries writes 5 and an 8-byte table.
  if (!PackJson_U32(ctx, description, "count", static_cast<uint32_t>(entries.size()), &written)) return false;
  chunk->U32(written);
  const uint32_t table = chunk->Size();
  chunk->Zeros(4 * entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    json_object* e = entries[i];
    // The table word of a null entry stays 0, and later entries keep their positions.
    if (!e || json_object_is_type(e, json_type_null)) continue;
    if (!json_object_is_type(e, json_type_object)) return Pack_Fail(ctx, std::string(what) + " is an object or null");
    // Here() must be taken before encodeEntry appends anything, as it marks where the entry
    // begins. An entry may hold a list of its own, whose table and entries then follow inside it.
    ctx->writer->AddPlaceRef(chunk->Index(), table + 4 * static_cast<uint32_t>(i), chunk->Here());
    if (!encodeEntry(ctx, e, chunk)) return false;
  }
  return true;
}
