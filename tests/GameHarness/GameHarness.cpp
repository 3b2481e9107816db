#include "GameHarness/GameHarness.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "Common/CaptureConsole.h"
#include "Files/Base/Random.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Run/Run_Loop.h"
#include "Files/Run/Run_Room.h"
#include "Files/Runner/Runner_Error.h"
#include "Files/Runner/Runner_GameFile.h"
#include "Files/Runner/Runner_InProcess.h"
#include "Files/Runner/Runner_State.h"
#include "Files/Runner/Runner_TestSwitches.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Linux/Linux_RecordingDevice.h"

namespace {

CaptureConsole s_output;
CRecordingDevice* s_device = nullptr;
IGPUDevice* MakeDevice(void*) { return s_device = new CRecordingDevice; }
bool s_started = false;

// What ends the process in a real run ends the test's call here.
struct CRunnerExit : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void ThrowOnExit(int code) { throw CRunnerExit("the runner exited with code " + std::to_string(code)); }


// The recorded builtins' own functions, by name.
std::map<std::string, BuiltinFunction> s_recorded;

void RecordingBuiltin(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  const std::string name = g_CurrentBuiltin ? g_CurrentBuiltin->name : "?";
  std::string call = name + "(";
  for (int i = 0; i < argc; ++i) call += (i ? ", " : "") + Game_Text(args[i]);
  s_recorded.at(name)(result, self, other, argc, args);
  CGameHarness::Game().LogCall(call + ") = " + Game_Text(result));
}

int VariableId(const char* name) {
  const int builtin = Variable_BuiltIn_Find(name);
  return builtin >= 0 ? builtin : Code_Variable_FindOrAddName(name);
}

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

// Runs a piece of the game; a script exception or an exit fails the test.
template <typename Work>
void Guarded(const char* what, Work&& work) {
  try {
    work();
  } catch (const QZVRSException& e) {
    ADD_FAILURE() << what << ": run-time error\n" << Report(e) << "\n--- output ---\n" << s_output.text;
  } catch (const CRunnerExit& e) {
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
                    &m.id) == 5)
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
  Guarded("starting the game", [] { s_started = Runner_StartInProcess(QZ_DATA_FILE, MakeDevice); });
  if (!s_started) ADD_FAILURE() << QZ_DATA_FILE << ": the game did not start\n" << s_output.text;
}

void CGameHarness::EnterRoom(int32_t room) {
  Guarded("entering a room", [room] { SwitchRoom(room); });
}

void CGameHarness::Seed(uint32_t seed) { Random_SetSeed(seed); }

CLocal CGameHarness::Call(const char* name, std::initializer_list<CGameArg> args) {
  CLocal result;
  Guarded(name, [&] { result = Game_CallByName(name, args); });
  return result;
}

std::string CGameHarness::CallForError(const char* name, std::initializer_list<CGameArg> args) {
  try {
    Game_CallByName(name, args);
  } catch (const QZVRSException& e) {
    return e.Message();
  }
  ADD_FAILURE() << name << " ran without a run-time error";
  return "";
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

int64_t CGameHarness::Clock() const { return Runner_TestClock(); }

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
}

void GameTest::SetUp() {
  game.ClearOutput();
  game.ClearCalls();
}

void GameTest::TearDown() {
  game.StopRecording();
  game.Call("instance_destroy", {objRun});
}

void GameTest::StartRun(double level) {
  game.Call("instance_destroy", {objRun});
  const CLocal run = game.Call("instance_create_depth", {0, 0, 0, objRun});
  game.Set(run, "level", level);
}
