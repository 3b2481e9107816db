// Code that comes with the room data, and the two conversions the rebuild
// needs: creation code compiled and run once as the calling self, an
// instance finished in creation order, the room's physics world, and frame
// rates turned into frames per step.
#include <string>

#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/roomloader/RoomLoader.h"
#include "extensions/interpreter/roomloader/RoomLoader_Compile.h"
#include "extensions/interpreter/roomloader/RoomLoader_Data.h"
#include "extensions/interpreter/roomloader/RoomLoader_Globals.h"
#include "extensions/interpreter/roomloader/RoomLoader_Steps.h"
#include "extensions/interpreter/support/Support_Value.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
CBuiltinRef s_event_perform("event_perform");
CBuiltinRef s_physics_world_create("physics_world_create");
CBuiltinRef s_physics_world_gravity("physics_world_gravity");

constexpr double kEventPreCreate = 14;
constexpr double kEventCreate = 0;

bool IsStatus(const CTessValue& status, const CTessValue& expected) {
  return status.Kind() == RVK_ARRAY && expected.Kind() == RVK_ARRAY && status.Get().arr == expected.Get().arr;
}

// The run's error text, or none when it finished.
std::optional<std::string> Run(CCompiledFrame& frame, vrs_program& program, const std::string& name) {
  CTessState& state = Tess();
  state.tess_custom_self.Set(Guard_LocalObject(frame.Self()));
  state.tess_custom_other.Set(Guard_LocalObject(frame.Other()));
  vrs_thread_ref thread = program.h_call_v(name, CTessValue::NewArray(), true);
  if (thread && IsStatus(thread->h_status, state.vrs_thread_status_done)) return std::nullopt;
  if (thread && !thread->h_error_text.empty()) return thread->h_error_text;
  return name + ": unknown execution error";
}

// Code that is present and not the empty text.
bool HasCode(const RValue& code) { return RoomData_Present(code) && !RoomData_IsText(code, ""); }

void RunNamed(CCompiledFrame& frame, const RValue& code, const std::string& name) {
  CLocal text = Guard_LocalString(name);
  RoomLoader_Run(frame, vrs_Script_tess_room_loader_run_cc, {code, text});
}

void FinishInstance(CCompiledFrame& frame, const RValue& data) {
  const std::string name = RoomData_Text(RoomData_Find(data, "name"));
  Client_Call(frame, s_event_perform, Guard_LocalReal(kEventPreCreate), Guard_LocalReal(0));
  CLocal properties = RoomData_Find(data, "propertyCode");
  if (HasCode(properties)) RunNamed(frame, properties, name + ":Properties");
  Client_Call(frame, s_event_perform, Guard_LocalReal(kEventCreate), Guard_LocalReal(0));
  CLocal creation = RoomData_Find(data, "creationCode");
  if (HasCode(creation)) RunNamed(frame, creation, name + ":CreationCode");
}
}  // namespace

RValue* vrs_Script_tess_room_loader_run_cc(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                           RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_room_loader_run_cc", self, other, result, argc, args);
  CRoomLoaderCaller caller(frame);
  const std::string name = RoomData_Text(frame.Arg(1));
  std::optional<std::string> error;
  {
    CRoomLoaderCode code(name, RoomData_Text(frame.Arg(0)));
    error = code.Error();
    // A program with warnings is not run either.
    if (!error && code.Program()) error = Run(frame, *code.Program(), name);
  }
  if (error) RoomLoader_Log(*error, 2);
  return frame.Return();
}

RValue* vrs_Script_tess_room_loader_run_qz_inst_cc(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                                   RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_room_loader_run_qz_inst_cc", self, other, result, argc, args);
  CRoomLoaderCaller caller(frame);
  // An instance destroyed meanwhile takes no pass: nothing runs, nothing is said.
  for (CWith with(frame, frame.Arg(0)); with.Pass();) FinishInstance(frame, frame.Arg(1));
  return frame.Return();
}

RValue* vrs_Script_tess_room_loader_init_physics(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                                 RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_room_loader_init_physics", self, other, result, argc, args);
  CRoomLoaderCaller caller(frame);
  const RValue& settings = frame.Arg(0);
  if (!RoomData_Present(settings)) return frame.Return();
  const bool world = Tess_Truth(RoomData_Find(settings, "PhysicsWorld"));
  Client_SetGlobal("tess_room_loader_use_physics", Guard_LocalBool(world));
  // Without a world asked for, one the room already has stays.
  if (!world) return frame.Return();
  Client_Call(frame, s_physics_world_create, RoomData_Find(settings, "PhysicsWorldPixToMeters"));
  Client_Call(frame, s_physics_world_gravity, RoomData_Find(settings, "PhysicsWorldGravityX"),
                  RoomData_Find(settings, "PhysicsWorldGravityY"));
  return frame.Return();
}

RValue* vrs_Script_tess_room_loader_anim_speed(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                               RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_room_loader_anim_speed", self, other, result, argc, args);
  CRoomLoaderCaller caller(frame);
  const RValue& rate = frame.Arg(0);
  const RValue& type = frame.Arg(1);
  // Type "0" (or the number 0, which equals that text) is frames per second.
  const bool perSecond = RoomData_IsText(type, "0") || (RValue_Kind(&type) != RVK_STRING && RoomData_Equals(type, 0));
  if (!perSecond) return frame.Return(rate);
  return frame.Return(Guard_LocalReal(RoomData_Number(rate) / RoomData_Number(Client_GetBuiltin("room_speed"))));
}
