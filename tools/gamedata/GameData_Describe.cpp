// The writer's description of the game's data file, chunk by chunk, from
// the assets, their pictures and sounds, and the code table.
#include <json-c/json.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "tools/gamedata/GameData.h"
#include "tools/gamedata/GameData_Assets.h"
#include "tools/gamedata/GameData_Checks.h"
#include "tools/gamedata/GameData_Code.h"
#include "tools/gamedata/GameData_Describe.h"
#include "tools/gamedata/GameData_Media.h"
#include "tools/gamedata/GameData_SoundFiles.h"
#include "tools/pack/Pack.h"
#include "tools/pack/Pack_Image.h"

namespace {

// Set in a script's code word beside its code index, which must therefore stay below this bit.
constexpr uint32_t kConstructorBit = 0x80000000u;
// Placed counts up from here; one less is what the header gives as the last id when no instance is
// placed.
constexpr int kFirstInstanceId = 100001;
constexpr int kRoomFlagViews = 1, kRoomFlagClearView = 2;

// json-c objects built up and released as one.
using CJson = json_object*;

CJson Int(long long v) { return json_object_new_int64(v); }
CJson Real(double v) { return json_object_new_double(v); }
// The length is passed along, so a zero byte inside the text does not cut it short.
CJson Text(const std::string& v) { return json_object_new_string_len(v.c_str(), static_cast<int>(v.size())); }
CJson Bool(bool v) { return json_object_new_boolean(v ? 1 : 0); }

// Adding a value hands its reference to the new object, so one json_object_put on the outermost
// object releases the whole tree. A value passed in here must not be released by the caller
// afterwards, nor added to a second parent.
CJson Object(std::initializer_list<std::pair<const char*, CJson>> members) {
  CJson o = json_object_new_object();
  for (const auto& [name, value] : members) json_object_object_add(o, name, value);
  return o;
}

// make must return a new object for each item, as the array takes over its reference. An empty
// vector gives an empty array, not null.
template <typename T, typename F>
CJson Array(const std::vector<T>& items, F make) {
  CJson a = json_object_new_array();
  for (const T& item : items) json_object_array_add(a, make(item));
  return a;
}

CJson Ints(const std::vector<int>& v) {
  return Array(v, [](int i) { return Int(i); });
}

// JSON text cannot hold raw bytes, so sounds and pages travel as two digits per byte, high half
// first: 79 is 4 * 16 + 15 and becomes "4f".
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out(bytes.size() * 2, '0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return out;
}

// An empty member list is allowed and gives a chunk with nothing but its tag, as for LANG and
// STRG.
CJson Chunk(const char* tag, std::initializer_list<std::pair<const char*, CJson>> members) {
  CJson o = Object(members);
  json_object_object_add(o, "tag", Text(tag));
  return o;
}

// The instances each build places, their ids given in order.
struct CPlaced {
  const CInstanceAsset* instance;
  int id;
};

// Ids are counted over the instances kept, not over the table's rows. With three rows of which the
// second is for development only, a release build gives 100001 and 100002, and another build
// 100001 to 100003, so the third row's id differs between them. The result points into
// a.instances, which must outlive it and must not grow meanwhile.
std::vector<CPlaced> Placed(const CGameAssets& a, bool release) {
  std::vector<CPlaced> placed;
  int id = kFirstInstanceId;
  for (const CInstanceAsset& i : a.instances)
    if (!(release && i.developmentOnly)) placed.push_back({&i, id++});
  return placed;
}

// lastInstance is the highest id Placed gave out, so the instances must be numbered before the
// header is made. The asset's one name fills both file_name and name.
CJson Header(const CGameAssets& a, const CGameDataOptions& options, int lastInstance) {
  const CHeaderAsset& h = a.header;
  return Chunk("GEN8", {{"version", Int(h.version)},       {"debug_off", Int(options.release ? 1 : 0)},
                        {"file_name", Text(h.name)},       {"config", Text(h.config)},
                        {"last_instance_id", Int(lastInstance)}, {"last_tile_id", Int(h.lastTileId)},
                        {"game_id", Int(h.gameId)},        {"guid", Text(h.guidHex)},
                        {"name", Text(h.name)},            {"major", Int(h.major)},
                        {"width", Int(h.width)},           {"height", Int(h.height)},
                        {"info_flags", Int(h.infoFlags)},  {"display_name", Text(h.displayName)},
                        {"debugger_port", Int(h.debuggerPort)}, {"rooms", Ints(h.roomOrder)},
                        {"fps", Real(h.fps)}});
}

CJson Options(const CGameAssets& a) {
  return Chunk("OPTN", {{"bits", Ints(a.header.optionBits)},
                        {"scale", Int(100)},
                        {"window_colour", Int(a.header.windowColour)}});
}

// Relies on m.frames and m.firstFrameEntry running parallel to a.sprites.
CJson Sprites(const CGameAssets& a, const CGameMedia& m) {
  CJson list = json_object_new_array();
  for (size_t i = 0; i < a.sprites.size(); ++i) {
    const CSpriteAsset& s = a.sprites[i];
    int box[4];
    Media_SpriteBox(s, m.frames[i], box);
    std::vector<int> frames;
    // A sprite's frames are consecutive page entries: with a first entry of 12 and three pictures
    // the list is 12, 13, 14.
    for (size_t f = 0; f < m.frames[i].size(); ++f) frames.push_back(m.firstFrameEntry[i] + static_cast<int>(f));
    json_object_array_add(list, Object({{"name", Text(s.name)},
                                        {"width", Int(s.width)},
                                        {"height", Int(s.height)},
                                        {"bbox", Ints({box[0], box[1], box[2], box[3]})},
                                        {"preload", Int(1)},
                                        {"bbox_mode", Int(s.boxMode)},
                                        {"collision", Int(0)},
                                        {"origin", Ints({s.originX, s.originY})},
                                        {"version", Int(1)},
                                        {"kind", Int(0)},
                                        {"speed", Real(s.speed)},
                                        {"speed_type", Int(s.speedType)},
                                        {"frames", Ints(frames)}}));
  }
  return Chunk("SPRT", {{"sprites", list}});
}

// The sounds (SOND), their one audio group (AGRP) and their data (AUDO,
// an entry per sound in table order): kind 101 a WAVE image, 102 Ogg
// Vorbis decoded while playing; every sound in group 0, the game file's.
constexpr int kSoundKindWave = 101, kSoundKindOgg = 102;

// On success the caller owns all three chunks. On failure they have been released and set to null,
// so the caller has nothing to free.
bool Sounds(const CGameAssets& a, CJson* sond, CJson* agrp, CJson* audo, std::string* error) {
  // Both arrays belong to their chunks from the next lines on but are still filled through these
  // pointers; releasing the chunks releases them too.
  CJson sounds = json_object_new_array(), data = json_object_new_array();
  *sond = Chunk("SOND", {{"sounds", sounds}});
  *audo = Chunk("AUDO", {{"sounds", data}});
  *agrp = Chunk("AGRP", {{"groups", Array(std::vector<std::string>{"audiogroup_default"}, [](const std::string& n) {
                           return Object({{"name", Text(n)}});
                         })}});
  for (size_t i = 0; i < a.sounds.size(); ++i) {
    const CSoundAsset& s = a.sounds[i];
    std::vector<uint8_t> bytes;
    if (s.group != 0) *error = s.where + "every sound is in audio group 0 (the game file's own)";
    // The group is tested first so that Sound_Make does not run for a refused sound and the
    // message set above stays in *error.
    if (s.group != 0 || !Sound_Make(a, s, &bytes, error)) {
      for (CJson c : {*sond, *agrp, *audo}) json_object_put(c);
      *sond = *agrp = *audo = nullptr;
      return false;
    }
    // The sound is added to both lists in the same pass, and only after its bytes were made, so
    // audio_index i is the place of its data in AUDO.
    json_object_array_add(sounds, Object({{"name", Text(s.name)},
                                          {"kind", Int(s.ogg ? kSoundKindOgg : kSoundKindWave)},
                                          {"file", Text(Sound_FileName(s))},
                                          {"volume", Real(s.volume)},
                                          {"pitch", Real(1)},
                                          {"group", Int(s.group)},
                                          {"audio_index", Int(static_cast<long long>(i))}}));
    json_object_array_add(data, Object({{"data", Text(Hex(bytes))}}));
  }
  return true;
}

CJson Tilesets(const CGameAssets& a, const CGameMedia& m) {
  CJson list = json_object_new_array();
  for (size_t i = 0; i < a.tilesets.size(); ++i) {
    const CTilesetAsset& t = a.tilesets[i];
    std::vector<int> frames;
    // Each tile shows itself: four tiles give 0, 1, 2, 3. With one frame per tile the list holds
    // exactly one number for each tile, and tile_columns equal to the count puts them all in a
    // single row.
    for (int k = 0; k < t.tiles; ++k) frames.push_back(k);
    json_object_array_add(list, Object({{"name", Text(t.name)},
                                        {"preload", Int(1)},
                                        {"page", Int(m.tilesetEntry[i])},
                                        {"tile_width", Int(t.tileWidth)},
                                        {"tile_height", Int(t.tileHeight)},
                                        {"border_x", Int(t.border)},
                                        {"border_y", Int(t.border)},
                                        {"tile_columns", Int(t.tiles)},
                                        {"frames_per_tile", Int(1)},
                                        {"frame_time", Int(static_cast<long long>(t.frameTime))},
                                        {"tiles", Ints(frames)}}));
  }
  return Chunk("BGND", {{"backgrounds", list}});
}

CJson Scripts(const CGameCodeTables& code) {
  return Chunk("SCPT", {{"scripts", Array(code.scripts, [](const CGameCodeTables::Script& s) {
                           // The word is unsigned so that the top bit does not make it negative
                           // when widened to 64 bits: a constructor at code index 5 is written as
                           // 2147483653, a plain script at 5 as 5.
                           const uint32_t word = static_cast<uint32_t>(s.code) | (s.constructor ? kConstructorBit : 0);
                           return Object({{"name", Text(s.name)}, {"code", Int(word)}});
                         })}});
}

bool ReadText(const std::string& path, std::string* out, std::string* error) {
  // Binary mode keeps the file's line ends as they are on every platform.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = path + ": cannot be read";
    return false;
  }
  out->clear();
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out->append(buffer, n);
  std::fclose(f);
  return true;
}

// The shader chunk, or false (and nothing left to free) when a text cannot be read.
bool Shaders(const CGameAssets& a, CJson* out, std::string* error) {
  CJson list = json_object_new_array();
  *out = Chunk("SHDR", {{"shaders", list}});
  for (const CShaderAsset& s : a.shaders) {
    std::string vertex, pixel;
    // The list already belongs to *out, so releasing *out also frees the shaders added before the
    // one that failed.
    if (!ReadText(a.File(s.vertex), &vertex, error) || !ReadText(a.File(s.pixel), &pixel, error)) {
      json_object_put(*out);
      *out = nullptr;
      return false;
    }
    CJson attributes = json_object_new_array();
    // Every shader is given the same three vertex inputs in this order, whatever its text
    // declares.
    for (const char* name : {"in_POSITION0", "in_COLOR0", "in_TEXCOORD0"}) json_object_array_add(attributes, Text(name));
    json_object_array_add(list, Object({{"name", Text(s.name)},
                                        {"vertex", Text(vertex)},
                                        {"pixel", Text(pixel)},
                                        {"attributes", attributes}}));
  }
  return true;
}

// The glyphs, face and size come from the rendered font, while the name and character range come
// from the table row; a.fonts, m.fonts and m.fontEntry must therefore share one order.
CJson Fonts(const CGameAssets& a, const CGameMedia& m) {
  CJson list = json_object_new_array();
  for (size_t i = 0; i < a.fonts.size(); ++i) {
    const CRenderedFont& f = m.fonts[i];
    CJson glyphs = Array(f.glyphs, [](const CFontGlyph& g) {
      return Object({{"char", Int(g.ch)}, {"x", Int(g.x)}, {"y", Int(g.y)}, {"w", Int(g.w)}, {"h", Int(g.h)},
                     {"shift", Int(g.shift)}, {"offset", Int(g.offset)}});
    });
    json_object_array_add(list, Object({{"name", Text(a.fonts[i].name)},
                                        {"face", Text(f.family)},
                                        {"size", Real(f.size)},
                                        {"first", Int(a.fonts[i].first)},
                                        {"last", Int(a.fonts[i].last)},
                                        {"antialias", Int(0)},
                                        {"page", Int(m.fontEntry[i])},
                                        {"glyphs", glyphs}}));
  }
  return Chunk("FONT", {{"fonts", list}});
}

CJson Objects(const CGameAssets& a, const CGameCodeTables& code) {
  CJson list = json_object_new_array();
  for (size_t i = 0; i < a.objects.size(); ++i) {
    const CObjectAsset& o = a.objects[i];
    CJson types = json_object_new_array();
    // The position in this array is the event type, so a type without handlers still needs its
    // empty list. An object with only Step_0 gets 15 lists, with one entry in the list at index 3.
    // An event type of kEventTypeCount or more would be left out without an error.
    for (int type = 0; type < kEventTypeCount; ++type) {
      CJson events = json_object_new_array();
      // code.events is already sorted, so the entries of each type come out by ascending subtype.
      for (const CGameEvent& e : code.events[i])
        if (e.type == type)
          json_object_array_add(events, Object({{"subtype", Int(e.subtype)}, {"code", Int(e.code)}}));
      json_object_array_add(types, events);
    }
    json_object_array_add(list, Object({{"name", Text(o.name)},
                                        {"sprite", Int(o.sprite)},
                                        {"visible", Bool(o.visible)},
                                        {"solid", Bool(false)},
                                        {"depth", Int(0)},
                                        {"persistent", Bool(o.persistent)},
                                        {"parent", Int(o.parent)},
                                        {"mask", Int(o.mask)},
                                        {"events", types}}));
  }
  return Chunk("OBJT", {{"objects", list}});
}

// id is the number written to the file, while layerIndex is the layer's place in a.layers, which
// the instances refer to. The two differ, as ids start at 1 and follow the rooms' order.
CJson Layer(const CLayerAsset& l, int id, const std::vector<CPlaced>& placed, int layerIndex) {
  CJson layer = Object({{"name", Text(l.name)}, {"id", Int(id)}, {"depth", Int(l.depth)}});
  if (l.tilemap) {
    json_object_object_add(layer, "type", Text("tilemap"));
    json_object_object_add(layer, "tileset", Int(l.tileset));
    json_object_object_add(layer, "width", Int(l.columns));
    json_object_object_add(layer, "height", Int(l.rows));
    // The whole map is filled with one tile: 20 columns by 12 rows give 240 cells holding l.tile.
    // The sizes are widened before multiplying so the product is not limited to an int.
    json_object_object_add(layer, "cells", Ints(std::vector<int>(size_t(l.columns) * size_t(l.rows), l.tile)));
    return layer;
  }
  // The layer lists ids only; the instance's position and object stand in its room's own list.
  // Both are drawn from the same placed vector, which keeps the ids in step and leaves development
  // instances out of both in a release build.
  std::vector<int> ids;
  for (const CPlaced& p : placed)
    if (p.instance->layer == layerIndex) ids.push_back(p.id);
  json_object_object_add(layer, "type", Text("instances"));
  json_object_object_add(layer, "instances", Ints(ids));
  return layer;
}

CJson Rooms(const CGameAssets& a, const CGameCodeTables& tables, const std::vector<CPlaced>& placed) {
  CJson list = json_object_new_array();
  // Counts on across rooms, so no two layers in the file share an id. If the first room has two
  // layers, the second room's begin at 3.
  int layerId = 1;
  for (size_t r = 0; r < a.rooms.size(); ++r) {
    const CRoomAsset& room = a.rooms[r];
    CJson views = json_object_new_array();
    // A room without a view gets an empty list, not an invisible view.
    if (room.view)
      json_object_array_add(views, Object({{"visible", Int(1)},
                                           {"width", Int(room.viewWidth)},
                                           {"height", Int(room.viewHeight)},
                                           {"port_width", Int(room.portWidth)},
                                           {"port_height", Int(room.portHeight)}}));
    CJson instances = json_object_new_array();
    // Keeps the order of the instance table within the room, so ids ascend here as well.
    for (const CPlaced& p : placed)
      if (p.instance->room == static_cast<int>(r))
        json_object_array_add(instances, Object({{"x", Int(p.instance->x)},
                                                 {"y", Int(p.instance->y)},
                                                 {"object", Int(p.instance->object)},
                                                 {"id", Int(p.id)}}));
    CJson layers = json_object_new_array();
    // Layers are picked by their room index and keep their table order; depth is written but does
    // not sort them.
    for (size_t l = 0; l < a.layers.size(); ++l)
      if (a.layers[l].room == static_cast<int>(r))
        json_object_array_add(layers, Layer(a.layers[l], layerId++, placed, static_cast<int>(l)));
    // A room with a view that is also cleared gets 1 | 2 = 3.
    const int flags = (room.view ? kRoomFlagViews : 0) | (room.clear ? kRoomFlagClearView : 0);
    json_object_array_add(list, Object({{"name", Text(room.name)},
                                        {"caption", Text("")},
                                        {"width", Int(room.width)},
                                        {"height", Int(room.height)},
                                        {"speed", Int(room.speed)},
                                        {"persistent", Int(room.persistent ? 1 : 0)},
                                        {"colour", Int(a.header.windowColour)},
                                        {"show_colour", Int(1)},
                                        {"flags", Int(flags)},
                                        {"level", Int(2)},
                                        {"creation_code", Int(tables.roomCode[r])},
                                        {"views", views},
                                        {"instances", instances},
                                        {"layers", layers}}));
  }
  return Chunk("ROOM", {{"rooms", list}});
}

// The page entries and the pages, or false (and nothing left to free).
bool Pages(const CGameMedia& m, CJson* entries, CJson* textures, std::string* error) {
  *entries = json_object_new_array();
  *textures = json_object_new_array();
  // One entry per picture in the same order, so an entry's index is its picture's index in
  // m.pictures. The three sizes are equal because each picture is placed whole, neither trimmed
  // nor scaled.
  for (size_t i = 0; i < m.pictures.size(); ++i) {
    const CGameImage& p = *m.pictures[i];
    const CPagePlace& at = m.places[i];
    json_object_array_add(*entries, Object({{"x", Int(at.x)}, {"y", Int(at.y)}, {"w", Int(p.width)},
                                            {"h", Int(p.height)}, {"tw", Int(p.width)}, {"th", Int(p.height)},
                                            {"fw", Int(p.width)}, {"fh", Int(p.height)}, {"page", Int(at.page)}}));
  }
  for (const CGameImage& page : m.pages) {
    std::vector<uint8_t> png;
    // The entries and the pages made so far are not in any tree yet, so a failure has to release
    // both lists here.
    if (!Pack_MakePNG(static_cast<uint32_t>(page.width), static_cast<uint32_t>(page.height), page.rgba, &png)) {
      *error = "a texture page could not be made into a PNG";
      json_object_put(*entries);
      json_object_put(*textures);
      *entries = *textures = nullptr;
      return false;
    }
    json_object_array_add(*textures, Object({{"scale", Int(1)}, {"data", Text(Hex(png))}}));
  }
  return true;
}

// Releases the tree when its scope ends, whichever return is taken. Only what has been added under
// root is covered; chunks not yet added must be released by hand.
struct CJsonOwner {
  CJson root = nullptr;
  ~CJsonOwner() {
    if (root) json_object_put(root);
  }
};

}  // namespace

// The steps depend on each other: Code_Tables resolves names against the loaded assets, and the
// checks read both results. The first failure stops the chain and leaves its reason in *error;
// *assets and *tables may then be only partly filled.
bool GameData_Assemble(const CGameDataOptions& options, const std::vector<CGameCodeEntry>& code, CGameAssets* assets,
                       CGameCodeTables* tables, std::string* error) {
  return GameAssets_Load(options.assetsDir, options.overlay, assets, error) &&
         Code_Tables(*assets, code, tables, error) && Checks_Assets(*assets, *tables, error);
}

// *json is written only at the end, so a failed call leaves it as it was.
bool GameData_Describe(const CGameDataOptions& options, const std::vector<CGameCodeEntry>& code, std::string* json,
                       std::string* error) {
  CGameAssets assets;
  CGameCodeTables tables;
  if (!GameData_Assemble(options, code, &assets, &tables, error)) return false;
  CGameMedia media;
  if (!Media_Make(assets, options.fontsDir, &media, error)) return false;
  const std::vector<CPlaced> placed = Placed(assets, options.release);
  // The text json-c renders belongs to the root object, so it must be copied into *json before
  // this owner goes out of scope.
  CJsonOwner owner;
  CJson chunks = json_object_new_array();
  owner.root = Object({{"chunks", chunks}});
  CJson shaders = nullptr, entries = nullptr, textures = nullptr, sond = nullptr, agrp = nullptr, audo = nullptr;
  // Sounds and shaders can fail, so they are made before the other chunks, while there is little
  // to release.
  if (!Sounds(assets, &sond, &agrp, &audo, error)) return false;
  if (!Shaders(assets, &shaders, error)) {
    // Shaders has cleaned up after itself, but the three sound chunks are not under root yet.
    for (CJson c : {sond, agrp, audo}) json_object_put(c);
    return false;
  }
  // None of these calls reports a failure, so every part made here reaches chunks in the loop
  // below and then belongs to owner. audo is left out because it goes in last, after the texture
  // pages. The header's last instance id is 100003 with three instances placed and 100000 with
  // none.
  const CJson parts[] = {Header(assets, options, placed.empty() ? kFirstInstanceId - 1 : placed.back().id),
                         Options(assets),
                         Chunk("LANG", {}),
                         sond,
                         agrp,
                         Sprites(assets, media),
                         Tilesets(assets, media),
                         Scripts(tables),
                         Chunk("GLOB", {{"codes", Ints(tables.globals)}}),
                         shaders,
                         Fonts(assets, media),
                         Objects(assets, tables),
                         Rooms(assets, tables, placed),
                         Chunk("EMBI", {{"version", Int(1)}, {"images", json_object_new_array()}})};
  for (CJson part : parts) json_object_array_add(chunks, part);
  if (!Pages(media, &entries, &textures, error)) {
    // Pages has released its own lists and owner covers the chunks already added; audo is the only
    // one still loose.
    json_object_put(audo);
    return false;
  }
  json_object_array_add(chunks, Chunk("TPAG", {{"entries", entries}}));
  json_object_array_add(chunks, Chunk("STRG", {}));
  json_object_array_add(chunks, Chunk("TXTR", {{"textures", textures}}));
  json_object_array_add(chunks, audo);
  *json = json_object_to_json_string_ext(owner.root, JSON_C_TO_STRING_PLAIN);
  return true;
}

// Success means the file was built and none of the listed secrets was found in it. *file is
// already filled when that search runs, so a caller must go by the result and not by whether *file
// holds bytes.
bool GameData_Build(const CGameDataOptions& options, const std::vector<CGameCodeEntry>& code,
                    std::vector<uint8_t>* file, std::string* error) {
  std::string json;
  if (!GameData_Describe(options, code, &json, error)) return false;
  if (!Pack_BuildFromJson(json, file, error)) return false;
  for (const std::string& secret : options.secrets) {
    // An empty text matches at the very start of any file, so without this an unset secret would
    // fail every build.
    if (secret.empty()) continue;
    // Searches the finished bytes, not the JSON, so that the offset in the message is a place in
    // the file itself. The message gives the offset and not the secret, which would otherwise end
    // up in the build's output.
    const auto found = std::search(file->begin(), file->end(), secret.begin(), secret.end());
    if (found != file->end()) {
      *error = "a build setting that must stay secret appears in the file at offset " +
               std::to_string(found - file->begin());
      return false;
    }
  }
  return true;
}

// Makes the same sounds, under the same names, as Sounds puts into the data file, but needs no
// code table and runs none of the checks on names and assets. dir must exist, as fopen creates no
// folders. Files written before a failure stay there.
bool GameData_WriteSounds(const CGameDataOptions& options, const std::string& dir, std::string* error) {
  CGameAssets assets;
  if (!GameAssets_Load(options.assetsDir, options.overlay, &assets, error)) return false;
  for (const CSoundAsset& s : assets.sounds) {
    std::vector<uint8_t> bytes;
    if (!Sound_Make(assets, s, &bytes, error)) return false;
    const std::string path = dir + "/" + Sound_FileName(s);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // f is tested first, so a file that did not open goes straight to the error below. A short
    // write counts as a failure too, and the file is closed in either case before returning.
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) std::fclose(f);
    if (!written) {
      *error = path + ": cannot be written";
      return false;
    }
  }
  return true;
}
