// The game data file as the loader walks it: the image read whole into
// memory (kept for the run; payload offsets count from its start), the
// chunk walk both passes share, the string table the pre-scan keeps, and
// the reason the file was refused when it was.
//
// File: "FORM", a u32 container length (= file length - 8), then chunks
// back to back: four tag letters, a u32 payload length L, L bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Runner/Core/Runner_ByteReader.h"

// A chunk tag compared as one little-endian u32 ("GEN8" is 0x384E4547).
constexpr uint32_t ChunkId(const char (&tag)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) | static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(tag[3])) << 24;
}

// The image of the loaded file (null before one is read).
extern uint8_t* g_pGameFile;
extern size_t g_GameFileLength;
// Makes the image the game file; an owned one is a memory-manager block
// freed when another replaces it. The previous owned image is freed; null
// drops it.
void GameFile_SetImage(uint8_t* image, size_t length, bool owned);

struct CGameChunk {
  uint32_t id;
  char tag[5];       // the id as text, NUL-terminated
  uint8_t* payload;  // inside the image
  uint32_t length;
  uint32_t offset;   // of the chunk header in the file
};

enum EChunkWalk {
  CHUNK_WALK_DONE,           // every chunk visited
  CHUNK_WALK_BAD_CONTAINER,  // the container length is not the file length - 8: no chunk visited
  CHUNK_WALK_TRUNCATED,      // a chunk header or payload runs past the end: the walk stopped there
};

// Visits the chunks in file order; chunks of length 0 are skipped without a
// visit. A visitor that answers false stops the walk (the result is then
// CHUNK_WALK_DONE).
using ChunkVisitor = bool (*)(const CGameChunk& chunk, void* context);
EChunkWalk GameFile_WalkChunks(uint8_t* image, size_t length, ChunkVisitor visitor, void* context);

// Why the file was refused; the first reason is kept. Empty when it was not.
void GameFile_Refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));
// GameFile_Refuse, answering false: a reader's `return GameFile_Refused(...)`.
bool GameFile_Refused(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* GameFile_GetRefusal();
bool GameFile_IsRefused();
void GameFile_ClearRefusal();

// Opens a chunk's entry list (CEntryList); refuses the file with the
// chunk's wording and answers false when it does not fit.
bool GameFile_OpenEntryList(CEntryList* list, const uint8_t* payload, size_t length, const char* refusal);

// A chunk of entries read slot by slot: the entry list is opened (refused
// with `refusal` when it does not fit), makeSlots(count) makes the empty
// slots, and read(offset, index) reads each entry whose offset is not 0; an
// entry it cannot read refuses the file ("<what> <index> does not lie inside
// the file"). False when refused; the caller empties what was read.
template <typename MakeSlots, typename ReadEntry>
bool GameFile_ReadEntries(const uint8_t* payload, size_t length, const char* refusal, const char* what,
                          MakeSlots makeSlots, ReadEntry read) {
  CEntryList list;
  if (!GameFile_OpenEntryList(&list, payload, length, refusal)) return false;
  makeSlots(list.count);
  for (uint32_t i = 0; i < list.count; ++i) {
    const uint32_t at = list.At(i);
    if (at != 0 && !read(at, static_cast<int32_t>(i)))
      return GameFile_Refused("%s %u does not lie inside the file", what, i);
  }
  return true;
}

// The string chunk's table as the pre-scan keeps it: the count and the
// text of entry i (each entry {u32 length, bytes, NUL}), null outside the
// table or for an entry that does not lie inside the file.
int32_t GameFile_GetStringCount();
const char* GameFile_GetString(int32_t index);
// False (and the table left empty) when the table does not fit the payload.
bool GameFile_SetStringTable(const uint8_t* payload, uint32_t length);

// Bounded reads from the image: false when the bytes lie outside it.
bool GameFile_ReadU32(uint64_t offset, uint32_t* out);
// The text at a file offset: *out null for offset 0; false when a non-zero
// offset or the text's terminator lies outside the image.
bool GameFile_TextAt(uint32_t offset, const char** out);

// Bounded reads inside one payload: false when the field lies outside it.
struct CPayload {
  const uint8_t* data;
  uint32_t length;
  bool Has(uint64_t at, uint64_t size) const { return at <= length && size <= length - at; }
  bool U8(uint32_t at, uint8_t* out) const;
  bool U32(uint32_t at, uint32_t* out) const;
  bool I32(uint32_t at, int32_t* out) const;
  bool U64(uint32_t at, uint64_t* out) const;
  bool F32(uint32_t at, float* out) const;
  // The word at `at` as a file offset of a text (GameFile_TextAt).
  bool Text(uint32_t at, const char** out) const;
};

// Drops the image, the string table and the refusal (shutdown, tests).
void GameFile_Free();
