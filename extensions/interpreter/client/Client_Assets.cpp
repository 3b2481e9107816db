/*
 * Walks the runner's assets kind by kind and hands each name with its index to vrs_asset_add. The
 * rows of kKinds hold what differs between kinds: how an index is tested, how it is named and
 * where the run stops. IndexKind therefore works for all of them alike, making its builtin calls
 * on the caller's frame.
 */
#include "extensions/interpreter/client/Client_Assets.h"

#include <string>

#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/core/Core_Variables.h"
#include "extensions/interpreter/support/Support_Value.h"

namespace {
CBuiltinRef s_sprite_exists("sprite_exists"), s_sprite_get_name("sprite_get_name");
CBuiltinRef s_font_exists("font_exists"), s_font_get_name("font_get_name");
CBuiltinRef s_object_exists_index("object_exists"), s_object_get_name("object_get_name");
CBuiltinRef s_audio_exists("audio_exists"), s_audio_get_name("audio_get_name");
CBuiltinRef s_tileset_get_name("tileset_get_name");
CBuiltinRef s_room_exists_index("room_exists"), s_room_get_name_index("room_get_name");
CBuiltinRef s_path_exists("path_exists"), s_path_get_name("path_get_name");
CBuiltinRef s_timeline_exists("timeline_exists"), s_timeline_get_name("timeline_get_name");
CBuiltinRef s_audio_group_name("audio_group_name");

// A kind whose indices run while `exists` holds; or, without one, up to a
// limit or the first name that marks a missing entry.
struct CAssetKind {
  CBuiltinRef* exists;
  CBuiltinRef* name;
  // Exclusive: 1024 allows indices 0 to 1023.
  int32_t limit;
  bool (*ends)(const RValue& name);
};

bool NoEnd(const RValue&) { return false; }
// The runner names a missing tile set "<undefined>".
bool TilesetEnds(const RValue& name) { return Tess_ValueText(name).rfind('<', 0) == 0; }
// An undefined value ends the run whatever its text is; an empty name would be useless as a key.
bool GroupEnds(const RValue& name) {
  const std::string text = Tess_ValueText(name);
  return RValue_Kind(&name) == RVK_UNDEFINED || text.empty() || text == "<undefined>";
}

// A row with INT32_MAX and NoEnd stops only through its exists builtin, so it must have one.
const CAssetKind kKinds[] = {
    {&s_sprite_exists, &s_sprite_get_name, INT32_MAX, NoEnd},
    {&s_font_exists, &s_font_get_name, INT32_MAX, NoEnd},
    {&s_object_exists_index, &s_object_get_name, INT32_MAX, NoEnd},
    {&s_audio_exists, &s_audio_get_name, INT32_MAX, NoEnd},
    {nullptr, &s_tileset_get_name, 1024, TilesetEnds},
    {&s_room_exists_index, &s_room_get_name_index, INT32_MAX, NoEnd},
    {&s_path_exists, &s_path_get_name, INT32_MAX, NoEnd},
    {&s_timeline_exists, &s_timeline_get_name, INT32_MAX, NoEnd},
    {nullptr, &s_audio_group_name, 256, GroupEnds},
};

void IndexKind(CCompiledFrame& frame, const CAssetKind& kind) {
  for (int32_t i = 0; i < kind.limit; ++i) {
    CLocal index = Guard_LocalReal(i);
    // The first gap ends the kind: with 0 and 1 present and 2 absent, 3 is not looked at.
    if (kind.exists && !Tess_Truth(Client_Call(frame, *kind.exists, index))) return;
    CLocal name = Client_Call(frame, *kind.name, index);
    // Tested before the add, so the marker text is not registered as an asset.
    if (kind.ends(name)) return;
    vrs_asset_add(Tess_ValueText(name), index);
  }
}
}  // namespace

void Client_IndexAssets(CCompiledFrame& frame) {
  for (const CAssetKind& kind : kKinds) IndexKind(frame, kind);
}
