/*
 * Keeps one game file image in memory and offers bounds-checked ways to read it: a walk over its
 * chunks, a string table, and reads at file offsets or inside one payload. Text offsets are
 * resolved against the global image, not the payload that held them, so GameFile_SetImage has to
 * run before strings or CPayload::Text can be used. Failed reads answer false or null, while the
 * refusal text is held separately until it is cleared.
 */
#include "Files/Runner/Core/Runner_GameFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Platform/MemoryManager/MemoryManager.h"

uint8_t* g_pGameFile = nullptr;
size_t g_GameFileLength = 0;

namespace {
char s_refusal[1024] = "";
bool s_owned = false;
CEntryList s_strings;
}  // namespace

void GameFile_SetImage(uint8_t* image, size_t length, bool owned) {
  // Passing the current image again must not free it, because the same pointer stays in use.
  if (g_pGameFile && g_pGameFile != image && s_owned) MemoryManager_Free(g_pGameFile);
  g_pGameFile = image;
  s_owned = image && owned;
  g_GameFileLength = image ? length : 0;
  // The table's entries are offsets into the image just replaced, so it has to be opened again for
  // a new one.
  s_strings = CEntryList{};
}

EChunkWalk GameFile_WalkChunks(uint8_t* image, size_t length, ChunkVisitor visitor, void* context) {
  // The size test comes first so that length - 8 cannot wrap. A file of 108 bytes must store 100
  // here.
  if (!image || length < 8 || Bytes_ReadU32(image + 4) != length - 8) return CHUNK_WALK_BAD_CONTAINER;
  size_t at = 8;
  while (at < length) {
    if (length - at < 8) return CHUNK_WALK_TRUNCATED;
    CGameChunk chunk{};
    chunk.id = Bytes_ReadU32(image + at);
    std::memcpy(chunk.tag, image + at, 4);
    chunk.length = Bytes_ReadU32(image + at + 4);
    chunk.offset = static_cast<uint32_t>(at);
    // Subtracting avoids an overflowing sum: with length 100 and a header at 80, a payload of up
    // to 12 bytes fits.
    if (chunk.length > length - at - 8) return CHUNK_WALK_TRUNCATED;
    chunk.payload = image + at + 8;
    if (chunk.length != 0 && !visitor(chunk, context)) return CHUNK_WALK_DONE;
    at += 8 + static_cast<size_t>(chunk.length);
  }
  return CHUNK_WALK_DONE;
}

namespace {
__attribute__((format(printf, 1, 0))) void KeepRefusal(const char* format, va_list args) {
  if (s_refusal[0]) return;
  std::vsnprintf(s_refusal, sizeof s_refusal, format, args);
  // An empty message would read as "not refused", since GameFile_IsRefused looks only at the first
  // character.
  if (!s_refusal[0]) std::snprintf(s_refusal, sizeof s_refusal, "the game data file is malformed");
}
}  // namespace

void GameFile_Refuse(const char* format, ...) {
  va_list args;
  va_start(args, format);
  KeepRefusal(format, args);
  va_end(args);
}

bool GameFile_Refused(const char* format, ...) {
  va_list args;
  va_start(args, format);
  KeepRefusal(format, args);
  va_end(args);
  return false;
}

const char* GameFile_GetRefusal() { return s_refusal; }
bool GameFile_IsRefused() { return s_refusal[0] != '\0'; }
void GameFile_ClearRefusal() { s_refusal[0] = '\0'; }

bool GameFile_OpenEntryList(CEntryList* list, const uint8_t* payload, size_t length, const char* refusal) {
  return list->Open(payload, length) || GameFile_Refused("%s", refusal);
}

bool GameFile_SetStringTable(const uint8_t* payload, uint32_t length) { return s_strings.Open(payload, length); }

int32_t GameFile_GetStringCount() { return static_cast<int32_t>(s_strings.count); }

const char* GameFile_GetString(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= s_strings.count) return nullptr;
  // The 64-bit type keeps the + 4 below from wrapping for an offset near the 32-bit limit.
  const uint64_t entry = s_strings.At(static_cast<uint32_t>(index));
  return Bytes_TextAt(g_pGameFile, g_GameFileLength, entry + 4);
}

bool GameFile_ReadU32(uint64_t offset, uint32_t* out) {
  if (!g_pGameFile || !Bytes_Fit(g_GameFileLength, offset, 4)) return false;
  *out = Bytes_ReadU32(g_pGameFile + offset);
  return true;
}

bool GameFile_TextAt(uint32_t offset, const char** out) {
  *out = nullptr;
  if (offset == 0) return true;
  *out = Bytes_TextAt(g_pGameFile, g_GameFileLength, offset);
  return *out != nullptr;
}

bool CPayload::U8(uint32_t at, uint8_t* out) const {
  if (!Has(at, 1)) return false;
  *out = data[at];
  return true;
}

bool CPayload::U32(uint32_t at, uint32_t* out) const {
  if (!Has(at, 4)) return false;
  *out = Bytes_ReadU32(data + at);
  return true;
}

bool CPayload::I32(uint32_t at, int32_t* out) const {
  uint32_t v = 0;
  if (!U32(at, &v)) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

bool CPayload::U64(uint32_t at, uint64_t* out) const {
  uint32_t lo = 0, hi = 0;
  if (!Has(at, 8)) return false;
  // The check for 8 bytes covers both halves, so their results are ignored. Low word 1 and high
  // word 2 give 0x200000001.
  U32(at, &lo);
  U32(at + 4, &hi);
  *out = static_cast<uint64_t>(hi) << 32 | lo;
  return true;
}

bool CPayload::F32(uint32_t at, float* out) const {
  uint32_t bits = 0;
  if (!U32(at, &bits)) return false;
  std::memcpy(out, &bits, 4);
  return true;
}

bool CPayload::Text(uint32_t at, const char** out) const {
  uint32_t offset = 0;
  *out = nullptr;
  return U32(at, &offset) && GameFile_TextAt(offset, out);
}

void GameFile_Free() {
  GameFile_SetImage(nullptr, 0, false);
  GameFile_ClearRefusal();
}
