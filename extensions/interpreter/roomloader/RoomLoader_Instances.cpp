// Instance layers: each entry becomes an instance of the game's blank
// object (its own Pre-Create and Create run), is named for interpreted
// code, takes the entry's overrides and is changed into its real object
// without events. Its real events and code run later, in the room's
// creation order; the two instance maps remember it until then.
#include <string>
#include <utility>

#include "Files/Code/Code_VariableAccess.h"
#include "Files/Object/CInstance.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/core/Core_Variables.h"
#include "extensions/interpreter/roomloader/RoomLoader_Content.h"
#include "extensions/interpreter/roomloader/RoomLoader_Data.h"
#include "extensions/interpreter/roomloader/RoomLoader_Globals.h"
#include "extensions/interpreter/roomloader/RoomLoader_Steps.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "extensions/interpreter/support/Support_Value.h"

namespace {
CBuiltinRef s_object_exists("object_exists");
CBuiltinRef s_instance_create_layer("instance_create_layer");
CBuiltinRef s_instance_change("instance_change");

// Keys of an entry and the instance variables they go to, in this order.
constexpr std::pair<const char*, const char*> kOverrides[] = {{"rotation", "image_angle"},
                                                              {"scaleX", "image_xscale"},
                                                              {"scaleY", "image_yscale"},
                                                              {"imageIndex", "image_index"},
                                                              {"imageSpeed", "image_speed"}};

// The instance's id: a constant outlives the instance, and an id names
// nothing once the instance is gone, where a reference would name freed
// memory.
CLocal IdOf(QZObjectBase* self) {
  const bool instance = self && self->m_objectKind == OBJECT_KIND_INSTANCE;
  return instance ? Guard_LocalReal(static_cast<CInstance*>(self)->id) : Guard_LocalObject(self);
}

// Runs as the new instance (the frame's self).
void Override(CCompiledFrame& frame, const RValue& entry, const RValue& name) {
  vrs_const_add(RoomData_Text(name), IdOf(frame.Self()));
  for (const auto& [key, variable] : kOverrides) {
    CLocal value = RoomData_Find(entry, key);
    if (RoomData_Present(value)) Client_SetBuiltin(frame, variable, value);
  }
  CLocal blend, alpha;
  if (RoomLoader_Colour(RoomData_Find(entry, "color"), &blend, &alpha)) {
    Client_SetBuiltin(frame, "image_blend", blend);
    Client_SetBuiltin(frame, "image_alpha", alpha);
  }
  CLocal object = RoomLoader_Cached(frame, "tess_room_loader_object_cache", RoomData_Find(entry, "obj"));
  Client_Call(frame, s_instance_change, object, Guard_LocalBool(false));
}

void MakeInstance(CCompiledFrame& frame, const RValue& entry, const RValue& id, const RValue& blank) {
  CLocal x = RoomLoader_Offset("tess_room_loader_room_x", RoomData_Find(entry, "x"));
  CLocal y = RoomLoader_Offset("tess_room_loader_room_y", RoomData_Find(entry, "y"));
  CLocal instance = Client_Call(frame, s_instance_create_layer, x, y, id, blank);
  CLocal name = RoomData_Find(entry, "name");
  RoomData_Set(Client_Global("tess_room_loader_inst_map_qz"), name, entry);
  RoomData_Set(Client_Global("tess_room_loader_inst_map_vrs"), name, instance);
  for (CWith with(frame, instance); with.Pass();) Override(frame, entry, name);
}
}  // namespace

void RoomLoader_BuildInstances(CCompiledFrame& frame, const RValue& layer, const RValue& id) {
  CLocal list = RoomData_Find(layer, "instances");
  const int32_t count = RoomData_Size(list);
  CLocal blank = Client_Global("tess_blank_object");
  // An empty layer never needs the blank object.
  if (count != 0 && !Tess_Truth(Client_Call(frame, s_object_exists, blank))) Tess_Throw(kRoomLoaderNoBlankObject);
  for (int32_t position = count - 1; position >= 0; --position)
    MakeInstance(frame, RoomData_Item(list, position), id, blank);
}
