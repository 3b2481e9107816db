// Loading the game data and binding the compiled code.
#include "Files/Room/Draw/Room_CameraRegion.h"
#include "Files/Runner/Runner_Load.h"

#include <cstring>
#include <string>
#include <vector>

#include "Files/Background/Background_Main.h"
#include "Files/Base/Common_TimingBars.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Font/Font_Main.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_Generation.h"
#include "Files/IO/IO_File.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/GC/GCObjectContainer.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Path/Path_Main.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_Prepare.h"
#include "Files/Room/Room_State.h"
#include "Files/Run/Frame/Run_StartState.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Runner_Chunks.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Runner/Core/Runner_Error.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Runner_GeneralInfoLoad.h"
#include "Files/Runner/Runner_Language.h"
#include "Files/Runner/Core/Runner_Message.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Graphics/Graphics_EmbeddedImage.h"
#include "Files/Graphics/Graphics_TextureGroup.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Shader/EffectsManager.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/Support/Formats/IniFile.h"
#include "Files/Support/Formats/IniFile_Options.h"
#include "Files/Tags/TagManager.h"
#include "Files/TimeLine/TimeLine_Main.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Global.h"
#include "Linux/Linux_InputDialogs.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr int32_t kHeaderGeneration = 800;
constexpr int32_t kOldHeaderGeneration = 700;

// The global object (with a slot count covering every variable id the link
// record fixes) holding the root container, both in the oldest generation.
void MakeGlobalObject() {
  const int slots = g_GlobalCount > g_InstanceSlotCount ? g_GlobalCount : g_InstanceSlotCount;
  GlobalObject_Create(static_cast<uint32_t>(slots), GC_IsEnabled());
  if (GC_IsEnabled()) GC_StartThread();
}

// The tables the full load fills, emptied in this order: sprites,
// backgrounds, asset tags, paths, scripts, fonts, time lines, objects,
// rooms. Tables whose module is not built yet have nothing to empty.
void EmptyAssetTables() {
  EffectsManager_Free();
  Sprite_FreeAll();
  Background_Clear();
  TagManager_Clear();
  Path_FreeAll();
  Script_Init();
  Font_Init();
  TimeLine_Init();
  // Rooms first: their definitions may name the objects.
  Room_InitGlobals();
  // The frame drawer's globals go back with the room table: a game loaded
  // after another starts with the default GUI and port scale.
  Room_ResetDrawGlobals();
  CameraManager_Reset();
  Camera_InitDefault();
  Object_Init();
  Chunks_Reset();
  Language_Free();
  Options_SetDefaults();
}

void RefuseWalk(EChunkWalk walk, size_t length) {
  if (walk == CHUNK_WALK_BAD_CONTAINER) {
    GameFile_Refuse("the container length does not match the file length %zu - 8", length);
  } else if (walk == CHUNK_WALK_TRUNCATED) {
    GameFile_Refuse("a chunk runs past the end of the file");
  }
}

// --- the pre-scan ---

bool PreScanChunk(const CGameChunk& chunk, void*) {
  switch (chunk.id) {
    case ChunkId("GEN7"):
    case ChunkId("GEN8"):
    case ChunkId("GENL"):
      g_TraceConsole->Output("Get Header Information\n");
      GeneralInfo_PreScan(chunk.payload, chunk.length, chunk.id == ChunkId("GEN8") ? kHeaderGeneration : kOldHeaderGeneration);
      break;
    case ChunkId("CODE"): {
      g_TraceConsole->Output("Code_Load()\n");
      if (g_CompiledCodeFlag) break;
      CEntryList list;
      if (!GameFile_OpenEntryList(&list, chunk.payload, chunk.length, "the code table runs past its chunk")) break;
      const CCodeChunk code{g_pGameFile, g_GameFileLength, list.words, static_cast<int32_t>(list.count),
                            g_GeneralInfo.version >= 15};
      Code_SetChunk(&code);
      break;
    }
    case ChunkId("STRG"):
      g_TraceConsole->Output("ID_STRG\n");
      if (!GameFile_SetStringTable(chunk.payload, chunk.length)) GameFile_Refuse("the string table runs past its chunk");
      break;
    case ChunkId("VARI"):
      g_TraceConsole->Output("VARI_Load()\n");
      VARI_Load(chunk.payload, chunk.length, g_pGameFile, g_GameFileLength);
      break;
    default:
      break;
  }
  return true;
}

// --- the full load ---

struct CLoadResult {
  bool ok = true;
};

bool LoadChunk(const CGameChunk& chunk, void* context) {
  auto* result = static_cast<CLoadResult*>(context);
  g_TraceConsole->Output("Process Chunk: %s   %d  (%4.2fMB)\n", chunk.tag, static_cast<int>(chunk.length),
                         static_cast<double>(static_cast<float>(chunk.length) / 1048576.0f));
  const CChunkHandler* handler = Chunk_FindHandler(chunk.id);
  if (!handler) {
    g_DebugConsole->Output("unknown Chunk %s:%d\n", chunk.tag, static_cast<int>(chunk.id));
    result->ok = false;
    return true;
  }
  switch (handler->action) {
    case CHUNK_READ_OLD_HEADER:
      g_GeneralInfo.headerGeneration = kOldHeaderGeneration;
      break;
    case CHUNK_READ_WITH_AUDIO:
      if (!Option_IsSet(OPTION_AUDIO_AVAILABLE)) return true;
      break;
    case CHUNK_IGNORE:
      return true;
    case CHUNK_IGNORE_NINE_SLICE:
      g_DebugConsole->Output("Nine-slice resource type not handled yet\n");
      return true;
    case CHUNK_READ:
      if (chunk.id == ChunkId("GEN8")) g_GeneralInfo.headerGeneration = kHeaderGeneration;
      break;
  }
  if (handler->reader) handler->reader(chunk.payload, chunk.length, g_pGameFile, g_GameFileLength);
  return true;
}

// --- options.ini and the debug-information file ---

// options.ini beside the game, kept for the run: its virtual buttons, the
// file locations, then its start-up options.
void ReadOptionsFile(const std::string& gameFile) {
  size_t separator = gameFile.rfind('/');
  if (separator == std::string::npos) separator = gameFile.rfind('\\');
  IniFile* ini = nullptr;
  if (separator != std::string::npos) {
    const std::string path = gameFile.substr(0, separator) + "/options.ini";
    g_TraceConsole->Output("Checking if INIFile exists at %s\n", path.c_str());
    if (FileExists(path.c_str())) {
      g_TraceConsole->Output("INIFile %s Exists, loading....\n", path.c_str());
      ini = new IniFile(path.c_str(), true);
      Options_SetIni(ini);
      IO_LoadVirtualButtons(*ini);
    }
  }
  File_InitLocations();
  if (!ini) return;
  Options_ReadIni(*ini);
  g_DebugOverlayFlags = static_cast<uint32_t>(g_CommandLine.debugFlags);  // its Debug key is "-debug"
}

void ReadDebugInfo(const std::string& gameFile) {
  const size_t dot = gameFile.rfind('.');
  const size_t slash = gameFile.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return;
  DebugInfo_Load((gameFile.substr(0, dot) + ".qzdebug").c_str());
}

bool IsForm(const uint8_t* image, size_t length) {
  return length >= 4 && (std::memcmp(image, "FORM", 4) == 0 || std::memcmp(image, "MROF", 4) == 0);
}

// The open-file dialog over every file; "" when it was cancelled (or the
// name does not fit the dialog's 2,048 characters).
std::string AskForGameFile() {
  constexpr size_t kNameCapacity = 2048;
  CInputDialogRequest request(INPUT_DIALOG_OPEN_FILE, "", "", "");
  request.filters.push_back({"All Files (*.*)", "*"});
  const CInputDialogAnswer answer = InputDialogs_Get()->Ask(request);
  return answer.confirmed && answer.text.size() < kNameCapacity ? answer.text : std::string();
}

[[noreturn]] void UnableToFind(const char* path) {
  char text[1024];
  std::snprintf(text, sizeof text, "Unable to find game!!: %s", path ? path : "");
  ShowMessage(text);
  Runner_Exit(1);
}

}  // namespace

void Runner_TakeLinkRecord() {
  QZ_FREE(g_CompiledCodeInfo);
  g_CompiledCodeInfo = static_cast<CompiledCodeInfo*>(QZ_ALLOC(sizeof(CompiledCodeInfo)));
  GetCompiledCodeInfo(g_CompiledCodeInfo);
  // A program that lists no code (quillory-vm) runs the data file's bytecode.
  g_CompiledCodeFlag = g_CompiledCodeInfo->compiledFunctionCount > 0;
}

void RunnerLoadGame() {
  const char* given = GetGameFilePath();
  g_TraceConsole->Output("RunnerLoadGame: %s\n", given ? given : "(null)");
  Runner_TakeLinkRecord();
  uint8_t* image = nullptr;
  size_t length = 0;
  std::string path;
  if (g_CompiledCodeInfo->embeddedData && g_CompiledCodeInfo->embeddedDataSize > 0) {
    // A game linked into the program: a copy, since loading patches it.
    path = GetExecutablePath();
    length = static_cast<size_t>(g_CompiledCodeInfo->embeddedDataSize);
    image = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(length));
    std::memcpy(image, g_CompiledCodeInfo->embeddedData, length);
  } else if (given) {
    path = given;
    Variable_InitWorkingDirectory(path.c_str());
    if (!FileExists(path.c_str())) {
      char* name = Filename_Name(path.c_str());
      path = std::string(GetSavePrePend()) + name;
      MemoryManager_Free(name);
      g_TraceConsole->Output("not in bundle\n");
    }
  } else {
    // No file: the person chooses one, unless nobody can be asked.
    if (g_Headless) Runner_Exit(1);
    path = AskForGameFile();
    if (path.empty()) Runner_Exit(1);
    Variable_InitWorkingDirectory(path.c_str());
  }
  g_TraceConsole->Output("RunnerLoadGame() - %s\n", path.c_str());
  SetGameFilePath(path.c_str());
  g_TraceConsole->Output("RunnerLoadGame: %s\n", path.c_str());
  ReadOptionsFile(path);
  ReadDebugInfo(path);
  g_TraceConsole->Output("Reading File %s\n", path.c_str());
  if (!image) {
    image = File_ReadWhole(path.c_str(), &length);
    if (image) {
      g_TraceConsole->Output("Loaded File %s(%d)\n", path.c_str(), static_cast<int>(length));
    } else {
      g_OutputConsole->Output("FAILED to load File %s\n", path.c_str());
    }
  }
  if (!image) UnableToFind(path.c_str());
  GameFile_SetImage(image, length, true);
  if (IsForm(image, length)) g_TraceConsole->Output("IFF wad found\n");
}

void PreScanGameData(uint8_t* image, size_t length) {
  if (image != g_pGameFile) GameFile_SetImage(image, length, false);
  RefuseWalk(GameFile_WalkChunks(image, length, PreScanChunk, nullptr), length);
  SetSaveAreaRoaming((g_GeneralInfo.infoFlags & INFO_ROAMING_SAVES) != 0);
  SetSaveAreaGameName(g_GeneralInfo.gameName);
}

bool LoadGameData() {
  g_TraceConsole->Output("LoadGameData()\n");
  if (!g_pGameFile) return false;
  return ProcessChunks(g_pGameFile, g_GameFileLength);
}

bool ProcessChunks(uint8_t* image, size_t length) {
  if (!image) return false;
  if (image != g_pGameFile) GameFile_SetImage(image, length, false);
  g_TraceConsole->Output("initialise everything!\n");
  EmptyAssetTables();
  if (g_CompiledCodeFlag) Code_Link_Prepare(g_CompiledCodeInfo);
  MakeGlobalObject();
  CLoadResult result;
  RefuseWalk(GameFile_WalkChunks(image, length, LoadChunk, &result), length);
  // Script-object mode's "resource" struct: every asset table's names.
  if (g_ScriptObjectMode) JS_InitResourceObject();
  if (g_CompiledCodeFlag) Code_Link_Bind(g_CompiledCodeInfo);
  GC_SetCreationGeneration(0);
  if (GameFile_IsRefused()) g_DebugConsole->Output("The game data file is malformed: %s\n", GameFile_GetRefusal());
  return result.ok && !GameFile_IsRefused();
}

namespace {

// One preparation step: its announcement (if it has one), the step, and
// what a failure shows.
bool Prepare(const char* announcement, bool (*step)(), const char* failure) {
  if (announcement) g_TraceConsole->Output("%s", announcement);
  if (step()) return true;
  ShowMessage(failure);
  return false;
}

}  // namespace

bool PrepareGame() {
  Audio_Init();
  Run_InitState();
  return Prepare("Extension_Prepare() \n", Extension_Prepare, "Failed to prepare extension packages.") &&
         Prepare("Code_Constant_Prepare() \n", Code_Constant_Prepare, "Failed to define the constants.") &&
         Prepare("Script_Prepare() \n", Script_Prepare, "Failed to compile the scripts.") &&
         Prepare("TimeLine_Prepare() \n", TimeLine_Prepare, "Failed to compile the actions in the time lines.") &&
         Prepare("Object_Prepare() \n", Object_Prepare, "Failed to compile the actions in the objects.") &&
         Prepare("Room_Prepare() \n", Room_Prepare, "Failed to compile the actions in the objects.") &&
         Prepare(nullptr, Sequence_Prepare, "Failed to prepare Sequences") &&
         [] {
           Audio_InitWaves();
           // The defaults every run and restart returns to.
           g_TraceConsole->Output("InitGraphics() \n");
           GR_State_PushState();
           g_TraceConsole->Output("Finished PrepareGame() \n");
           return true;
         }();
}

namespace {
std::vector<void (*)()> s_gameEndHooks;
}  // namespace

void Runner_AddGameEndHook(void (*end)()) {
  for (void (*added)() : s_gameEndHooks)
    if (added == end) return;
  s_gameEndHooks.push_back(end);
}

void RunnerFreeGame() {
  // The hooks are taken first: a hook may load nothing, but a game started
  // after this one adds its own again.
  std::vector<void (*)()> hooks;
  hooks.swap(s_gameEndHooks);
  for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook) (*hook)();
  JS_ResetGlobals();  // the standard objects go with the game's collector
  // Records that point into the file go with it.
  Room_FreeAll();
  Sequence_Shutdown();  // sequences and curves leave their tables; the collector frees them
  TagManager_Clear();
  Layer_FreeRunState();
  CameraManager_Reset();
  SpriteTable_Free();
  Background_FreeAll();
  Font_Shutdown();
  EffectsManager_Free();
  Shader_FreeAll();
  TextureGroup_FreeAll();
  ObjectLists_Free();
  ObjectTable_Free();
  EmbeddedImage_FreeAll();
  Particle_ForgetShapeSprites();  // entries of the embedded images' pages
  Path_FreeAll();
  TimeLine_Shutdown();
  Script_Free();
  Code_FreeTable();
  Code_SetChunk(nullptr);
  QZ_FREE(g_CompiledCodeInfo);
  g_CompiledCodeInfo = nullptr;
  Code_Link_Reset();
  Chunks_Reset();
  Language_Free();
  GeneralInfo_Reset();
  DebugInfo_Free();
  GameFile_Free();
}

void Runner_UnloadGame() {
  RunnerFreeGame();
  // The game's structs go while their member names still mean what they
  // meant: a struct's "dispose" is looked up by name as it is freed.
  GC_FreeAll();
  Function_Free();
  Variable_BuiltIn_Free();
  Code_Variable_FreeAll();
  Options_SetDefaults();
  GC_FreeAll();  // what the tables held to the last
  // What the game fixed goes with it, so that another can be loaded: the
  // instances' shared prototype was in the root container just freed.
  Instance_ResetPrototype();
  File_ForgetLocations();
}
