#include "GameHarness/GameHarness.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "Common/CaptureConsole.h"
#include "Common/ErrorText.h"
#include "Files/Base/Random.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/IO/IO_Events.h"
#include "Files/IO/IO_Main.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_State.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Runner_InProcess.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Runner/Runner_TestSwitches.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Linux/Linux_RecordingDevice.h"

namespace {

CaptureConsole s_output;
CRecordingDevice* s_device = nullptr;
// Each frame's calls are dropped at its present: kept over a whole test
// process, they and their vertex copies grew with every frame run. A test
// that reads the calls keeps them for its own frames (keepHistory).
IGPUDevice* MakeDevice(void*) {
  s_device = new CRecordingDevice;
  s_device->keepHistory = false;
  return s_device;
}
bool s_started = false;
CNullDisplayWindow s_window;

// What ends the process in a real run ends the test's call here.
struct CRunnerExit : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void ThrowOnExit(int code) { throw CRunnerExit("the runner exited with code " + std::to_string(code)); }


// The recorded builtins' own functions, by name; those stood in for.
std::map<std::string, BuiltinFunction> s_recorded;
std::map<std::string, BuiltinFunction> s_replaced;

void RecordingBuiltin(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  const std::string name = g_CurrentBuiltin ? g_CurrentBuiltin->name : "?";
  std::string call = name + "(";
  for (int i = 0; i < argc; ++i) call += (i ? ", " : "") + Game_Text(args[i]);
  s_recorded.at(name)(result, self, other, argc, args);
  CGameHarness::Game().LogCall(call + ") = " + Game_Text(result));
}

// A name's id as the running game has it: the compiled code's, a built-in's,
// or a run-time member's made now (the loader's list is closed once loaded).
int VariableId(const char* name) { return Code_Variable_GetId(nullptr, name); }

// The report of a run-time error: its long message with the call stack.
std::string Report(const QZVRSException& e) {
  const RValue& value = e.Value();
  if (RValue_Kind(&value) != RVK_OBJECT || !value.obj) return e.Message();
  RValue text = RValue_MakeUnset();
  if (!JS_LookupProperty(value.obj, &text, "longMessage") || !RValue_IsString(&text)) return e.Message();
  const char* chars = RValue_GetCString(&text);
  std::string report = chars ? chars : e.Message();
  return report;
}

// The process would end at a runner exit; the harness's game goes on, so
// the aborting state that came before it (later errors not shown, the end
// of the run pending) ends there, or every later test would inherit it.
void ForgetTheExit() {
  Error_ResetState();
  if (g_PendingRoom == ROOM_PENDING_ABORT) g_PendingRoom = ROOM_PENDING_NONE;
}

// Runs a piece of the game; a script exception or an exit fails the test.
template <typename Work>
void Guarded(const char* what, Work&& work) {
  try {
    work();
  } catch (const QZVRSException& e) {
    ADD_FAILURE() << what << ": run-time error\n" << Report(e) << "\n--- output ---\n" << s_output.text;
  } catch (const CRunnerExit& e) {
    ForgetTheExit();
    ADD_FAILURE() << what << ": " << e.what() << "\n--- output ---\n" << s_output.text;
  }
}

// Ends the game when the binary's tests are done, freeing what it made.
class CGameEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    if (!s_started) return;
    Runner_EndInProcess();
    Run_ResetLoopHooks();
    s_started = false;
  }
};

}  // namespace


std::vector<CGameMade> Game_Made(const std::vector<std::string>& calls) {
  std::vector<CGameMade> made;
  for (const std::string& call : calls) {
    CGameMade m{};
    double depth = 0;
    if (std::sscanf(call.c_str(), "instance_create_depth(%lf, %lf, %lf, %d) = %lf", &m.x, &m.y, &depth, &m.object,
                    &m.id) == 5 &&
        m.object != objShadow)
      made.push_back(m);
  }
  return made;
}

CGameHarness& CGameHarness::Game() {
  static CGameHarness* game = new CGameHarness();
  return *game;
}

CGameHarness::CGameHarness() {
  ::testing::AddGlobalTestEnvironment(new CGameEnvironment);
  Console_SetDebug(&s_output);
  Console_SetOutput(&s_output);
  Error_SetOutputConsole(&s_output);
  Runner_SetExitFunction(ThrowOnExit);
  // Frames unpaced on a clock of whole frames; sound to the dummy device,
  // mixed on that clock after each frame.
  Runner_RunUnpaced();
  // The development data's hot-reload client polls its server: a port
  // nothing listens on, never a development server someone runs here.
  setenv("QUILLORY_TESSLET_SERVER", "http://127.0.0.1:1", 0);
  Guarded("starting the game", [] { s_started = Runner_StartInProcess(QZ_DATA_FILE, MakeDevice); });
  if (!s_started) ADD_FAILURE() << QZ_DATA_FILE << ": the game did not start\n" << s_output.text;
  // The run's first fold of the input starts the message tables afresh from
  // the step's, dropping what arrived before it: made here, before any test
  // taps a key, the first test's first frame sees its keys and buttons as
  // every later frame does, whichever test runs first.
  IO_SyncMessageState();
  GR_D3D_SetDisplayWindow(&s_window);
  SetWindowSize(Window_GetWidth(), Window_GetHeight());
  // The window size the start asked for resets the device some frames on,
  // which frees every surface: stepped through here, so that no test's
  // first frames lose the surfaces its rooms made.
  while (GR_D3D_GetDisplayCountdown() > 0) GR_D3D_StepDisplayChange();
}

void CGameHarness::SetWindowSize(int32_t width, int32_t height) {
  s_window.width = width;
  s_window.height = height;
  Window_SetWindowSize(width, height);
}

void CGameHarness::SetDisplaySize(int32_t width, int32_t height) {
  s_window.screenWidth = width;
  s_window.screenHeight = height;
  s_window.displays[0] = {0, 0, width, height};
  GR_D3D_SetDisplaySize(width, height);
}

CNullDisplayWindow& CGameHarness::Window() { return s_window; }

void CGameHarness::TapKey(int32_t key) {
  IO_OnKeyDown(key, 0, false);
  IO_OnKeyUp(key);
}
void CGameHarness::HoldKey(int32_t key) { IO_OnKeyDown(key, 0, false); }
void CGameHarness::ReleaseKey(int32_t key) { IO_OnKeyUp(key); }
void CGameHarness::MoveMouse(int32_t x, int32_t y) { IO_OnMouseMove(x, y); }
void CGameHarness::HoldButton(int32_t button, int32_t x, int32_t y) { IO_OnMouseButtonDown(button, x, y); }
void CGameHarness::ReleaseButton(int32_t button, int32_t x, int32_t y) { IO_OnMouseButtonUp(button, x, y); }
void CGameHarness::Click(int32_t button, int32_t x, int32_t y) {
  IO_OnMouseButtonDown(button, x, y);
  IO_OnMouseButtonUp(button, x, y);
}

void CGameHarness::EnterRoom(int32_t room) {
  Guarded("entering a room", [room] { SwitchRoom(room); });
}

void CGameHarness::EnterBareRoom(int32_t room) {
  EnterRoom(room);
  for (int32_t screen : {objMainMenu, objIntro, objGameOver, objLeaderboards}) Call("instance_destroy", {screen});
}

void CGameHarness::Seed(uint32_t seed) { Random_SetSeed(seed); }

void CGameHarness::CollectGarbage() {
  Guarded("a collection", [] { GC_Collect(4); });
}

CLocal CGameHarness::Call(const char* name, std::initializer_list<CGameArg> args) {
  CLocal result;
  Guarded(name, [&] { result = Game_CallByName(name, args); });
  return result;
}

std::string CGameHarness::CallForError(const char* name, std::initializer_list<CGameArg> args) {
  const std::string error = Test_ErrorText([&] { Game_CallByName(name, args); });
  if (error.empty()) ADD_FAILURE() << name << " ran without a run-time error";
  return error;
}

CLocal CGameHarness::CallMethod(const RValue& holder, const char* method, std::initializer_list<CGameArg> args) {
  const CLocal callee = Get(holder, method);
  CLocal result;
  std::vector<RValue*> pointers;
  for (const CGameArg& a : args) pointers.push_back(a.get());
  QZObjectBase* self = RValue_Kind(&holder) == RVK_OBJECT && holder.obj ? holder.obj : g_GlobalObject;
  Guarded(method, [&] {
    Method_Call(self, g_GlobalObject, result.get(), static_cast<int>(pointers.size()), callee.get(),
                pointers.empty() ? nullptr : pointers.data());
  });
  return result;
}

CLocal CGameHarness::New(const char* constructor, std::initializer_list<CGameArg> args) {
  static CBuiltinRef newObject("@@NewVRSObject@@");
  const CLocal callee = Global(constructor);
  CLocal result;
  std::vector<RValue*> pointers{Guard_ArgPointer(callee.get())};
  for (const CGameArg& a : args) pointers.push_back(a.get());
  Guarded(constructor, [&] {
    newObject.Call(g_GlobalObject, g_GlobalObject, result.get(), static_cast<int>(pointers.size()), pointers.data());
  });
  return result;
}

void CGameHarness::RunFrames(int count) {
  for (int i = 0; i < count && g_PendingRoom != ROOM_PENDING_END_GAME; ++i) {
    Guarded("a frame", [] { Run_Frame(); });
    Runner_AdvanceFrameClock();
  }
}

std::string CGameHarness::RunFrameForError() {
  const size_t before = s_output.text.size();
  std::string report;
  try {
    Run_Frame();
  } catch (const QZVRSException& e) {
    report = Report(e);
  } catch (const CRunnerExit&) {
    report = s_output.text.substr(before);  // what the runner reported before it ended
    ForgetTheExit();
  }
  Runner_AdvanceFrameClock();
  if (report.empty()) ADD_FAILURE() << "the frame ran without a run-time error";
  return report;
}

int64_t CGameHarness::Clock() const { return Runner_TestClock(); }

namespace {
int64_t s_pinnedTime = 0;
bool s_pinned = false;
RunLoopHooks s_unpinnedHooks;
int64_t PinnedNow() { return s_pinnedTime; }
}  // namespace

void CGameHarness::PinClock(int64_t microseconds) {
  if (!s_pinned) s_unpinnedHooks = Run_GetLoopHooks();
  s_pinned = true;
  s_pinnedTime = microseconds;
  RunLoopHooks hooks = s_unpinnedHooks;
  hooks.now = PinnedNow;
  Run_SetLoopHooks(hooks);
}

void CGameHarness::UnpinClock() {
  if (!s_pinned) return;
  s_pinned = false;
  Run_SetLoopHooks(s_unpinnedHooks);
}

CRecordingDevice& CGameHarness::Device() { return *s_device; }

CLocal CGameHarness::Get(const RValue& holder, const char* variable) {
  if (const int id = VariableId(variable); Game_IsGlobalBuiltin(id)) return Game_GetOn(g_GlobalObject, {variable, id});
  CLocal value;
  RValue_SetUndefined(value.get());
  Guarded(variable, [&] { Variable_ReadFromValue(&holder, VariableId(variable), ARRAY_INDEX_NONE, value.get()); });
  return value;
}

void CGameHarness::Set(const RValue& holder, const char* variable, const CGameArg& value) {
  Guarded(variable, [&] {
    if (const int id = VariableId(variable); Game_IsGlobalBuiltin(id)) return Game_SetOn(g_GlobalObject, {variable, id}, value);
    if (RValue_Kind(&holder) == RVK_OBJECT) {
      GCRootScope root(holder.obj);
      Variable_SetOnObject(holder.obj, VariableId(variable), ARRAY_INDEX_NONE, value.get());
    } else {
      Variable_SetOnValueOrError(&holder, VariableId(variable), ARRAY_INDEX_NONE, value.get());
    }
  });
}

CLocal CGameHarness::Global(const char* variable) {
  CLocal global;
  RValue_SetObject(global.get(), g_GlobalObject);
  return Get(global, variable);
}

std::vector<CLocal> CGameHarness::Instances(int32_t object) {
  static const VariableNameRecord id = {"id", Variable_BuiltIn_Find("id")};
  std::vector<CLocal> found;
  CLocal result;
  Guarded("instances", [&] {
    CCompiledFrame frame("GameHarness", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
    for (CWith with(frame, object); with.Pass();) found.push_back(Game_GetOn(frame.Self(), id));
  });
  return found;
}

const std::string& CGameHarness::Output() const { return s_output.text; }
void CGameHarness::ClearOutput() { s_output.text.clear(); }

void CGameHarness::RecordCalls(std::initializer_list<const char*> builtins) {
  for (const char* name : builtins) {
    if (s_recorded.count(name)) continue;
    for (int i = 0; i < g_BuiltinFunctions.count; ++i) {
      BuiltinFunctionRecord& record = g_BuiltinFunctions.records[i];
      if (std::string(record.name) != name) continue;
      s_recorded[name] = record.function;
      record.function = RecordingBuiltin;
    }
  }
}

void CGameHarness::StopRecording() {
  for (int i = 0; i < g_BuiltinFunctions.count; ++i) {
    BuiltinFunctionRecord& record = g_BuiltinFunctions.records[i];
    auto found = s_recorded.find(record.name);
    if (found != s_recorded.end() && record.function == RecordingBuiltin) record.function = found->second;
  }
  s_recorded.clear();
  for (int i = 0; i < g_BuiltinFunctions.count; ++i) {
    BuiltinFunctionRecord& record = g_BuiltinFunctions.records[i];
    if (auto found = s_replaced.find(record.name); found != s_replaced.end()) record.function = found->second;
  }
  s_replaced.clear();
}

void CGameHarness::Replace(const char* builtin, BuiltinFunction standIn) {
  for (int i = 0; i < g_BuiltinFunctions.count; ++i) {
    BuiltinFunctionRecord& record = g_BuiltinFunctions.records[i];
    if (std::string(record.name) != builtin) continue;
    s_replaced.emplace(builtin, record.function);
    record.function = standIn;
  }
}

void GameTest::SetUp() {
  // What the game's start gives and an earlier test may have changed: no
  // aborting state, no key or button held, the pointer at the window's
  // corner (where it would hover whatever an earlier test pointed at), no
  // score (which the HUD would count up with its ticks).
  ForgetTheExit();
  // A window change an earlier test asked for (window_set_size) resets the
  // device some frames on, freeing the surfaces: not in this test's frames.
  while (GR_D3D_GetDisplayCountdown() > 0) GR_D3D_StepDisplayChange();
  IO_Clear();
  IO_OnMouseMove(0, 0);
  g_Score = 0;
  // The game's controllers made again as its start makes them (obj_init),
  // in no sound: the level's music voices and timer, the HUD's shown score
  // and the camera's effects start afresh.
  game.Call("audio_stop_all");
  for (int32_t controller : {objRecipeHud, objLevel, objCamera}) {
    game.Call("instance_destroy", {controller});
    game.Call("instance_create_depth", {0, 0, 0, controller});
  }
  // Debug text an earlier test's last step queued would be drawn in this
  // test's first frame.
  for (const CLocal& display : game.Instances(objDebugTextDisplay)) {
    game.Call("array_resize", {game.Get(display, "lines"), 0});
    game.Call("ds_map_clear", {game.Get(display, "instanceLines")});
  }
  game.ClearOutput();
  game.ClearCalls();
}

void GameTest::TearDown() {
  game.StopRecording();
  game.UnpinClock();
  game.Call("instance_destroy", {objRun});
  // A level build asked for by a room start belongs to that test's level.
  static const VariableNameRecord alarm = {"alarm", Variable_BuiltIn_Find("alarm")};
  CLocal result;
  CCompiledFrame frame("GameHarness", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
  for (CWith with(frame, objLevel); with.Pass();) Game_SetElementOn(frame.Self(), alarm, 0, -1);
}

CLocal Game_MakePlayer(double x, double y) {
  CGameHarness& game = CGameHarness::Game();
  if (!Game_True(game.Call("instance_exists", {objRun}))) game.Call("instance_create_depth", {0, 0, 0, objRun});
  if (!Game_True(game.Call("instance_exists", {objLevel}))) game.Call("instance_create_depth", {0, 0, 0, objLevel});
  // A controller that never ran a level has no time left: the player
  // would die at its first end step.
  const CLocal level = Game_Real(objLevel);
  if (Game_ToReal(game.Get(level, "timerSeconds")) <= 0) {
    game.Set(level, "started", true);
    game.Set(level, "maxTimerSeconds", 90);
    game.Set(level, "timerSeconds", 90);
  }
  const CLocal player = game.Call("instance_create_layer", {x, y, "Instances", objPlayer});
  game.Set(player, "x", x);
  game.Set(player, "xprevious", x);
  game.Set(player, "controlsActive", true);
  return player;
}

void Game_Carry(int32_t type, int units) {
  CGameHarness& game = CGameHarness::Game();
  game.Call("instance_destroy", {type});
  const CLocal player = Game_Real(objPlayer);
  for (int i = 0; i < units; ++i) {
    const CLocal ingredient =
        game.Call("instance_create_depth", {game.Get(player, "x"), game.Get(player, "y"), 0, type});
    game.Set(ingredient, "collected", true);
  }
}

void GameTest::StartRun(double level) {
  game.Call("instance_destroy", {objRun});
  const CLocal run = game.Call("instance_create_depth", {0, 0, 0, objRun});
  game.Set(run, "level", level);
}
