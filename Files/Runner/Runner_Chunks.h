// The chunk readers of the full load and their table. Every reader takes
// (payload, payload length, file image, file length); offsets inside a
// payload count from the start of the file image, which stays in memory for
// the run. Readers may patch words of the image in place (FUNC, VARI, CODE
// and TPAG). A reader's result is not examined, except that a malformed
// chunk refuses the file (GameFile_Refuse).
#pragma once

#include <cstddef>
#include <cstdint>

using ChunkReader = bool (*)(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);

enum EChunkAction : uint8_t {
  CHUNK_READ,             // the reader, or nothing yet when its module has none
  CHUNK_READ_OLD_HEADER,  // header generation 700, then the reader
  CHUNK_READ_WITH_AUDIO,  // the reader only when the options make audio available
  CHUNK_IGNORE,           // known, not read here
  CHUNK_IGNORE_NINE_SLICE,  // known; logs that nine-slice data is not handled
};

struct CChunkHandler {
  char tag[5];
  EChunkAction action;
  ChunkReader reader;  // null: known, but the module that reads it is not built yet
};

// Every chunk the full load knows, in the order the format lists them. A
// new reader goes into its row.
extern const CChunkHandler g_ChunkHandlers[];
extern const int g_ChunkHandlerCount;
// The row of a tag, or null for a chunk the runner does not know.
const CChunkHandler* Chunk_FindHandler(uint32_t id);

// Readers kept by the loader itself.
bool FUNC_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
// Also called by the pre-scan.
bool VARI_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
bool GlobalInit_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
bool GameEnd_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
bool Code_FixUp(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);

// The game-end scripts' code ids the CVEN chunk lists are the run's
// commands' (GameEnd_*, Files/Run/Run_Commands.h).

// Forgets what the loader's own readers kept (a restart, tests).
void Chunks_Reset();
