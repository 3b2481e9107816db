// tess_update: at most one request in flight, and at most one per
// interval. The first is "/init" (password, protocol version, build
// configuration, runtime version, build moment); once the init reply has
// given the client its guid, every request is "/update", carrying the
// sprites, shaders and rooms switched on or off since the last one. Values
// are joined as they are, without escaping, as the server reads them.
#include <string>

#include "Files/Code/Code_Conversion.h"
#include "Files/Networking/Http_Request.h"
#include "extensions/interpreter/client/Client.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/client/Client_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/support/Support_Value.h"

namespace {
CBuiltinRef s_http_get("http_get");
CBuiltinRef s_ds_list_size("ds_list_size");
CBuiltinRef s_ds_list_find_value("ds_list_find_value");
CBuiltinRef s_ds_list_clear("ds_list_clear");
CBuiltinRef s_sprite_get_name_update("sprite_get_name");
CBuiltinRef s_shader_get_name("shader_get_name");
CBuiltinRef s_room_get_name_update("room_get_name");

constexpr const char* kProtocolVersion = "105";

// A watch list and the key that reports it: stop lists (0) before start
// lists (1), sprites, then shaders, then rooms.
struct CWatchList {
  const char* global;
  const char* key;
  CBuiltinRef* name;
};

const CWatchList kWatchLists[] = {
    {"tess_tess_sprites_stop", "&sprites0=", &s_sprite_get_name_update},
    {"tess_tess_sprites_start", "&sprites1=", &s_sprite_get_name_update},
    {"tess_shader_tess_shaders_stop", "&shaders0=", &s_shader_get_name},
    {"tess_shader_tess_shaders_start", "&shaders1=", &s_shader_get_name},
    {"tess_tess_rooms_stop", "&rooms0=", &s_room_get_name_update},
    {"tess_tess_rooms_start", "&rooms1=", &s_room_get_name_update},
};

std::string Text(const RValue& value) { return Tess_ValueText(value); }

std::string InitAddress(const std::string& base) {
  return base + "/init?password=" + Text(Client_Global("tess_request_password")) + "&version=" + kProtocolVersion +
         "&config=" + Text(Client_Global("tess_config")) + "&runtime=" + Text(Client_Global("tess_runtime_version")) +
         "&buildDate=" + vrs_std_Core_stringify(Client_Global("tess_build_date"));
}

// The list's names joined by "+" after its key; the list is emptied as it
// is added, so what it held travels in this request only.
void AppendList(CCompiledFrame& frame, const CWatchList& watch, std::string* address) {
  CLocal list = Client_Global(watch.global);
  const int32_t count = RValue_ToInt32(Client_Call(frame, s_ds_list_size, list).get());
  if (count <= 0) return;
  *address += watch.key;
  for (int32_t i = 0; i < count; ++i) {
    CLocal asset = Client_Call(frame, s_ds_list_find_value, list, Guard_LocalReal(i));
    *address += (i ? "+" : "") + Text(Client_Call(frame, *watch.name, asset));
  }
  Client_Call(frame, s_ds_list_clear, list);
}

std::string UpdateAddress(CCompiledFrame& frame, const std::string& base, const RValue& guid) {
  std::string address = base + "/update?guid=" + Text(guid);
  for (const CWatchList& watch : kWatchLists) AppendList(frame, watch, &address);
  return address;
}
}  // namespace

RValue* vrs_Script_tess_update(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_update", self, other, result, argc, args);
  CLocal base = Client_Global("tess_request_url");
  if (RValue_Kind(base.get()) == RVK_UNDEFINED) return frame.Return(Guard_LocalReal(0));
  if (RValue_Kind(Client_Global("tess_request_id").get()) != RVK_UNDEFINED) return frame.Return();
  const double now = RValue_ToReal(Client_GetBuiltin("current_time").get());
  if (!(now > RValue_ToReal(Client_Global("tess_request_time").get()))) return frame.Return();
  const double rate = RValue_ToReal(Client_Global("tess_request_rate").get());
  Client_SetGlobal("tess_request_time", Guard_LocalReal(now + rate * 1000));
  CLocal guid = Client_Global("tess_request_guid");
  const std::string address = RValue_Kind(guid.get()) == RVK_UNDEFINED ? InitAddress(Text(base))
                                                                       : UpdateAddress(frame, Text(base), guid);
  // The server is on this machine: its requests go to it alone, never to a
  // proxy the environment names nor to a host a redirect names.
  HttpRequestLimits limits = Http_CurrentLimits();
  limits.followRedirects = false;
  limits.direct = true;
  const CHttpLimitScope scope(limits);
  CLocal id = Client_Call(frame, s_http_get, Guard_LocalString(address));
  Client_SetGlobal("tess_request_id", id);
  // A refused address is never retried: no reply will end the request.
  if (Text(id) == "-1")
    tess_log("Tesslet: http_get refused the server address " + Text(base) + "; no request is sent.", RValue_MakeReal(2),
             frame.Self(), frame.Other());
  return frame.Return();
}
