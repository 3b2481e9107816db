// Compiled code listed the way game code lists it.
#include "Script/ScriptFixtureCode.h"

#include "Files/Code/Code_Listing.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/RValue.h"
#include "Files/Run/Frame/Run_Loop.h"

// Provides the compiled functions that the script tests run. Each one passes what it received to
// Note, which overwrites g_ScriptCall, so the record describes the latest call while its count
// keeps rising.
ScriptFixtureCall g_ScriptCall = {};

namespace {

RValue* Note(const char* who, QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  // The new record is built from the old count before it is assigned; argv is reset to nulls on
  // the way.
  g_ScriptCall = {g_ScriptCall.calls + 1, who, self, other, result, argc, args != nullptr, {}, g_CurrentArguments.count};
  // argv has room for four pointers, so a call with argc 6 keeps the first four.
  for (int i = 0; args && i < argc && i < 4; ++i) g_ScriptCall.argv[i] = args[i];
  if (result) RValue_SetReal(result, argc);
  return result;
}

}  // namespace

QZ_SCRIPT(vrs_Script_Echo);
QZ_SCRIPT(vrs_Script_Make);
QZ_EVENT(vrs_Object_o_Create_0);
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_Init);
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_Quit);

RValue* vrs_Script_Echo(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  return Note("Echo", self, other, result, argc, args);
}

RValue* vrs_Script_Make(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  return Note("Make", self, other, result, argc, args);
}

void vrs_Object_o_Create_0(QZObjectBase* self, QZObjectBase* other) {
  // The -1 keeps an event's record apart from that of a script called with 0 arguments.
  Note("Create", self, other, nullptr, -1, nullptr);
}

RValue* vrs_GlobalScript_Init(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  return Note("Init", self, other, result, argc, args);
}

// Ends the game, as game_end does while the global code runs.
RValue* vrs_GlobalScript_Quit(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  g_PendingRoom = ROOM_PENDING_END_GAME;
  return Note("Quit", self, other, result, argc, args);
}
