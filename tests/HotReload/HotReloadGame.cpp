#include "HotReload/HotReloadGame.h"

#include <cstdlib>
#include <fstream>

#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Code/Code_Method.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Runner/Runner_InProcess.h"
#include "Files/Runner/Runner_TestSwitches.h"
#include "Linux/Linux_Paths.h"
#include "Linux/Linux_RecordingDevice.h"
#include "extensions/interpreter/core/Core_Startup.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "tools/pack/Pack.h"

// The tests' own script: a game script the init reply may name.
QZ_SCRIPT(vrs_Script_scrGreet);
RValue* vrs_Script_scrGreet(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  RValue_SetReal(result, 7);
  return result;
}

namespace {
struct CExitRequested {
  int code;
};

// The description of the game: its scripts and top-level code are the
// listing's entries, by their code indices.
std::string GameJson() {
  CompiledCodeInfo info{};
  Code_Listing_Fill(&info);
  std::string scripts, globals;
  for (int i = 0; i < info.compiledFunctionCount; ++i) {
    const std::string name = info.codeTable[i].name;
    if (name.rfind("vrs_Script_", 0) == 0)
      scripts += (scripts.empty() ? "" : ", ") + std::string(R"({"name": ")") + name + R"(", "code": )" +
                 std::to_string(i) + "}";
    if (name.rfind("vrs_GlobalScript_", 0) == 0) globals += (globals.empty() ? "" : ", ") + std::to_string(i);
  }
  return std::string(R"({"chunks": [
    {"tag": "GEN8", "version": 15, "name": "HotReload", "rooms": [0, 1, 2], "fps": 30, "width": 64, "height": 48},
    {"tag": "OPTN"}, {"tag": "LANG"},
    {"tag": "SPRT", "sprites": [{"name": "sprTarget", "width": 4, "height": 4, "frames": []}]},
    {"tag": "SCPT", "scripts": [)") + scripts + R"(]},
    {"tag": "GLOB", "codes": [)" + globals + R"(]},
    {"tag": "ROOM", "rooms": [{"name": "rmStart"}, {"name": "rmLevel"}, {"name": "rmBlank"}]},
    {"tag": "STRG"}]})";
}

class CGameEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    Runner_EndInProcess();
    std::system(("rm -rf '" + m_folder + "'").c_str());
  }
  std::string m_folder;
};

CGameEnvironment* s_environment = nullptr;
}  // namespace

CHotReloadGame& CHotReloadGame::Get() {
  static CHotReloadGame* game = [] {
    auto* g = new CHotReloadGame();
    s_environment = new CGameEnvironment();
    ::testing::AddGlobalTestEnvironment(s_environment);
    char folder[] = "/tmp/quillory-hotreload-XXXXXX";
    if (!mkdtemp(folder)) ADD_FAILURE() << "no temporary folder";
    s_environment->m_folder = folder;
    g->saveArea = std::string(folder) + "/save/";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Console_SetDebug(&g->output);
    Console_SetOutput(&g->output);
    Error_SetOutputConsole(&g->output);
    Runner_SetExitFunction([](int code) { throw CExitRequested{code}; });
    Runner_RunUnpaced();
    std::vector<uint8_t> file;
    std::string error;
    if (!Pack_BuildFromJson(GameJson(), &file, &error)) ADD_FAILURE() << error;
    const std::string path = std::string(folder) + "/data.win";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
    SetSavePrePend(g->saveArea.c_str());
    Directory_Create(g->saveArea.c_str());
    if (!Runner_StartInProcess(path.c_str(), [](void*) -> IGPUDevice* { return new CRecordingDevice; }))
      ADD_FAILURE() << "the game did not start:\n" << g->output.text;
    return g;
  }();
  return *game;
}

void HotReloadTest::SetUp() {
  CHotReloadGame::Get();
  s_lines.clear();
  s_firstStamp.clear();
  s_hookCalls.clear();
  vrs_GlobalScript_Tesslet();
  ScopedRValue sink;
  RValue_SetUndefined(sink.value());
  Method_Create(sink.value(), RecordLine, nullptr);
  tess_global_set("tess_log_script", *sink.value());
}

void HotReloadTest::TearDown() {
  Tess_Shutdown();
  g_PendingRoom = ROOM_PENDING_NONE;
}

RValue* HotReloadTest::RecordLine(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  const std::string message = argc > 0 ? Tess_ValueText(*args[0]) : "";
  const size_t end = message.find("] ");
  const bool stamped = message.rfind("[tess][", 0) == 0 && end != std::string::npos;
  if (stamped && s_firstStamp.empty()) s_firstStamp = message.substr(7, end - 7);
  s_lines.push_back((argc > 1 ? Tess_ValueText(*args[1]) : "undefined") + "|" +
                    (stamped ? message.substr(end + 2) : "unstamped " + message));
  RValue_SetUndefined(result);
  return result;
}

std::string HotReload_ExceptionText(const QZVRSException& e) { return Tess_ExceptionText(e); }

CTessValue HotReloadTest::Call(const char* builtin, std::initializer_list<RValue> args) {
  return Tess_CallBuiltin(builtin, args);
}

double HotReloadTest::EventMap(double id, double status, const char* result) {
  CTessValue map = Call("ds_map_create", {});
  Call("ds_map_set", {map.Get(), Text("id").Get(), Real(id)});
  Call("ds_map_set", {map.Get(), Text("status").Get(), Real(status)});
  if (result) Call("ds_map_set", {map.Get(), Text("result").Get(), Text(result).Get()});
  return map.Get().real;
}

int32_t HotReloadTest::LiveStructures() {
  int32_t live = 0;
  for (int32_t i = 0; i < g_DSMaps.count; ++i) live += g_DSMaps.slots[i] != nullptr;
  for (int32_t i = 0; i < g_DSLists.count; ++i) live += g_DSLists.slots[i] != nullptr;
  return live;
}

RValue* HotReloadTest::RecordCall(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  std::string line;
  for (int i = 0; i < argc; ++i) line += (i ? "|" : "") + Tess_ValueText(*args[i]);
  s_hookCalls.push_back(line);
  RValue_SetUndefined(result);
  return result;
}

CTessValue HotReloadTest::RecordingHook() {
  ScopedRValue hook;
  RValue_SetUndefined(hook.value());
  Method_Create(hook.value(), RecordCall, nullptr);
  return CTessValue(*hook.value());
}
