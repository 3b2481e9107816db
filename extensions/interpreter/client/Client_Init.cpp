// tess_init: the settings the requests carry (server address without one
// trailing "/", interval, password, build configuration, runtime version,
// build moment) and every asset name indexed for interpreted code; with no
// server the game's scripts are registered as callables here, since no
// init reply will list them.
#include <string>

#include "Files/Code/RefCountedString.h"
#include "extensions/interpreter/client/Client.h"
#include "extensions/interpreter/client/Client_Assets.h"
#include "extensions/interpreter/client/Client_BuildDate.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/client/Client_Globals.h"
#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/core/Core_Variables.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"
#include "extensions/interpreter/support/Support_Date.h"
#include "extensions/interpreter/support/Support_Value.h"

namespace {
CBuiltinRef s_os_get_config("os_get_config");
CBuiltinRef s_asset_get_index_init("asset_get_index");
CBuiltinRef s_script_exists("script_exists");
CBuiltinRef s_script_get_name("script_get_name");

constexpr const char* kRuntimeVersion = "1.6.2.118";
constexpr double kFirstScript = 100000;

// The sink runs with tess_init's own self and other, as any caller's.
void Log(CCompiledFrame& frame, const char* text) { tess_log(text, RValue_MakeReal(0), frame.Self(), frame.Other()); }

// The address with one trailing "/" cut; anything else as it is.
CLocal WithoutSlash(const RValue& address) {
  CLocal out;
  out = address;
  const char* text = RValue_IsString(&address) ? RValue_GetCString(&address) : nullptr;
  const size_t length = text ? std::char_traits<char>::length(text) : 0;
  if (length > 0 && text[length - 1] == '/') out = std::string(text, length - 1).c_str();
  return out;
}

void RecordSettings(CCompiledFrame& frame, const RValue& address) {
  Client_SetGlobal("tess_config", Client_Call(frame, s_os_get_config));
  Tess().tess_config.Set(Client_Global("tess_config"));  // the parser reads it too
  Client_SetGlobal("tess_runtime_version", Guard_LocalString(kRuntimeVersion));
  vrs_std_Date date = vrs_std_Date_now();
  date.h_date = CTessValue::Real(Client_BuildDay());
  Client_SetGlobal("tess_build_date", Guard_LocalReal(date.h_getTime()));
  Client_SetGlobal("tess_request_rate", frame.Arg(0));
  Client_SetGlobal("tess_request_url", address);
  Client_SetGlobal("tess_request_password", frame.Arg(2));
  CLocal replacer = Client_Call(frame, s_asset_get_index_init, Guard_LocalString("shader_replace_simple"));
  if (Tess_ValueText(replacer) != "-1") Client_SetGlobal("tess_shader_updated", replacer);
}

// Without a server the game's scripts are callables of any arguments.
void RegisterScripts(CCompiledFrame& frame) {
  for (double index = kFirstScript;; ++index) {
    CLocal id = Guard_LocalReal(index);
    if (!Tess_Truth(Client_Call(frame, s_script_exists, id))) break;
    const std::string name = Tess_ValueText(Client_Call(frame, s_script_get_name, id));
    vrs_func_add(name + "(...)", id);
    Tess().vrs_func_script_id.Set(name, CTessValue(id));
  }
}
}  // namespace

RValue* vrs_Script_tess_init(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_tess_init", self, other, result, argc, args);
  CLocal address = WithoutSlash(frame.Arg(1));
  Log(frame, "Initializing...");
  RecordSettings(frame, address);
  Log(frame, "Indexing assets...");
  Client_IndexAssets(frame);
  if (RValue_Kind(address.get()) == RVK_UNDEFINED) RegisterScripts(frame);
  Log(frame, "Indexed OK!");
  return frame.Return();
}
