// The update reply: changed script files to the replacement hook, sprites
// rebuilt from their frames, shaders to the shader hook, rooms' data stored
// for the room loader and handed to the room hook; in that order, each
// list from its first element to its last.
#include <string>

#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"
#include "extensions/interpreter/hotreload/HotReload_Reply.h"
#include "extensions/interpreter/hotreload/HotReload_ReplyParts.h"
#include "extensions/interpreter/hotreload/HotReload_SpriteReload.h"
#include "extensions/interpreter/support/Support_Builtin.h"

namespace {
CTessValue Text(const std::string& text) { return CTessValue::String(text); }

CTessValue IndexOfAsset(const std::string& name) { return Tess_CallBuiltin("asset_get_index", {Text(name).Get()}); }

void ApplyFiles(const CReplyLog& log, int32_t list) {
  for (int32_t i = 0, n = Reply_Size(list); i < n; ++i) {
    std::optional<int32_t> entry = Reply_EntryAt(log, "files", list, i);
    std::optional<std::string> name = entry ? Reply_EntryText(log, "files", i, *entry, "name") : std::nullopt;
    std::optional<std::string> ident = name ? Reply_EntryText(log, "files", i, *entry, "ident") : std::nullopt;
    std::optional<std::string> code = ident ? Reply_EntryText(log, "files", i, *entry, "code") : std::nullopt;
    if (!code) continue;
    tess_call_hook("tess_update_script", {Text(*name).Get(), Text(*ident).Get(), Text(*code).Get()}, log.self,
                   log.other);
  }
}

void ApplySprites(const CReplyLog& log, int32_t list) {
  for (int32_t i = 0, n = Reply_Size(list); i < n; ++i)
    if (std::optional<int32_t> entry = Reply_EntryAt(log, "sprites", list, i)) tess_reload_sprite(log, i, *entry);
}

void ApplyShaders(const CReplyLog& log, int32_t list) {
  for (int32_t i = 0, n = Reply_Size(list); i < n; ++i) {
    std::optional<int32_t> entry = Reply_EntryAt(log, "shadersUpd", list, i);
    std::optional<std::string> name = entry ? Reply_EntryText(log, "shadersUpd", i, *entry, "name") : std::nullopt;
    std::optional<std::string> vertex = name ? Reply_EntryText(log, "shadersUpd", i, *entry, "vertex") : std::nullopt;
    std::optional<std::string> fragment =
        vertex ? Reply_EntryText(log, "shadersUpd", i, *entry, "fragment") : std::nullopt;
    if (!fragment) continue;
    tess_call_hook("tess_shader_updated", {IndexOfAsset(*name).Get(), Text(*vertex).Get(), Text(*fragment).Get()},
                   log.self, log.other);
    tess_log("Reloaded " + *name + ".", RValue_MakeReal(0), log.self, log.other);
  }
}

void ApplyRooms(const CReplyLog& log, int32_t list) {
  for (int32_t i = 0, n = Reply_Size(list); i < n; ++i) {
    std::optional<int32_t> entry = Reply_EntryAt(log, "rooms", list, i);
    std::optional<std::string> name = entry ? Reply_EntryText(log, "rooms", i, *entry, "name") : std::nullopt;
    std::optional<std::string> json = name ? Reply_EntryText(log, "rooms", i, *entry, "json") : std::nullopt;
    if (!json) continue;
    CTessValue room = IndexOfAsset(*name);
    Tess_CallBuiltin("ds_map_set", {tess_global("tess_tess_room_data").Get(), room.Get(), Text(*json).Get()});
    tess_call_hook("tess_room_updated", {room.Get()}, log.self, log.other);
  }
}
}  // namespace

void tess_async_http_1(int32_t reply, QZObjectBase* self, QZObjectBase* other) {
  const CReplyLog log{self, other};
  if (std::optional<int32_t> files = Reply_List(log, reply, "files", true)) ApplyFiles(log, *files);
  if (std::optional<int32_t> sprites = Reply_List(log, reply, "sprites", false)) ApplySprites(log, *sprites);
  if (std::optional<int32_t> shaders = Reply_List(log, reply, "shadersUpd", false)) ApplyShaders(log, *shaders);
  if (std::optional<int32_t> rooms = Reply_List(log, reply, "rooms", false)) ApplyRooms(log, *rooms);
}
