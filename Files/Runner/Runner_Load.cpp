// Loading the game data and binding the compiled code.
#include "Files/Runner/Runner_Load.h"

#include <cstring>

#include "Files/Code/Code_ByteReader.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/RValue.h"
#include "Files/Debug/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_Generation.h"
#include "Files/Object/GCObjectContainer.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Script/Script_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr int kOldestGeneration = 4;

bool IsTag(const GameDataChunk& chunk, const char* tag) { return std::memcmp(chunk.tag, tag, 4) == 0; }

// The global object (with a slot count covering every variable id the link
// record fixes) holding the root container, both in the oldest generation.
void MakeGlobalObject() {
  for (int i = 0; i < GC_GENERATION_COUNT; ++i) GC_GetGeneration(i)->m_number = i;
  GC_SetCreationGeneration(kOldestGeneration);
  int slots = g_GlobalCount > g_InstanceSlotCount ? g_GlobalCount : g_InstanceSlotCount;
  g_GlobalObject = QZObjectBase::Alloc(static_cast<uint32_t>(slots), RVK_UNSET, OBJECT_KIND_STRUCT, false);
  g_GCRootContainer = new GCObjectContainer();
  g_GlobalObject->AddObject("ObjectContainer", g_GCRootContainer, 0);
  GC_GetGeneration(kOldestGeneration)->Remember(g_GlobalObject);
  GC_StartThread();
}

// A u32 count, then that many u32 code indices.
bool LoadGlobalInit(const GameDataChunk& chunk) {
  if (!chunk.payload || chunk.size < 4) return false;
  uint32_t n = Bytes_ReadU32(chunk.payload);
  if (n > (chunk.size - 4) / 4) return false;
  auto* indices = static_cast<int32_t*>(QZ_ALLOC((n ? n : 1) * sizeof(int32_t)));
  for (uint32_t i = 0; i < n; ++i) indices[i] = static_cast<int32_t>(Bytes_ReadU32(chunk.payload + 4 + 4 * i));
  Script_SetGlobalInit(indices, static_cast<int>(n));
  QZ_FREE(indices);
  return true;
}

bool LoadChunk(const GameData& data, const GameDataChunk& chunk) {
  if (IsTag(chunk, "SCPT")) {
    Script_Init();
    return Script_Load(chunk.payload, chunk.size, data.image, data.imageSize);
  }
  if (IsTag(chunk, "GLOB")) return LoadGlobalInit(chunk);
  return true;
}

}  // namespace

void RunnerLoadGame() {
  QZ_FREE(g_CompiledCodeInfo);
  g_CompiledCodeInfo = static_cast<CompiledCodeInfo*>(QZ_ALLOC(sizeof(CompiledCodeInfo)));
  GetCompiledCodeInfo(g_CompiledCodeInfo);
}

bool ProcessChunks(const GameData& data) {
  if (g_CompiledCodeFlag) Code_Link_Prepare(g_CompiledCodeInfo);
  MakeGlobalObject();
  bool ok = true;
  for (int i = 0; ok && i < data.chunkCount; ++i) ok = LoadChunk(data, data.chunks[i]);
  if (ok && g_CompiledCodeFlag) Code_Link_Bind(g_CompiledCodeInfo);
  GC_SetCreationGeneration(0);
  return ok;
}

bool PrepareGame() {
  g_DebugConsole->Output("Script_Prepare() \n");
  if (Script_Prepare()) return true;
  g_DebugConsole->Output("Failed to compile the scripts.\n");
  return false;
}

void RunnerFreeGame() {
  Script_Free();
  Code_FreeTable();
  QZ_FREE(g_CompiledCodeInfo);
  g_CompiledCodeInfo = nullptr;
  Code_Link_Reset();
}
