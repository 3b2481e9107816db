/*
 * Puts the room loader in a small game and watches it from both sides: the builtins it calls and
 * the log lines it writes. SetUp loads the game, enters room 0 and installs a log sink; StartWith
 * then stores JSON for room 1 and runs the start while room 0 stays the one examined. Record and
 * StandIn point a builtin's table entry at one shared recorder, which answers with a number, a
 * test function or the real builtin and keeps the call as text. The recorder and the sink are
 * plain functions, so their state is in file-level variables, and TearDown must put the real
 * builtins back before it forgets them.
 */
#include "RoomLoader/RoomLoaderTest.h"

#include <algorithm>

#include "Common/ErrorText.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/QZVRSException.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Event/Event_State.h"
#include "Files/Function/Function_Camera.h"
#include "Files/Code/Code_Method.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "extensions/interpreter/roomloader/RoomLoader_Data.h"

QZ_LOGGED_HANDLER(vrs_Object_objBlank_Create_0)
QZ_LOGGED_HANDLER(vrs_Object_objThing_PreCreate_0)
QZ_LOGGED_HANDLER(vrs_Object_objThing_Create_0)

namespace {
std::vector<std::string> s_roomLoaderCalls;
// A name in here means its table entry already points at the recorder; the value is the function
// TearDown writes back.
std::map<std::string, BuiltinFunction> s_roomLoaderReal;
std::map<std::string, double> s_roomLoaderAnswers;
std::map<std::string, BuiltinFunction> s_roomLoaderStandIns;
// Points at the running fixture's log between SetUp and TearDown. While it is null the sink drops
// its lines.
std::vector<std::string>* s_roomLoaderLog = nullptr;
std::vector<QZObjectBase*> s_roomLoaderLogSelves;

// The log sink: "level: text", the stamp left out.
RValue* RoomLoaderLogLine(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  s_roomLoaderLogSelves.push_back(self);
  const std::string message = argc > 0 ? Tess_ValueText(*args[0]) : "";
  // Cuts after the first "] ", so "[stamp] Loading" is kept as "Loading"; a message without that
  // mark is kept whole.
  const size_t text = message.find("] ");
  if (s_roomLoaderLog)
    s_roomLoaderLog->push_back((argc > 1 ? Tess_ValueText(*args[1]) : "?") + ": " +
                               message.substr(text == std::string::npos ? 0 : text + 2));
  RValue_SetUndefined(result);
  return result;
}

std::string CallText(const char* name, int argc, const RValue* args) {
  std::string call = std::string(name) + "(";
  for (int i = 0; i < argc; ++i) call += (i ? ", " : "") + RoomLoaderTest::Shown(args[i]);
  return call + ")";
}

// One function serves all replaced entries, so it learns from g_CurrentBuiltin which builtin was
// called. A number answer is looked for first, then a test function, and the real builtin runs
// when neither is set.
void RoomLoaderRecording(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  // Copied before the call, so that a builtin called from within cannot change the name this call
  // is recorded under.
  const std::string name = g_CurrentBuiltin ? g_CurrentBuiltin->name : "?";
  const auto answer = s_roomLoaderAnswers.find(name);
  const auto standIn = s_roomLoaderStandIns.find(name);
  if (answer != s_roomLoaderAnswers.end()) {
    RValue_SetReal(&result, answer->second);
  } else if (standIn != s_roomLoaderStandIns.end()) {
    standIn->second(result, self, other, argc, args);
  } else {
    s_roomLoaderReal.at(name)(result, self, other, argc, args);
  }
  // Added after the call has returned, because the line needs the result. A recorded builtin
  // called from inside another one therefore stands before it in the list.
  s_roomLoaderCalls.push_back(CallText(name.c_str(), argc, args) + " = " + RoomLoaderTest::Shown(result));
}

void RoomLoaderReplace(const char* name) {
  // A second replacement would save the recorder as the real function, and a recorded call would
  // then call itself without end.
  if (s_roomLoaderReal.count(name)) return;
  for (int i = 0; i < g_BuiltinFunctions.count; ++i) {
    BuiltinFunctionRecord& record = g_BuiltinFunctions.records[i];
    if (std::string(record.name) != name) continue;
    s_roomLoaderReal[name] = record.function;
    record.function = RoomLoaderRecording;
  }
}

// Objects: objBlank (0) with a Create event, objThing (1) with Pre-Create
// and Create, objOther (2) with none. Rooms: rmBlank (0), rmLevel (1).
std::string RoomLoaderGame() {
  const std::string thing = GameJson_Events({{EV_CREATE, GameJson_Event(0, "objThing_Create_0")},
                                             {EV_PRE_CREATE, GameJson_Event(0, "objThing_PreCreate_0")}});
  return std::string(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "last_instance_id": 100000}, )") +
         R"({"tag": "OBJT", "objects": [{"name": "objBlank", )" +
         GameJson_Events({{EV_CREATE, GameJson_Event(0, "objBlank_Create_0")}}) + R"(}, {"name": "objThing", )" +
         thing + R"(}, {"name": "objOther"}]}, )" +
         R"({"tag": "SPRT", "sprites": [{"name": "sprBall", "width": 4, "height": 4}]}, )" +
         R"({"tag": "BGND", "backgrounds": [{"name": "tsGround", "tile_width": 16, "tile_height": 16, )" +
         R"("tile_columns": 2, "tiles": [0, 1, 2, 3]}]}, )" +
         R"({"tag": "ROOM", "rooms": [{"name": "rmBlank", "speed": 60}, {"name": "rmLevel"}]}]})";
}
}  // namespace

void RoomLoaderTest::SetUp() {
  RoomFileTest::SetUp();
  Handlers_Reset();
  // As the runner's start does: the built-in variables (room_width,
  // view_visible, image_angle ...) and the camera builtins.
  Variable_BuiltIn_Init();
  int index = -1;
  // The camera functions are added just when the look-up misses them, since an earlier test may
  // already have put them in the table.
  if (!Function_Find("camera_get_view_x", &index)) InitCameraFunctions();
  ASSERT_TRUE(Load(RoomLoaderGame())) << GameFile_GetRefusal();
  ObjectLists_Build();
  // The tests examine this room, rmBlank, although the data they send is stored under rmLevel's
  // index.
  room = Enter(0);
  Layer_RoomStart(room);
  vrs_GlobalScript_Tesslet();
  s_roomLoaderLog = &log;
  s_roomLoaderLogSelves.clear();
  CLocal sink;
  RValue_SetUndefined(sink.get());
  Method_Create(sink.get(), RoomLoaderLogLine, nullptr);
  SetGlobal("tess_log_script", sink);
  SetGlobal("tess_blank_object", RValue_MakeReal(0));
  SetGlobal("tess_blank_room", RValue_MakeReal(0));
  debug.text.clear();
}

void RoomLoaderTest::TearDown() {
  // Has to come before the map is cleared: an entry left pointing at the recorder would find no
  // real function in the next test, and at() would throw.
  for (auto& [name, function] : s_roomLoaderReal) {
    for (int i = 0; i < g_BuiltinFunctions.count; ++i)
      if (std::string(g_BuiltinFunctions.records[i].name) == name) g_BuiltinFunctions.records[i].function = function;
  }
  s_roomLoaderReal.clear();
  s_roomLoaderAnswers.clear();
  s_roomLoaderStandIns.clear();
  s_roomLoaderCalls.clear();
  s_roomLoaderLog = nullptr;
  Tess_Shutdown();
  Handlers_Reset();
  DS_FreeAll();
  RoomFileTest::TearDown();
}

std::string RoomLoaderTest::Run(CompiledScriptFunction entry, std::vector<RValue> args, RValue* result) {
  std::vector<RValue*> pointers;
  for (RValue& a : args) pointers.push_back(&a);
  // Takes the result when the test does not ask for it, so the entry has somewhere to write.
  ScopedRValue own;
  return Test_ErrorText(
      [&] {
        entry(g_GlobalObject, g_GlobalObject, result ? result : own.value(), static_cast<int>(pointers.size()),
              pointers.data());
      },
      Tess_ExceptionText);
}

RValue RoomLoaderTest::Decode(const std::string& json) {
  ScopedRValue text, result;
  RValue_SetString(text.value(), json.c_str());
  RValue* args[] = {text.value()};
  int index = -1;
  EXPECT_TRUE(Function_Find("json_decode", &index));
  Function_CallBuiltin(nullptr, nullptr, result.value(), 1, index, args);
  // Hands back the plain number, so the id stays usable once `result` is gone. The map behind it
  // is not destroyed here.
  return RValue_MakeReal(RValue_ToReal(result.value()));
}

std::string RoomLoaderTest::StartWith(const std::string& json, bool builds) {
  SetGlobal("tess_tess_room", RValue_MakeReal(1));
  ScopedRValue text;
  RValue_SetString(text.value(), json.c_str());
  CLocal data = Global("tess_tess_room_data");
  RValue key = RValue_MakeReal(1);
  RoomData_Set(data, key, *text.value());
  const std::string raised = Run(vrs_Script_tess_room_start);
  if (!builds) return raised;
  // Reads the log without emptying it, so the test can still take the lines with Log().
  for (const std::string& line : log) EXPECT_EQ(line.find("Room rebuild failed"), std::string::npos) << line;
  return raised;
}

void RoomLoaderTest::Record(std::initializer_list<const char*> builtins) {
  for (const char* name : builtins) RoomLoaderReplace(name);
}

void RoomLoaderTest::StandIn(const char* builtin, double result) {
  RoomLoaderReplace(builtin);
  s_roomLoaderAnswers[builtin] = result;
}

void RoomLoaderTest::StandIn(const char* builtin, BuiltinFunction function) {
  RoomLoaderReplace(builtin);
  s_roomLoaderStandIns[builtin] = function;
}


std::vector<std::string> RoomLoaderTest::Calls(const char* prefix) const {
  std::vector<std::string> out;
  // Compares the start of the text, so "" takes the whole list. The list is not emptied by
  // looking, and counts add up over several starts in one test.
  for (const std::string& call : s_roomLoaderCalls)
    if (call.rfind(prefix, 0) == 0) out.push_back(call);
  return out;
}

std::vector<QZObjectBase*> RoomLoaderTest::LogSelves() {
  std::vector<QZObjectBase*> selves;
  selves.swap(s_roomLoaderLogSelves);
  return selves;
}

std::vector<std::string> RoomLoaderTest::Log() {
  std::vector<std::string> lines;
  lines.swap(log);
  return lines;
}

std::vector<CInstance*> RoomLoaderTest::InstancesOf(int32_t object) const {
  std::vector<CInstance*> found;
  for (CInstance* at = room->active.head; at; at = at->roomNext)
    if (at->object_index == object && at->IsActive()) found.push_back(at);
  // Ids rise as instances are made, so sorting by id gives creation order whatever the order of
  // the room's own list.
  std::sort(found.begin(), found.end(), [](const CInstance* a, const CInstance* b) { return a->id < b->id; });
  return found;
}

std::string RoomLoaderTest::Shown(const RValue& value) {
  switch (RValue_Kind(&value)) {
    // Only a value of the bool kind shows as a word. A false that came through JSON shows as 0,
    // and the expected calls in the tests tell a built-in default from a given value by this.
    case RVK_BOOL: return value.real > 0.5 ? "true" : "false";
    case RVK_UNDEFINED: return "undefined";
    case RVK_OBJECT: return "object";
    default: return vrs_std_Core_stringify(value);
  }
}
