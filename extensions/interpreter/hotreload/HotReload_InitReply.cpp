// The init reply: the client's guid, the server's version, and what the
// project holds that source text may name (shader, curve and script names,
// script signatures, global declarations, macros, enums).
#include <string>

#include "Files/Code/QZVRSException.h"
#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/core/Core_Variables.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"
#include "extensions/interpreter/hotreload/HotReload_Reply.h"
#include "extensions/interpreter/hotreload/HotReload_ReplyParts.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "extensions/interpreter/support/Support_Stringify.h"

namespace {
constexpr double kLeastServerVersion = 105;
constexpr const char* kOutdated =
    "Outdated Tesslet server detected! Please update the included files from the extension.";

CTessValue AssetIndex(const std::string& name) {
  return Tess_CallBuiltin("asset_get_index", {CTessValue::String(name).Get()});
}

// Each name of the list registered as an asset with its index (-1 for one
// the game lacks).
void AddAssets(const CReplyLog& log, const char* key, int32_t list) {
  for (int32_t i = 0, n = Reply_Size(list); i < n; ++i)
    if (std::optional<std::string> name = Reply_TextAt(log, key, list, i)) vrs_asset_add(*name, AssetIndex(*name).Get());
}

void AddScripts(const CReplyLog& log, int32_t list) {
  CTessState& state = Tess();
  for (int32_t i = 0, n = Reply_Size(list); i < n; i += 2) {
    std::optional<std::string> name = Reply_TextAt(log, "scripts", list, i);
    std::optional<std::string> signature = name ? Reply_TextAt(log, "scripts", list, i + 1) : std::nullopt;
    if (!signature) continue;
    CTessValue index = AssetIndex(*name);
    try {
      vrs_func_add(*signature, index.Get());
    } catch (const QZVRSException& e) {
      log.Skip("Reply's \"scripts\" item " + std::to_string(i + 1) + ": " + Tess_ExceptionText(e) + "; skipped.");
      continue;
    }
    state.vrs_func_script_id.Set(*name, index);
  }
}

// The shared sources live in the state's pool, as long as the maps keep them.
vrs_source* SharedSource(const std::string& name, const std::string& code) {
  CTessPoolScope lasting(Tess().pool);
  return vrs_source::Make(name, code, name, true);
}

// Every name taken, an empty one too, stands in the list as the server sent
// it: a name the declaration cannot hold shows as the program's warning
// instead of leaving the names around it joined differently.
void SetGlobals(const CReplyLog& log, int32_t list) {
  std::string names;
  bool any = false;
  for (int32_t i = 0, n = Reply_Size(list); i < n; ++i) {
    std::optional<std::string> name = Reply_TextAt(log, "globals", list, i);
    if (!name) continue;
    names += any ? ", " + *name : *name;
    any = true;
  }
  Tess().tess_tess_globals = any ? SharedSource("globalvar", "globalvar " + names + ";") : nullptr;
}

void SetMacros(const CReplyLog& log, int32_t list) {
  CTessState& state = Tess();
  state.tess_tess_macros.h_clear();
  for (int32_t i = 0, n = Reply_Size(list); i < n; i += 2) {
    std::optional<std::string> name = Reply_TextAt(log, "macros", list, i);
    if (!name) continue;
    CReplyValue value = Reply_At(list, i + 1);
    if (!value.present || value.mark) {
      log.Skip("Reply's \"macros\" item " + std::to_string(i + 1) + " is not a value; skipped.");
      continue;
    }
    const std::string text = value.value.IsString() ? value.value.Text() : vrs_std_Core_stringify(value.value.Get());
    state.tess_tess_macros.Set(*name, SharedSource("macro:" + *name, "#macro " + *name + " " + text));
  }
}

void SetEnums(const CReplyLog& log, int32_t enums, int32_t names) {
  CTessState& state = Tess();
  state.tess_tess_enums.h_clear();
  for (int32_t i = 0, n = Reply_Size(enums); i < n; ++i) {
    std::optional<std::string> name = Reply_TextAt(log, "enumnames", names, i);
    std::optional<std::string> declaration = name ? Reply_TextAt(log, "enums", enums, i) : std::nullopt;
    if (declaration) state.tess_tess_enums.Set(*name, SharedSource("enum " + *name, *declaration));
  }
}

void SetGuid(const CReplyLog& log, int32_t reply) {
  CReplyValue guid = Reply_Get(reply, "guid");
  if (Reply_IsAbsent(guid)) {
    tess_global_set("tess_request_guid", g_UndefinedValue);
    return;
  }
  if (guid.mark) {
    log.Skip("Reply's \"guid\" is not a value; skipped.");
    return;
  }
  tess_global_set("tess_request_guid", guid.value.Get());
}
}  // namespace

void tess_async_http_0(int32_t reply, QZObjectBase* self, QZObjectBase* other) {
  const CReplyLog log{self, other};
  tess_global_set("tess_is_ready", CTessValue::Bool(true).Get());
  SetGuid(log, reply);
  // Only a missing version or a number below the least is outdated: a
  // version of another kind says nothing about the server's age.
  const CReplyValue version = Reply_Get(reply, "version");
  const std::optional<double> number = Reply_AsNumber(version);
  if (Reply_IsAbsent(version) || (number && *number < kLeastServerVersion)) Tess_Throw(kOutdated);
  if (std::optional<int32_t> shaders = Reply_List(log, reply, "shaders", true)) AddAssets(log, "shaders", *shaders);
  if (Reply_IsAbsent(Reply_Get(reply, "animCurves"))) {
    tess_log("Server init response is missing an animCurves list. You may need to update the server.",
             RValue_MakeReal(1), self, other);
  } else if (std::optional<int32_t> curves = Reply_List(log, reply, "animCurves", true)) {
    AddAssets(log, "animCurves", *curves);
  }
  if (std::optional<int32_t> scripts = Reply_List(log, reply, "scripts", true)) AddScripts(log, *scripts);
  if (std::optional<int32_t> globals = Reply_List(log, reply, "globals", true)) SetGlobals(log, *globals);
  if (std::optional<int32_t> macros = Reply_List(log, reply, "macros", true)) SetMacros(log, *macros);
  std::optional<int32_t> enums = Reply_List(log, reply, "enums", true);
  std::optional<int32_t> names = Reply_List(log, reply, "enumnames", true);
  if (enums && names) SetEnums(log, *enums, *names);
  tess_log("Ready!", RValue_MakeReal(0), self, other);
}
