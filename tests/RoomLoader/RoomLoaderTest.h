// The room loader on a writer-made game: objects with logged handlers
// (objBlank, objThing, objOther), a sprite, a tile set and two rooms, the
// first entered as the blank room; then the interpreter's start-up and the
// room loader's globals. Room data is decoded by json_decode from the
// test's own JSON. Builtins can be recorded (the call and its result, the
// real one run) or stood in for; tess_log's lines are kept with their
// levels.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Common/HandlerLog.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Function.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Layer.h"
#include "Rooms/RoomsFixture.h"
#include "extensions/interpreter/core/Core_Startup.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/roomloader/RoomLoader.h"
#include "extensions/interpreter/roomloader/RoomLoader_Globals.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "extensions/interpreter/support/Support_Stringify.h"

class RoomLoaderTest : public RoomFileTest {
 public:
  // A value as the call texts show it: bools as true and false.
  static std::string Shown(const RValue& value);
  static CLocal Global(const char* name) { return Client_Global(name); }
  static void SetGlobal(const char* name, const RValue& value) { Client_SetGlobal(name, value); }
  static std::string Text(const RValue& value) { return vrs_std_Core_stringify(value); }

 protected:
  void SetUp() override;
  void TearDown() override;

  // An entry with the test's values, run with the blank room's self (the
  // global object); the message it raised, or "".
  std::string Run(CompiledScriptFunction entry, std::vector<RValue> args = {}, RValue* result = nullptr);
  // The id of a map json_decode made of the text.
  RValue Decode(const std::string& json);
  // tess_room_start with the JSON as rmLevel's stored data; the message it
  // raised, or "". Unless told it fails, a rebuild that fails fails the test.
  std::string StartWith(const std::string& json, bool builds = true);

  // The builtins' calls from now on as "name(a, b) = result", values as
  // Shown writes them.
  void Record(std::initializer_list<const char*> builtins);
  // The builtin answers with the result and does nothing else (recorded
  // when it is recorded too), or runs the test's own function instead.
  void StandIn(const char* builtin, double result = 0);
  void StandIn(const char* builtin, BuiltinFunction function);
  std::vector<std::string> Calls(const char* prefix = "") const;

  // tess_log's lines since the last look, "level: text".
  std::vector<std::string> Log();
  // The self the sink ran with for each line since the last look.
  std::vector<QZObjectBase*> LogSelves();

  // The instances of the object in the room, in creation order.
  std::vector<CInstance*> InstancesOf(int32_t object) const;

  CRoomDef* room = nullptr;
  std::vector<std::string> log;
};
