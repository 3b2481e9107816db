// Effect layers: the named filter or effect made, its parameters set by
// type (0 a number, 1 a colour "#AABBGGRR" as four bytes from the lowest,
// 2 an asset by name) and attached to the layer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Files/Code/RefCountedString.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/roomloader/RoomLoader_Content.h"
#include "extensions/interpreter/roomloader/RoomLoader_Data.h"
#include "extensions/interpreter/roomloader/RoomLoader_Steps.h"

namespace {
CBuiltinRef s_fx_create("fx_create");
CBuiltinRef s_fx_set_parameter("fx_set_parameter");
CBuiltinRef s_layer_set_fx("layer_set_fx");
CBuiltinRef s_asset_get_index_fx("asset_get_index");
CBuiltinRef s_string_fx("string");

// The text after "#" read as hexadecimal, as an unsigned 32-bit word; false
// when the value does not begin with "#".
bool HexColour(const RValue& value, uint32_t* word) {
  const char* text = RValue_IsString(&value) ? RValue_GetCString(&value) : nullptr;
  if (!text || text[0] != '#') return false;
  *word = static_cast<uint32_t>(std::strtoull(text + 1, nullptr, 16));
  return true;
}

void SetColour(CCompiledFrame& frame, const RValue& effect, const RValue& name, const RValue& value) {
  uint32_t c = 0;
  if (!HexColour(value, &c)) return;
  Client_Call(frame, s_fx_set_parameter, effect, name, Guard_LocalReal((c & 0xFF) / 255.0),
                  Guard_LocalReal((c >> 8 & 0xFF) / 255.0), Guard_LocalReal((c >> 16 & 0xFF) / 255.0),
                  Guard_LocalReal((c >> 24) / 255.0));
}

void SetAsset(CCompiledFrame& frame, const RValue& effect, const RValue& name, const RValue& value) {
  if (!RoomData_Present(value) || RoomData_IsNull(value)) return;
  CLocal asset = Client_Call(frame, s_asset_get_index_fx, value);
  if (!RoomData_Equals(asset, -1)) Client_Call(frame, s_fx_set_parameter, effect, name, asset);
}

void SetParameter(CCompiledFrame& frame, const RValue& effect, const RValue& parameter) {
  CLocal name = RoomData_Find(parameter, "name");
  CLocal value = RoomData_Find(parameter, "value");
  CLocal type = RoomData_Find(parameter, "type");
  if (RoomData_Equals(type, 1)) return SetColour(frame, effect, name, value);
  if (RoomData_Equals(type, 0)) {
    Client_Call(frame, s_fx_set_parameter, effect, name, Guard_LocalReal(RoomData_Number(value)));
    return;
  }
  if (RoomData_Equals(type, 2)) return SetAsset(frame, effect, name, value);
  CLocal text = Client_Call(frame, s_string_fx, type);
  RoomLoader_Log(std::string("Unknown effect parameter type ") + RValue_GetCString(text.get()), 1);
}
}  // namespace

void RoomLoader_BuildEffect(CCompiledFrame& frame, const RValue& layer, const RValue& id) {
  CLocal type = RoomData_Find(layer, "effectType");
  if (!RoomData_Present(type) || RoomData_IsNull(type)) return;
  CLocal effect = Client_Call(frame, s_fx_create, type);
  CLocal properties = RoomData_Find(layer, "properties");
  // The size is read again before each parameter, as the loop asks.
  for (int32_t position = 0; position < RoomData_Size(properties);) {
    CLocal parameter = RoomData_Item(properties, position++);
    SetParameter(frame, effect, parameter);
  }
  Client_Call(frame, s_layer_set_fx, id, effect);
}
