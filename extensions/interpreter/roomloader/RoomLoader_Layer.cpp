// tess_room_loader_add_layer: one layer map of the room data into a layer
// of the current room. The layer of that name is reused or made, its child
// layers are built first (in list order), then its content by kind. Each
// kind but the plain layer has a switch the game may turn off; a kind the
// loader does not know is reported and skipped with its children.
#include <cstring>

#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Script/Table/Script_Main.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/roomloader/RoomLoader.h"
#include "extensions/interpreter/roomloader/RoomLoader_Content.h"
#include "extensions/interpreter/roomloader/RoomLoader_Data.h"
#include "extensions/interpreter/roomloader/RoomLoader_Globals.h"
#include "extensions/interpreter/roomloader/RoomLoader_Steps.h"

namespace {
// Deeper layers are skipped: the builder calls itself once a level.
constexpr int kMaxNesting = 64;
int s_nesting = 0;

struct CNestingScope {
  CNestingScope() { ++s_nesting; }
  ~CNestingScope() { --s_nesting; }
};

enum class ELayerKind { Plain, Background, Tile, Instance, Asset, Effect, Unknown };

struct CKindRow {
  const char* model;
  ELayerKind kind;
  const char* layerSwitch;  // null: always built
};

constexpr CKindRow kKinds[] = {
    {"CVRLayer", ELayerKind::Plain, nullptr},
    {"CVRBackgroundLayer", ELayerKind::Background, "tess_room_loader_apply_backgrounds"},
    {"CVRTileLayer", ELayerKind::Tile, "tess_room_loader_apply_tiles"},
    {"CVRInstanceLayer", ELayerKind::Instance, "tess_room_loader_apply_instances"},
    {"CVRAssetLayer", ELayerKind::Asset, "tess_room_loader_apply_sprites"},
    {"CVREffectLayer", ELayerKind::Effect, "tess_room_loader_apply_filters"},
};

const CKindRow* KindOf(const RValue& model) {
  for (const CKindRow& row : kKinds)
    if (RoomData_IsText(model, row.model)) return &row;
  return nullptr;
}

CBuiltinRef s_layer_get_id("layer_get_id");
CBuiltinRef s_layer_create("layer_create");
CBuiltinRef s_layer_set_visible("layer_set_visible");

// What answers to `trace` from the calling instance: its own variable, a
// global one, or a script of that name; undefined when nothing callable
// does.
CLocal TraceCallee(QZObjectBase* self) {
  const int id = Code_Variable_FindId("trace");
  for (QZObjectBase* holder : {self, static_cast<QZObjectBase*>(g_GlobalObject)}) {
    CLocal value;
    RValue_SetUndefined(value.get());
    if (id >= 0 && holder && Variable_GetFromObject(holder, id, ARRAY_INDEX_NONE, value.get(), false, false) &&
        RValue_Kind(value.get()) == RVK_OBJECT && dynamic_cast<CScriptRef*>(value->obj))
      return value;
  }
  const int script = Script_FindId("trace");
  return script >= 0 ? Guard_LocalReal(script) : CLocal();
}

// An unknown kind is reported through the game's `trace` when it has one;
// otherwise the line goes to the client's log, so the rebuild goes on.
void ReportUnknownKind(CCompiledFrame& frame, const RValue& model) {
  const std::string message = "Unknown layer type " + RoomData_Text(model);
  CLocal trace = TraceCallee(frame.Self());
  if (RValue_Kind(trace.get()) == RVK_UNSET) {
    RoomLoader_Log(message, 1);
    return;
  }
  CLocal where = Guard_LocalString("src/tess/RoomLoader:397:");
  CLocal text = Guard_LocalString(message);
  RValue* args[] = {where.get(), text.get()};
  CLocal result;
  Method_Call(frame.Self(), frame.Other(), result.get(), 2, trace.get(), args);
}

// The layer of that name in the current room, made at the depth when there
// is none (and then shown or hidden as the data says).
CLocal FindOrMakeLayer(CCompiledFrame& frame, const RValue& layer, const RValue& depth, const RValue& name) {
  CLocal id = Client_Call(frame, s_layer_get_id, name);
  if (RoomData_Number(id) != -1) return id;
  id = Client_Call(frame, s_layer_create, depth, name);
  CLocal visible = RoomData_Find(layer, "visible");
  if (RoomData_Present(visible)) Client_Call(frame, s_layer_set_visible, id, visible);
  return id;
}

void BuildChildren(CCompiledFrame& frame, const RValue& children) {
  if (!RoomData_Present(children) || RoomData_IsNull(children)) return;
  const int32_t count = RoomData_Size(children);
  for (int32_t i = 0; i < count; ++i) {
    CLocal child = RoomData_Item(children, i);
    RoomLoader_Run(frame, vrs_Script_tess_room_loader_add_layer, {child});
  }
}

void BuildContent(CCompiledFrame& frame, ELayerKind kind, const RValue& layer, const RValue& id) {
  switch (kind) {
    case ELayerKind::Background: return RoomLoader_BuildBackground(frame, layer, id);
    case ELayerKind::Tile: return RoomLoader_BuildTiles(frame, layer, id);
    case ELayerKind::Instance: return RoomLoader_BuildInstances(frame, layer, id);
    case ELayerKind::Asset: return RoomLoader_BuildSprites(frame, layer, id);
    case ELayerKind::Effect: return RoomLoader_BuildEffect(frame, layer, id);
    default: return;
  }
}

void AddLayer(CCompiledFrame& frame, const RValue& layer) {
  CLocal depth = RoomData_Find(layer, "depth");
  CLocal name = RoomData_Find(layer, "name");
  CLocal children = RoomData_Find(layer, "layers");
  CLocal model = RoomData_Find(layer, "modelName");
  if (s_nesting > kMaxNesting) {
    RoomLoader_Log("Layer " + RoomData_Text(name) + " lies deeper than 64 layers and is skipped.", 1);
    return;
  }
  const CKindRow* row = KindOf(model);
  if (!row) return ReportUnknownKind(frame, model);
  if (row->layerSwitch && !Client_Switch(row->layerSwitch)) return;
  CLocal id = FindOrMakeLayer(frame, layer, depth, name);
  BuildChildren(frame, children);
  BuildContent(frame, row->kind, layer, id);
}
}  // namespace

RValue* vrs_Script_tess_room_loader_add_layer(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                              RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_room_loader_add_layer", self, other, result, argc, args);
  CRoomLoaderCaller caller(frame);
  CNestingScope nesting;
  AddLayer(frame, frame.Arg(0));
  return frame.Return();
}
