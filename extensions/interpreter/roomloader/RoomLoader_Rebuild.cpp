// The rebuild of a room inside the blank room: tess_room_start finds the
// data stored for tess_tess_room and decodes it; the rebuild applies the
// size and physics, builds the layers from the last to the first, finishes
// the instances in the data's creation order, sets the views and runs the
// room's own creation code last. Bad data ends the rebuild with one line
// in the client's log instead of ending the game; the decoded data is
// released and the instance maps emptied on every way out.
#include <string>

#include "Files/Code/QZVRSException.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/roomloader/RoomLoader.h"
#include "extensions/interpreter/roomloader/RoomLoader_Content.h"
#include "extensions/interpreter/roomloader/RoomLoader_Data.h"
#include "extensions/interpreter/roomloader/RoomLoader_Globals.h"
#include "extensions/interpreter/roomloader/RoomLoader_Steps.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "extensions/interpreter/support/Support_Value.h"

namespace {
CBuiltinRef s_room_exists("room_exists");
CBuiltinRef s_room_get_name("room_get_name");
CBuiltinRef s_room_goto("room_goto");
CBuiltinRef s_json_decode("json_decode");
CBuiltinRef s_asset_get_index_view("asset_get_index");
CBuiltinRef s_camera_set_view_pos("camera_set_view_pos");
CBuiltinRef s_camera_set_view_size("camera_set_view_size");
CBuiltinRef s_camera_set_view_target("camera_set_view_target");
CBuiltinRef s_camera_set_view_speed("camera_set_view_speed");
CBuiltinRef s_camera_set_view_border("camera_set_view_border");

void ClearInstanceMaps() {
  RoomData_Clear(Client_Global("tess_room_loader_inst_map_vrs"));
  RoomData_Clear(Client_Global("tess_room_loader_inst_map_qz"));
}

// A view map's value, or the default when the map lacks it.
CLocal ViewValue(const RValue& view, const char* key, double fallback) {
  CLocal value = RoomData_Find(view, key);
  return RoomData_Present(value) ? value : Guard_LocalReal(fallback);
}

void ApplySettings(CCompiledFrame& frame, const RValue& room) {
  Client_SetBuiltin(frame, "room_width", RoomData_Find(RoomData_Find(room, "roomSettings"), "Width"));
  Client_SetBuiltin(frame, "room_height", RoomData_Find(RoomData_Find(room, "roomSettings"), "Height"));
  RoomLoader_Run(frame, vrs_Script_tess_room_loader_init_physics, {RoomData_Find(room, "physicsSettings")});
}

void BuildLayers(CCompiledFrame& frame, const RValue& room) {
  CLocal layers = RoomData_Find(room, "layers");
  const int32_t count = RoomData_Size(layers);
  for (int32_t position = count - 1; position >= 0; --position)
    RoomLoader_Run(frame, vrs_Script_tess_room_loader_add_layer, {RoomData_Item(layers, position)});
}

// Instances get their real events and code in this order only; the list's
// size is read again before every pass.
void FinishInstances(CCompiledFrame& frame, const RValue& room) {
  CLocal order = RoomData_Find(room, "instanceCreationOrderIDs");
  for (int32_t k = 0; k < RoomData_Size(order);) {
    CLocal name = RoomData_Item(order, k++);
    CLocal data = RoomData_FindValue(Client_Global("tess_room_loader_inst_map_qz"), name);
    if (!RoomData_Present(data)) {
      RoomLoader_Log(RoomData_Text(name) + " is in instanceCreationOrderIDs but no instance exists.", 1);
      continue;
    }
    CLocal instance = RoomData_FindValue(Client_Global("tess_room_loader_inst_map_vrs"), name);
    RoomLoader_Run(frame, vrs_Script_tess_room_loader_run_qz_inst_cc, {instance, data});
  }
}

void ApplyView(CCompiledFrame& frame, const RValue& view, int32_t i) {
  Client_SetBuiltin(frame, "view_visible", ViewValue(view, "visible", 0), i);
  Client_SetBuiltin(frame, "view_xport", ViewValue(view, "xport", 0), i);
  Client_SetBuiltin(frame, "view_yport", ViewValue(view, "yport", 0), i);
  Client_SetBuiltin(frame, "view_wport", ViewValue(view, "wport", 1024), i);
  Client_SetBuiltin(frame, "view_hport", ViewValue(view, "hport", 768), i);
  CLocal camera = Client_GetBuiltin("view_camera", i);
  Client_Call(frame, s_camera_set_view_pos, camera,
                  RoomLoader_Offset("tess_room_loader_room_x", ViewValue(view, "xview", 0)),
                  RoomLoader_Offset("tess_room_loader_room_y", ViewValue(view, "yview", 0)));
  Client_Call(frame, s_camera_set_view_size, camera, ViewValue(view, "wview", 1024), ViewValue(view, "hview", 768));
  CLocal target = RoomData_Find(view, "obj");
  if (RoomData_Present(target))
    Client_Call(frame, s_camera_set_view_target, camera, Client_Call(frame, s_asset_get_index_view, target));
  Client_Call(frame, s_camera_set_view_speed, camera, ViewValue(view, "hspeed", -1), ViewValue(view, "vspeed", -1));
  Client_Call(frame, s_camera_set_view_border, camera, ViewValue(view, "hborder", 32),
                  ViewValue(view, "vborder", 32));
}

void ApplyViews(CCompiledFrame& frame, const RValue& room) {
  CLocal enable = RoomData_Find(RoomData_Find(room, "viewSettings"), "enableViews");
  Client_SetBuiltin(frame, "view_enabled", RoomData_Present(enable) ? enable : Guard_LocalBool(false));
  CLocal views = RoomData_Find(room, "views");
  if (!RoomData_Present(views)) return;
  const int32_t count = RoomData_Size(views);
  for (int32_t i = 0; i < count; ++i) {
    CLocal view = RoomData_Item(views, i);
    if (RoomData_Present(view)) ApplyView(frame, view, i);
  }
}

void RunRoomCode(CCompiledFrame& frame, const RValue& room, const std::string& name) {
  CLocal code = RoomData_Find(room, "creationCode");
  if (!RoomData_Present(code) || RoomData_IsText(code, "")) return;
  RoomLoader_Run(frame, vrs_Script_tess_room_loader_run_cc, {code, Guard_LocalString(name + ":CreationCode")});
}

void Rebuild(CCompiledFrame& frame, const RValue& room) {
  const std::string name = RoomData_Text(RoomData_Find(room, "name"));
  RoomLoader_Log("Loading " + name + "...", 0);
  ClearInstanceMaps();
  if (Client_Switch("tess_room_loader_apply_settings")) ApplySettings(frame, room);
  BuildLayers(frame, room);
  FinishInstances(frame, room);
  ClearInstanceMaps();
  if (Client_Switch("tess_room_loader_apply_views")) ApplyViews(frame, room);
  RunRoomCode(frame, room, name);
}

// The decoded data of one rebuild, released when it ends by any way.
class CDecodedRoom {
 public:
  explicit CDecodedRoom(const RValue& id) { m_id = id; }
  ~CDecodedRoom() { RoomData_Release(m_id); }
  CDecodedRoom(const CDecodedRoom&) = delete;
  CDecodedRoom& operator=(const CDecodedRoom&) = delete;
  const RValue& Id() const { return m_id; }

 private:
  CLocal m_id;
};
}  // namespace

RValue* vrs_Script_tess_room_loader_run_impl2(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                              RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_room_loader_run_impl2", self, other, result, argc, args);
  CRoomLoaderCaller caller(frame);
  Rebuild(frame, frame.Arg(0));
  return frame.Return();
}

RValue* vrs_Script_tess_room_start(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_room_start", self, other, result, argc, args);
  CRoomLoaderCaller caller(frame);
  CLocal room = Client_Global("tess_tess_room");
  if (!Tess_Truth(Client_Call(frame, s_room_exists, room))) Tess_Throw("No tess room was specified.");
  CLocal data = RoomData_FindValue(Client_Global("tess_tess_room_data"), room);
  if (!RoomData_Present(data)) {
    CLocal name = Client_Call(frame, s_room_get_name, room);
    RoomLoader_Log("Warning: no tess data had been received yet for " + RoomData_Text(name) +
                       ", transitioning to the regular version.",
                   1);
    Client_Call(frame, s_room_goto, room);
    return frame.Return();
  }
  CDecodedRoom decoded(Client_Call(frame, s_json_decode, data));
  try {
    RoomLoader_Run(frame, vrs_Script_tess_room_loader_run_impl2, {decoded.Id()});
  } catch (const QZVRSException& e) {
    ClearInstanceMaps();
    const std::string text = Tess_ExceptionText(e);
    // A game without a blank object is set up wrongly: that stays an error.
    if (text == kRoomLoaderNoBlankObject) throw;
    RoomLoader_Log("Room rebuild failed: " + text, 2);
  }
  return frame.Return();
}
