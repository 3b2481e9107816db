// Reading the asset tables into their records. Each table's rows carry
// their index, which must be the row's position: no slot is skipped or
// repeated, since the hot-reload client stops at the first missing index.
#include "tools/gamedata/GameData_Assets.h"

#include <functional>

#include "tools/gamedata/GameData_Error.h"
#include "tools/gamedata/GameData_Table.h"

namespace {

using RowReader = std::function<bool(const CGameTable& t, const CGameTable::Row& r, std::string* error)>;

// Reads a table and hands each row to `read`; with `indexed`, each row's
// "index" must be its position.
bool ReadTable(const std::string& dir, const char* file, bool indexed, const RowReader& read, std::string* error) {
  // The table lives only for this call, so the readers copy out of it whatever a record needs
  // later, including the row's place in the file for error messages.
  CGameTable table;
  if (!table.Read(dir + "/" + file, error)) return false;
  for (size_t i = 0; i < table.Rows().size(); ++i) {
    const CGameTable::Row& row = table.Rows()[i];
    long long index = -1;
    // With indexed off the whole test is skipped, so such a table needs no index column. Rows
    // numbered 0, 1, 3 fail on the third: i is 2 there, and the message names 2 as the expected
    // index.
    if (indexed && (!GameData_Int(table.Field(row, "index"), &index) || index != static_cast<long long>(i)))
      return GameData_Fail(error, table.Where(row) + "the row's index is not " + std::to_string(i) +
                                      " (every index from 0 has one row, in order)");
    // The first row refused ends the read. Records already appended for earlier rows stay in the
    // assets, so a failed load leaves them partly filled.
    if (!read(table, row, error)) return false;
  }
  return true;
}

// A named reference: "-" is -1; any other name must be in the table.
template <typename T>
bool Reference(const std::vector<T>& table, const std::string& name, const char* kind, const std::string& where,
               int* out, std::string* error) {
  *out = -1;
  // "-" counts as success with -1. A caller that can't do without the reference has to test for a
  // negative index itself, as the layers, instances and room order do.
  if (name == "-") return true;
  *out = GameAssets_Find(table, name);
  return *out >= 0 || GameData_Fail(error, where + "no " + kind + " is named \"" + name + "\"");
}

// Checks the form of the number and not its range: limits belong to the caller, as in ReadFonts.
// On failure out keeps its former value.
bool Number(const CGameTable& t, const CGameTable::Row& r, const char* column, int* out, std::string* error) {
  long long v = 0;
  if (!GameData_Int(t.Field(r, column), &v))
    return GameData_Fail(error, t.Where(r) + "\"" + column + "\" is not a whole number");
  *out = static_cast<int>(v);
  return true;
}

// Adds the row and column to the message, which GameData_Pair can't know. The separator depends on
// the column: "16x32" is read with 'x' for a size, while an origin is split at ','.
bool Pair(const CGameTable& t, const CGameTable::Row& r, const char* column, char separator, int* a, int* b,
          std::string* error) {
  if (GameData_Pair(t.Field(r, column), separator, a, b)) return true;
  return GameData_Fail(error, t.Where(r) + "\"" + column + "\" is two whole numbers separated by '" + separator + "'");
}

bool YesNo(const CGameTable& t, const CGameTable::Row& r, const char* column, bool* out, std::string* error) {
  return GameData_YesNo(t.Field(r, column), out) ||
         GameData_Fail(error, t.Where(r) + "\"" + column + "\" is yes or no");
}

// Fills a local record and appends it after the last check, so a refused row adds no sprite. As
// ReadTable has matched the index column to the row's position, a sprite's place in the vector is
// its index, which is what Reference hands out to objects.
bool ReadSprites(const std::string& dir, CGameAssets* a, std::string* error) {
  return ReadTable(dir, "sprites.txt", true, [&](const CGameTable& t, const CGameTable::Row& r, std::string* e) {
    CSpriteAsset s;
    s.name = t.Field(r, "name");
    s.where = t.Where(r);
    s.art = t.Field(r, "art");
    if (!Pair(t, r, "size", 'x', &s.width, &s.height, e) || !Pair(t, r, "origin", ',', &s.originX, &s.originY, e) ||
        !Number(t, r, "frames", &s.frames, e))
      return false;
    if (!GameData_Real(t.Field(r, "speed"), &s.speed)) return GameData_Fail(e, s.where + "\"speed\" is not a number");
    const std::string& type = t.Field(r, "type");
    if (type != "fps" && type != "frame") return GameData_Fail(e, s.where + "\"type\" is fps or frame");
    // The check above has left two possible words, so whatever isn't fps is frame here.
    s.speedType = type == "fps" ? 0 : 1;
    const std::string& box = t.Field(r, "box");
    // The two words carry no numbers, so s.box keeps its initial contents for them; boxMode tells
    // whether the four edges were given.
    if (box == "auto" || box == "full") {
      s.boxMode = box == "auto" ? BOX_AUTO : BOX_FULL;
    } else {
      const std::vector<std::string> parts = GameData_Split(box, ',');
      // All four edges are parsed before any is stored. "2,0,13,15" gives left 2, top 0, right 13,
      // bottom 15, kept in that order in box[0] to box[3].
      long long v[4];
      if (parts.size() != 4 || !GameData_Int(parts[0], &v[0]) || !GameData_Int(parts[1], &v[1]) ||
          !GameData_Int(parts[2], &v[2]) || !GameData_Int(parts[3], &v[3]))
        return GameData_Fail(e, s.where + "\"box\" is auto, full or left,top,right,bottom");
      s.boxMode = BOX_MANUAL;
      for (int k = 0; k < 4; ++k) s.box[k] = static_cast<int>(v[k]);
    }
    // Pair and Number accept zero, so a size such as 0x16 or a count of 0 frames gets this far and
    // is refused here.
    if (s.width <= 0 || s.height <= 0 || s.frames <= 0)
      return GameData_Fail(e, s.where + "a sprite has a size and frames");
    a->sprites.push_back(s);
    return true;
  }, error);
}

bool ReadSounds(const std::string& dir, CGameAssets* a, std::string* error) {
  return ReadTable(dir, "sounds.txt", true, [&](const CGameTable& t, const CGameTable::Row& r, std::string* e) {
    CSoundAsset s;
    s.name = t.Field(r, "name");
    s.where = t.Where(r);
    s.recipe = t.Field(r, "recipe");
    const std::string& kind = t.Field(r, "kind");
    if (kind != "wav" && kind != "ogg") return GameData_Fail(e, s.where + "\"kind\" is wav or ogg");
    // The kind has been checked to be one of two words, so false means wav.
    s.ogg = kind == "ogg";
    if (!GameData_Real(t.Field(r, "volume"), &s.volume))
      return GameData_Fail(e, s.where + "\"volume\" is not a number");
    if (!Number(t, r, "group", &s.group, e)) return false;
    a->sounds.push_back(s);
    return true;
  }, error);
}

bool ReadFonts(const std::string& dir, CGameAssets* a, std::string* error) {
  return ReadTable(dir, "fonts.txt", true, [&](const CGameTable& t, const CGameTable::Row& r, std::string* e) {
    CFontAsset f;
    f.name = t.Field(r, "name");
    f.where = t.Where(r);
    f.face = t.Field(r, "face");
    if (!Number(t, r, "scale", &f.scale, e) || !Number(t, r, "first", &f.first, e) ||
        !Number(t, r, "last", &f.last, e) || !Number(t, r, "spacing", &f.spacing, e) ||
        !Number(t, r, "offset", &f.offset, e))
      return false;
    // The character range includes both ends: first 32 with last 127 is 96 characters, and first
    // equal to last is a font of one. The upper limit of 0xFFFF keeps every character code within
    // 16 bits.
    if (f.scale < 1 || f.first < 0 || f.last < f.first || f.last > 0xFFFF || f.spacing < 0 || f.spacing > 16)
      return GameData_Fail(e, f.where + "a font has a scale of 1 or more, characters first to last, a spacing of 0-16");
    const std::string& advance = t.Field(r, "advance");
    if (advance != "face" && advance != "ink") return GameData_Fail(e, f.where + "\"advance\" is face or ink");
    f.inkAdvance = advance == "ink";
    // The offset may be negative, unlike the spacing, and has its own message as the one above
    // doesn't mention it.
    if (f.offset < -8 || f.offset > 8) return GameData_Fail(e, f.where + "a font's offset is -8 to 8");
    a->fonts.push_back(f);
    return true;
  }, error);
}

bool ReadShaders(const std::string& dir, CGameAssets* a, std::string* error) {
  // The reader has no check of its own, hence the unnamed error parameter; a failure can come only
  // from reading the table or from its index column. The vertex and pixel fields are stored as
  // they stand in the row.
  return ReadTable(dir, "shaders.txt", true, [&](const CGameTable& t, const CGameTable::Row& r, std::string*) {
    a->shaders.push_back({t.Field(r, "name"), t.Where(r), t.Field(r, "vertex"), t.Field(r, "pixel")});
    return true;
  }, error);
}

bool ReadTilesets(const std::string& dir, CGameAssets* a, std::string* error) {
  return ReadTable(dir, "tilesets.txt", true, [&](const CGameTable& t, const CGameTable::Row& r, std::string* e) {
    CTilesetAsset s;
    s.name = t.Field(r, "name");
    s.where = t.Where(r);
    s.art = t.Field(r, "art");
    long long frameTime = 0;
    if (!Pair(t, r, "tile", 'x', &s.tileWidth, &s.tileHeight, e) || !Number(t, r, "border", &s.border, e) ||
        !Number(t, r, "tiles", &s.tiles, e))
      return false;
    // Tested while still signed: after the cast to uint64_t a -1 would be 18446744073709551615 and
    // pass for a time above 0.
    if (!GameData_Int(t.Field(r, "frame_time"), &frameTime) || frameTime <= 0)
      return GameData_Fail(e, s.where + "\"frame_time\" is a whole number of microseconds above 0");
    s.frameTime = static_cast<uint64_t>(frameTime);
    a->tilesets.push_back(s);
    return true;
  }, error);
}

bool ReadRooms(const std::string& dir, CGameAssets* a, std::string* error) {
  return ReadTable(dir, "rooms.txt", true, [&](const CGameTable& t, const CGameTable::Row& r, std::string* e) {
    CRoomAsset room;
    room.name = t.Field(r, "name");
    room.where = t.Where(r);
    if (!Pair(t, r, "size", 'x', &room.width, &room.height, e) || !Number(t, r, "speed", &room.speed, e) ||
        !YesNo(t, r, "persistent", &room.persistent, e) || !YesNo(t, r, "clear", &room.clear, e))
      return false;
    const std::string& view = t.Field(r, "view");
    // A room without a view has "-" and leaves the view fields as they were. "320x180@1280x720"
    // splits at '@' into a view of 320 x 180 and a port of 1280 x 720; room.view is set once both
    // halves have been read.
    if (view != "-") {
      const std::vector<std::string> parts = GameData_Split(view, '@');
      if (parts.size() != 2 || !GameData_Pair(parts[0], 'x', &room.viewWidth, &room.viewHeight) ||
          !GameData_Pair(parts[1], 'x', &room.portWidth, &room.portHeight))
        return GameData_Fail(e, room.where + "\"view\" is WxH@WxH (view size at port size) or -");
      room.view = true;
    }
    a->rooms.push_back(room);
    return true;
  }, error);
}

// Layers have no index column. Their position in the vector serves as their number, and
// AddInstance stores it in each instance, so reordering or removing entries after the instances
// are read would break those links. Rooms and tile sets must be loaded first, as both are looked
// up by name here.
bool ReadLayers(const std::string& dir, CGameAssets* a, std::string* error) {
  return ReadTable(dir, "layers.txt", false, [&](const CGameTable& t, const CGameTable::Row& r, std::string* e) {
    CLayerAsset l;
    l.name = t.Field(r, "name");
    l.where = t.Where(r);
    const std::string& type = t.Field(r, "type");
    if (type != "instances" && type != "tilemap") return GameData_Fail(e, l.where + "\"type\" is instances or tilemap");
    l.tilemap = type == "tilemap";
    // Two kinds of failure meet here. With a valid room it was the depth that failed, and Number
    // has already reported it; without one, the message is that a layer needs a room, which also
    // covers "-".
    if (!Reference(a->rooms, t.Field(r, "room"), "room", l.where, &l.room, e) || l.room < 0 ||
        !Number(t, r, "depth", &l.depth, e))
      return l.room >= 0 ? false : GameData_Fail(e, l.where + "a layer belongs to a room");
    // The tileset, cells and tile columns are read for tilemaps alone, so their contents don't
    // matter on an instance layer.
    if (l.tilemap) {
      if (!Reference(a->tilesets, t.Field(r, "tileset"), "tile set", l.where, &l.tileset, e) ||
          !Pair(t, r, "cells", 'x', &l.columns, &l.rows, e) || !Number(t, r, "tile", &l.tile, e))
        return false;
      // The tests run left to right: a tile set of -1 stops the condition before it is used as an
      // index. Tiles count from 0, so a set of 12 takes 0 to 11.
      if (l.tileset < 0 || l.columns <= 0 || l.rows <= 0 || l.tile < 0 || l.tile >= a->tilesets[size_t(l.tileset)].tiles)
        return GameData_Fail(e, l.where + "a tilemap has a tile set, columns x rows and one of its tiles");
    }
    a->layers.push_back(l);
    return true;
  }, error);
}

// Shared by table rows and overlay objects, so both get the same sprite and mask checks. The
// parent is left unresolved, and the caller has to keep its name.
bool AddObject(CGameAssets* a, const CGameDataObject& o, const std::string& where, std::string* error) {
  CObjectAsset object;
  object.name = o.name;
  object.where = where;
  object.persistent = o.persistent;
  object.visible = o.visible;
  // Parents may come later in the table: resolved once every object is in.
  a->objects.push_back(object);
  // The record is already in the vector, so the indices are written through back(). Masks are
  // sprites too and are looked up in the same table; "-" gives -1 for either.
  return Reference(a->sprites, o.sprite, "sprite", where, &a->objects.back().sprite, error) &&
         Reference(a->sprites, o.mask, "sprite", where, &a->objects.back().mask, error);
}

// Works in three passes: append the table's objects and then the overlay's, resolve the parents'
// names, then check the chains for loops. Entry i of parents belongs to object i, so each append
// to one needs an append to the other.
bool ReadObjects(const std::string& dir, const CGameDataOverlay& overlay, CGameAssets* a, std::string* error) {
  std::vector<std::string> parents;
  if (!ReadTable(dir, "objects.txt", true, [&](const CGameTable& t, const CGameTable::Row& r, std::string* e) {
        CGameDataObject o{t.Field(r, "name"), t.Field(r, "parent"), t.Field(r, "sprite"), t.Field(r, "mask")};
        if (!YesNo(t, r, "persistent", &o.persistent, e) || !YesNo(t, r, "visible", &o.visible, e)) return false;
        parents.push_back(o.parent);
        return AddObject(a, o, t.Where(r), e);
      }, error))
    return false;
  for (size_t i = 0; i < overlay.objects.size(); ++i) {
    // The size before the append is the index the object is about to get: after 3 table rows, the
    // first overlay object is reported as 3.
    const std::string where = "overlay object " + std::to_string(a->objects.size()) + ": ";
    parents.push_back(overlay.objects[i].parent);
    if (!AddObject(a, overlay.objects[i], where, error)) return false;
  }
  // Runs after the overlay's objects are in, so a parent may be any object, from the table or the
  // overlay, before or after its child.
  for (size_t i = 0; i < a->objects.size(); ++i)
    if (!Reference(a->objects, parents[i], "object", a->objects[i].where, &a->objects[i].parent, error)) return false;
  // A parent chain that comes back to an object would never end.
  for (size_t i = 0; i < a->objects.size(); ++i) {
    // A chain without a loop visits each object at most once, so more steps than objects proves a
    // loop. With two objects that are each other's parent, the walk goes 1, 0, 1, 0 and fails when
    // steps reaches 3. An object outside the loop whose ancestors run into it is refused as well.
    int at = a->objects[i].parent;
    for (size_t steps = 0; at >= 0; ++steps, at = a->objects[size_t(at)].parent)
      if (steps > a->objects.size()) return GameData_Fail(error, a->objects[i].where + "its parents lead back to it");
  }
  return true;
}

// Turns the names into indices for table rows and overlay instances alike. The rooms, layers and
// objects must already be loaded.
bool AddInstance(CGameAssets* a, const std::string& room, const std::string& layer, const std::string& object, int x,
                 int y, bool developmentOnly, const std::string& where, std::string* error) {
  CInstanceAsset i;
  i.where = where;
  i.x = x;
  i.y = y;
  // A development-only instance is still checked and stored; the flag leaves it to later code to
  // drop it.
  i.developmentOnly = developmentOnly;
  if (!Reference(a->rooms, room, "room", where, &i.room, error) ||
      !Reference(a->objects, object, "object", where, &i.object, error))
    return false;
  // The room is compared as well as the name, since different rooms may use the same layer name.
  // Tilemap layers never match. The loop doesn't stop at a match, so of two instance layers with
  // one name in a room the later is taken.
  for (size_t l = 0; l < a->layers.size(); ++l)
    if (a->layers[l].room == i.room && a->layers[l].name == layer && !a->layers[l].tilemap) i.layer = static_cast<int>(l);
  // Catches what the lookups above let through: "-" as room or object, and a layer name the room
  // doesn't have.
  if (i.room < 0 || i.object < 0 || i.layer < 0)
    return GameData_Fail(error, where + "an instance lies on an instance layer of a room and is of an object");
  a->instances.push_back(i);
  return true;
}

bool ReadInstances(const std::string& dir, const CGameDataOverlay& overlay, CGameAssets* a, std::string* error) {
  if (!ReadTable(dir, "instances.txt", false, [&](const CGameTable& t, const CGameTable::Row& r, std::string* e) {
        int x = 0, y = 0;
        const std::string& builds = t.Field(r, "builds");
        if (builds != "all" && builds != "dev") return GameData_Fail(e, t.Where(r) + "\"builds\" is all or dev");
        return Number(t, r, "x", &x, e) && Number(t, r, "y", &y, e) &&
               AddInstance(a, t.Field(r, "room"), t.Field(r, "layer"), t.Field(r, "object"), x, y, builds == "dev",
                           t.Where(r), e);
      }, error))
    return false;
  // Overlay instances follow the table's, which keeps the creation order, and are never marked
  // development-only.
  for (const CGameDataInstance& i : overlay.instances)
    if (!AddInstance(a, i.room, i.layer, i.object, i.x, i.y, false, "overlay instance of " + i.object + ": ", error))
      return false;
  return true;
}

// The header's room order: room names.
bool RoomOrder(const CGameAssets* a, const std::vector<std::string>& names, const std::string& where,
               std::vector<int>* out, std::string* error) {
  // The overlay's order is written to the same vector as the header's, so it has to replace it: a
  // header order of A,B with an overlay order of B gives B, not A,B,B.
  out->clear();
  for (const std::string& name : names) {
    int index = -1;
    if (!Reference(a->rooms, name, "room", where, &index, error)) return false;
    if (index < 0) return GameData_Fail(error, where + "the room order lists rooms");
    out->push_back(index);
  }
  // Reached with an empty list when names is empty. A room named twice is accepted and listed
  // twice.
  return !out->empty() || GameData_Fail(error, where + "the room order lists at least one room");
}

// Each row is a key and its value, in any order. A repeated key replaces the earlier value, except
// option_bits, whose numbers add up over the rows. Rooms must be loaded before this for the room
// order.
bool ReadHeader(const std::string& dir, const CGameDataOverlay& overlay, CGameAssets* a, std::string* error) {
  CHeaderAsset& h = a->header;
  std::vector<std::string> seen;
  if (!ReadTable(dir, "header.txt", false, [&](const CGameTable& t, const CGameTable::Row& r, std::string* e) {
        const std::string& key = t.Field(r, "key");
        const std::string& value = t.Field(r, "value");
        const std::string where = t.Where(r);
        long long n = 0;
        double real = 0;
        // Tried on every value up front, but a failure matters only from the !whole branch on. The
        // text keys are therefore matched before that branch; a name made of letters would
        // otherwise be refused.
        const bool whole = GameData_Int(value, &n);
        seen.push_back(key);
        if (key == "name") h.name = value;
        else if (key == "display_name") h.displayName = value;
        else if (key == "config") h.config = value;
        else if (key == "guid") h.guidHex = value;
        else if (key == "window")
          return GameData_Pair(value, 'x', &h.width, &h.height) || GameData_Fail(e, where + "\"window\" is WxH");
        else if (key == "room_order") return RoomOrder(a, GameData_Split(value, ','), where, &h.roomOrder, e);
        else if (key == "fps")
          return (GameData_Real(value, &real) && (h.fps = real) > 0) || GameData_Fail(e, where + "\"fps\" is above 0");
        else if (key == "option_bits") {
          // Reuses n for each number in the list, overwriting the result for the value as a whole.
          for (const std::string& bit : GameData_Split(value, ',')) {
            if (!GameData_Int(bit, &n) || n < 0 || n > 63)
              return GameData_Fail(e, where + "\"option_bits\" lists bit numbers");
            h.optionBits.push_back(static_cast<int>(n));
          }
        } else if (key == "window_colour") {
          const std::vector<std::string> rgb = GameData_Split(value, ',');
          long long c[3];
          if (rgb.size() != 3 || !GameData_Int(rgb[0], &c[0]) || !GameData_Int(rgb[1], &c[1]) || !GameData_Int(rgb[2], &c[2]))
            return GameData_Fail(e, where + "\"window_colour\" is red,green,blue");
          // Red goes in the lowest byte, then green, then blue: 255,128,0 becomes 255 + 128 * 256
          // = 33023, or 0x0080FF.
          h.windowColour = static_cast<uint32_t>(c[0] | c[1] << 8 | c[2] << 16);
        } else if (!whole) {
          // From here on n holds a valid number. A new key with a text value has to be added above
          // this branch, a new numeric one below it.
          return GameData_Fail(e, where + "\"" + key + "\" is not a known text key, nor a number");
        } else if (key == "version") h.version = static_cast<int>(n);
        else if (key == "major") h.major = static_cast<int>(n);
        else if (key == "game_id") h.gameId = n;
        else if (key == "info_flags") h.infoFlags = n;
        else if (key == "last_tile_id") h.lastTileId = n;
        else if (key == "debugger_port") h.debuggerPort = static_cast<int>(n);
        else return GameData_Fail(e, where + "unknown key \"" + key + "\"");
        // Reached by the branches that only store a value; window, room_order and fps have
        // returned their own result.
        return true;
      }, error))
    return false;
  // Checked after all rows, as a missing row can't be noticed while reading. The header needs its
  // own room order even when an overlay replaces it next.
  if (h.roomOrder.empty() || h.width <= 0 || h.name.empty())
    return GameData_Fail(error, dir + "/header.txt: the header gives at least name, window and room_order");
  if (!overlay.roomOrder.empty()) return RoomOrder(a, overlay.roomOrder, "the overlay's room order: ", &h.roomOrder, error);
  return true;
}

}  // namespace

bool GameAssets_Load(const std::string& dir, const CGameDataOverlay& overlay, CGameAssets* out, std::string* error) {
  *out = CGameAssets{};
  out->dir = dir;
  // The order matters, as names are looked up in what is already loaded: layers need rooms and
  // tile sets, objects need sprites, instances need rooms, layers and objects, and the header
  // needs rooms. The first failure skips the rest.
  return ReadSprites(dir, out, error) && ReadSounds(dir, out, error) && ReadFonts(dir, out, error) &&
         ReadShaders(dir, out, error) && ReadTilesets(dir, out, error) && ReadRooms(dir, out, error) &&
         ReadLayers(dir, out, error) && ReadObjects(dir, overlay, out, error) &&
         ReadInstances(dir, overlay, out, error) && ReadHeader(dir, overlay, out, error);
}
