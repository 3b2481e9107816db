// The debug-information file beside the game file (".qzdebug"): a "FORM"
// container whose DBGI chunk indexes a debug record per code entry, with
// the scripts' and instances' debug names in SCPT and INST. A code entry's
// record: {u32 file offset of its source text (0: none), u32 line count L,
// L x {u32 bytecode offset, u32 source line}}; INST: u32 count, then the
// file offsets of the instance creation codes' names.
#include "Files/Debug/DebugInfo.h"

#include <cstdint>
#include <cstring>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

uint8_t* s_file = nullptr;
size_t s_size = 0;
const uint8_t* s_records = nullptr;  // DBGI: count, then offsets
uint32_t s_recordCount = 0;
const uint8_t* s_scripts = nullptr;
const uint8_t* s_instances = nullptr;
uint32_t s_instanceCount = 0;

bool KeepChunk(const CGameChunk& chunk, void*) {
  g_TraceConsole->Output("Process Chunk: %s   %d\n", chunk.tag, static_cast<int>(chunk.length));
  CEntryList records;
  if (chunk.id == ChunkId("DBGI") && records.Open(chunk.payload, chunk.length)) {
    s_records = records.words;
    s_recordCount = records.count;
  } else if (chunk.id == ChunkId("SCPT")) {
    s_scripts = chunk.payload;
  } else if (chunk.id == ChunkId("INST") && chunk.length >= 4) {
    // Only the names the chunk holds count.
    const uint32_t count = Bytes_ReadU32(chunk.payload);
    s_instanceCount = count < (chunk.length - 4) / 4 ? count : static_cast<uint32_t>((chunk.length - 4) / 4);
    s_instances = chunk.payload + 4;
  }
  return true;
}

}  // namespace

const uint8_t* DebugInfo_GetFile(size_t* size) {
  *size = s_file ? s_size : 0;
  return s_file;
}

bool DebugInfo_Load(const char* path) {
  DebugInfo_Free();
  if (!FileExists(path)) return false;
  s_file = File_ReadWhole(path, &s_size);
  if (!s_file) return false;
  if (s_size < 8 || Bytes_ReadU32(s_file + 4) != s_size - 8) return true;  // not a container: kept, not walked
  GameFile_WalkChunks(s_file, s_size, KeepChunk, nullptr);
  Code_SetDebugInfoLookup(DebugInfo_GetCodeInfo);
  return true;
}

bool DebugInfo_GetCodeInfo(int32_t codeIndex, CCodeDebugInfo* out) {
  *out = CCodeDebugInfo{};
  const uint8_t* record = DebugInfo_GetForCode(codeIndex);
  const uint64_t at = record ? static_cast<uint64_t>(record - s_file) : 0;
  if (!record || !Bytes_Fit(s_size, at, 8)) return false;
  const uint32_t source = Bytes_ReadU32(record);
  if (source != 0) out->source = Bytes_TextAt(s_file, s_size, source);
  const uint32_t lines = Bytes_ReadU32(record + 4);
  if (lines > 0 && lines <= INT32_MAX / 8 && Bytes_Fit(s_size, at + 8, 8ull * lines)) {
    out->lines = record + 8;
    out->lineCount = static_cast<int32_t>(lines);
  }
  return true;
}

const char* DebugInfo_GetInstanceCodeName(int32_t n) {
  if (!s_instances || n < 0 || static_cast<uint32_t>(n) >= s_instanceCount) return nullptr;
  return Bytes_TextAt(s_file, s_size, Bytes_ReadU32(s_instances + 4 * static_cast<size_t>(n)));
}

const uint8_t* DebugInfo_GetForCode(int32_t codeIndex) {
  if (!s_records || codeIndex < 0 || static_cast<uint32_t>(codeIndex) >= s_recordCount) return nullptr;
  const uint32_t at = Bytes_ReadU32(s_records + 4 * static_cast<size_t>(codeIndex));
  return at != 0 && at < s_size ? s_file + at : nullptr;
}

void DebugInfo_Free() {
  Code_SetDebugInfoLookup(nullptr);
  MemoryManager_Free(s_file);
  s_file = nullptr;
  s_size = 0;
  s_records = s_scripts = s_instances = nullptr;
  s_recordCount = s_instanceCount = 0;
}
