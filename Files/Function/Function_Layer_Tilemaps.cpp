// The tilemap builtins: creating, finding and destroying tilemap elements,
// their fields and masks, cells by index and by pixel, resizing, and the
// two tile draws. Cell stores and reads move whole words; only the check of
// a word's tile index against the tile set passes it through the map's
// mask and the global one.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Layer_Common.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Room/Draw/Room_DrawTiles.h"
#include "Platform/MemoryManager/MemoryManager.h"

using namespace layer_builtins;

namespace {

// More cells than this are never made (as for resizing).
constexpr int64_t kMaxCells = int64_t(1) << 28;

// The quiet lookup: null for a missing element or one of another kind, with no report. Builtins
// that should tell the user go through ReportedTilemap or print a message of their own.
CLayerTilemapElement* TilemapArg(const RValue* args) {
  return ElementArg<CLayerTilemapElement>(args, 0, LAYER_ELEMENT_TILEMAP);
}

// The tilemap of argument 0, with "<name>() - couldn't find specified
// tilemap\n" on the console when it is missing.
CLayerTilemapElement* ReportedTilemap(const RValue* args, const char* name) {
  CLayerTilemapElement* t = TilemapArg(args);
  // The format adds the brackets, so the name is passed bare. This is a console line and not a
  // run-time error, and the caller still has to return on null.
  if (!t) g_DebugConsole->Output("%s() - couldn't find specified tilemap\n", name);
  return t;
}

bool InRange(const CLayerTilemapElement* t, int32_t x, int32_t y) {
  // The upper ends are excluded: a map 10 cells wide takes columns 0 to 9. This looks at the size
  // alone, and a map can have a size without cells, so callers test cells as well.
  return x >= 0 && x < t->width && y >= 0 && y < t->height;
}

// Whether the word may be stored: its masked tile index lies inside the
// tile set (a missing tile set checks nothing).
bool ValidWord(const CLayerTilemapElement* t, const CBackground* tileset, uint32_t word) {
  // tilemap_set may come here with no tile set and then stores the word unchecked.
  // tilemap_set_at_pixel cannot, as CellAtPixel has already turned such a map away.
  if (!tileset) return true;
  // An index bit counts only if both masks let it through. With a map mask that clears bit 0,
  // index 5 is checked as 4 and passes for a set of 5 tiles. The word itself is not changed, so
  // the full 5 is what gets stored.
  const uint32_t index = word & t->mask & Layer_GetTilemapGlobalMask() & TILE_INDEX_MASK;
  // Both sides are widened to 64 bits, so the unsigned index is not compared under mixed-sign
  // rules. A set of 5 tiles takes indices 0 to 4.
  return int64_t(index) < int64_t(tileset->GetTileLayout().tileCount);
}

// Zeroed cells for the size; null for an empty, negative or too large one.
uint32_t* NewCells(int32_t width, int32_t height) {
  // The sides are widened before the multiply. 65536 by 65536 would wrap to 0 in 32 bits; here it
  // is 4294967296 and fails the limit.
  const int64_t cells = int64_t(width) * int64_t(height);
  // Each side is tested by itself because two negative sides give a positive product: -2 by -3
  // would pass as 6 cells. The limit itself is allowed, so 16384 by 16384 (2^28) still gets its
  // cells.
  if (width <= 0 || height <= 0 || cells > kMaxCells) return nullptr;
  // The limit has been checked by now, so the byte count stays at or below 2^30.
  auto* block = static_cast<uint32_t*>(QZ_ALLOC(sizeof(uint32_t) * size_t(cells)));
  // Word 0 has tile index 0, which tile_get_empty reports as empty, so a new map starts with no
  // tiles. A failed allocation also returns null, so a caller has to look at the size again to
  // tell it from a refused size.
  if (block) std::memset(block, 0, sizeof(uint32_t) * size_t(cells));
  return block;
}

QZ_BUILTIN(F_layer_tilemap_get_id) {
  SetReal(result, -1);
  if (!CountIs(argc, 1, "layer_tilemap_get_id")) return;
  CRoomLayer* layer = LayerArg(args, 0);
  // The layer must be tested here, as its name is read for the search below.
  if (!layer) {
    g_DebugConsole->Output("layer_tilemap_get_id() - specified tilemap not found\n");
    return;
  }
  // The tilemap is looked up under the layer's own name, so one that bears another name is not
  // found this way. A match of another kind leaves -1.
  const CRoomLayerElement* e = FirstNamed(layer, layer->name);
  if (e && e->kind == LAYER_ELEMENT_TILEMAP) SetReal(result, e->id);
}

QZ_BUILTIN(F_layer_tilemap_exists) {
  SetReal(result, 0);
  if (!CountIs(argc, 2, "layer_tilemap_exists")) return;
  CRoomLayer* layer = LayerArg(args, 0);
  if (!layer) {
    g_DebugConsole->Output("layer_tilemap_exists() - specified tilemap not found\n");
    return;
  }
  const CRoomLayerElement* e = FirstWithId(layer, Arg_GetInt32(args, 1));
  // The id must belong to an element of the given layer and that element must be a tilemap;
  // otherwise the answer stays 0.
  if (e && e->kind == LAYER_ELEMENT_TILEMAP) SetReal(result, 1);
}

// The size is kept as given; cells are made only for a size of 1 to 2^28
// cells (counted in 64 bits), so a size that would wrap makes none.
QZ_BUILTIN(F_layer_tilemap_create) {
  SetReal(result, -1);
  if (!CountIs(argc, 6, "layer_tilemap_create")) return;
  CRoomDef* room = Layer_GetTargetRoom();
  CRoomLayer* layer = LayerArg(args, 0);
  if (!layer) {
    RuntimeError_Show("layer_tilemap_create() - could not find specified layer in current room\n");
    return;
  }
  const float x = ArgFloat(args, 1), y = ArgFloat(args, 2);
  // The run starts at argument 3 and holds the tile set, the width and the height, in that order.
  const auto sizes = Arg_GetRun<3>(args, 3, Arg_GetInt32);
  // The cells come before the element, so a failed allocation can return with no element made. A
  // refused size goes on: 20000 by 20000 is 400000000 cells, over the limit, and gives a tilemap
  // with that size and null cells. Code that touches cells must therefore test the pointer and not
  // trust the size.
  uint32_t* cells = NewCells(sizes[1], sizes[2]);
  // Cells of a size that cannot be had (the allocator has reported it) make no tilemap.
  if (!cells && sizes[1] > 0 && sizes[2] > 0 && int64_t(sizes[1]) * sizes[2] <= kMaxCells) return;
  auto* t = static_cast<CLayerTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
  t->tileset = sizes[0];
  t->x = x;
  t->y = y;
  t->width = sizes[1];
  t->height = sizes[2];
  // The block now belongs to the element; nothing in this function frees it.
  t->cells = cells;
  // Added last, once size and cells agree, so the room does not get a map that is still being
  // filled.
  SetReal(result, Layer_AddElement(room, layer, t, room == g_CurrentRoom));
}

QZ_BUILTIN(F_layer_tilemap_destroy) {
  // The answer is -1 whatever happens to the element.
  SetReal(result, -1);
  if (CountIs(argc, 1, "layer_tilemap_destroy"))
    Layer_DeleteElement(Layer_GetTargetRoom(), Arg_GetInt32(args, 0), true, false);
}

// The answer is -1 on success too. A missing tilemap is passed over without a report, and then the
// second argument is not read.
#define QZ_TILEMAP_SET(name, field, read)                                     \
  QZ_BUILTIN(F_##name) {                                                      \
    SetReal(result, -1);                                                      \
    if (!CountIs(argc, 2, #name)) return;                                     \
    if (CLayerTilemapElement* t = TilemapArg(args)) t->field = read(args, 1); \
  }

// A new tile set leaves the stored words as they are. ValidWord runs when tilemap_set or
// tilemap_set_at_pixel stores a word, not when the set changes.
QZ_TILEMAP_SET(tilemap_tileset, tileset, Arg_GetInt32)
QZ_TILEMAP_SET(tilemap_x, x, ArgFloat)
QZ_TILEMAP_SET(tilemap_y, y, ArgFloat)

QZ_BUILTIN(F_tilemap_set) {
  // The answer is a boolean here, not the -1 of the other setters: true means that the word was
  // stored.
  RValue_SetBool(&result, false);
  if (!CountIsOr(argc, 4, "tilemap_set() - wrong number of arguments\n")) return;
  CLayerTilemapElement* t = ReportedTilemap(args, "tilemap_set");
  if (!t) return;
  const uint32_t word = ArgWord(args, 1);
  const auto cell = Arg_GetRun<2>(args, 2, Arg_GetInt32);
  // Tested before the range, because a map of a refused size can pass InRange and still have no
  // cells.
  if (!t->cells) {
    g_DebugConsole->Output("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    return;
  }
  // A cell outside the map is not reported; the script sees just the false answer.
  if (!InRange(t, cell[0], cell[1])) return;
  if (!ValidWord(t, Background_Get(t->tileset), word)) {
    g_DebugConsole->Output("tilemap_set() - tile index outside tile set size\n");
    return;
  }
  // Cells lie row by row, and the index is worked out in 64 bits. Column 3 of row 2 in a map 10
  // wide is 2 * 10 + 3 = 23. The range test above is what keeps this inside the block.
  t->cells[int64_t(cell[1]) * t->width + cell[0]] = word;
  RValue_SetBool(&result, true);
}

// The cell under a point of the room, for the builtins that take pixels:
// the map must be on a layer, have cells and a tile set. False (after the
// report) when it cannot be asked, or when the point lies outside the map.
struct CPixelCell {
  // The fields are filled together, when CellAtPixel returns true. After a false return the
  // pointers are still null and must not be followed.
  CLayerTilemapElement* map = nullptr;
  const CBackground* tileset = nullptr;
  int32_t column = 0, row = 0;
};

// The point is read from the arguments at first and first + 1: 2 for the setter, whose word is
// argument 1, and 1 for the readers. errorTail ends the run-time errors, so that the setter's have
// a line end and the readers' have none; the console line has its own.
bool CellAtPixel(const RValue* args, int first, const char* name, const char* errorTail, CPixelCell* out) {
  CLayerTilemapElement* t = TilemapArg(args);
  // The layer is needed as well as the map, because its offset is part of the map's place in the
  // room.
  if (!t || !t->layer) {
    g_DebugConsole->Output("%s() - couldn't find specified tilemap\n", name);
    return false;
  }
  if (!t->cells) {
    RuntimeError_Show("%s() - tilemap element corrupted%s", name, errorTail);
    return false;
  }
  const CBackground* tileset = Background_Get(t->tileset);
  // Without a tile set there is no tile size, so a pixel cannot be turned into a cell. tilemap_set
  // takes cell numbers and can do without.
  if (!tileset) {
    RuntimeError_Show("%s() - could not find tileset for this map%s", name, errorTail);
    return false;
  }
  const float px = ArgFloat(args, first), py = ArgFloat(args, first + 1);
  const CTileLayout& l = tileset->GetTileLayout();
  // The point is made relative to the map's corner, which is the map's position plus that of its
  // layer. With px 100, map x 16 and layer x 4 this gives 80, and with tiles 32 wide 80 / 32 = 2.5
  // falls in column 2.
  const float x = px - (t->x + t->layer->x), y = py - (t->y + t->layer->y);
  // A point that is not a number lies nowhere on the map.
  if (!(x >= 0) || x >= static_cast<float>(int64_t(t->width) * l.tileWidth) || !(y >= 0) ||
      y >= static_cast<float>(int64_t(t->height) * l.tileHeight))
    return false;
  // The reciprocal and the product in single precision, the floor in double.
  const float column = static_cast<float>(std::floor(double(x * (1.0f / static_cast<float>(l.tileWidth)))));
  const float row = static_cast<float>(std::floor(double(y * (1.0f / static_cast<float>(l.tileHeight)))));
  out->map = t;
  out->tileset = tileset;
  // The point has passed the edge test, but the product with the rounded reciprocal can still come
  // out as the width itself for a point just inside the far edge. The clamp brings that back to
  // the last column. A width of 0 does not get here, since no x is both at least 0 and below 0.
  out->column = std::clamp(static_cast<int32_t>(column), 0, t->width - 1);
  out->row = std::clamp(static_cast<int32_t>(row), 0, t->height - 1);
  return true;
}

QZ_BUILTIN(F_tilemap_set_at_pixel) {
  RValue_SetBool(&result, false);
  if (!CountIs(argc, 4, "tilemap_set_at_pixel")) return;
  const uint32_t word = ArgWord(args, 1);
  CPixelCell at;
  // A true return promises a map with cells, a tile set and a cell inside the map, so the store
  // below needs no tests of its own for these. A point outside the map answers false without a
  // report.
  if (!CellAtPixel(args, 2, "tilemap_set_at_pixel", "\n", &at)) return;
  if (!ValidWord(at.map, at.tileset, word)) {
    g_DebugConsole->Output("tilemap_set_at_pixel() - tile index outside tile set count\n");
    return;
  }
  at.map->cells[int64_t(at.row) * at.map->width + at.column] = word;
  RValue_SetBool(&result, true);
}

// The tilemap builtins are split over two tables, and the split is not strictly by writing:
// resizing, tilemap_clear and the mask setters are in kTilemapReads.
const CBuiltinDef kTilemapEdits[] = {
    {"layer_tilemap_get_id", F_layer_tilemap_get_id, 1},
    {"layer_tilemap_exists", F_layer_tilemap_exists, 2},
    {"layer_tilemap_create", F_layer_tilemap_create, 6},
    {"layer_tilemap_destroy", F_layer_tilemap_destroy, 1},
    {"tilemap_tileset", F_tilemap_tileset, 2},
    {"tilemap_x", F_tilemap_x, 2},
    {"tilemap_y", F_tilemap_y, 2},
    {"tilemap_set", F_tilemap_set, 4},
    {"tilemap_set_at_pixel", F_tilemap_set_at_pixel, 4},
};

// The value is an expression written in terms of t, the local name inside the macro, and it is
// evaluated only when the map was found. A missing map answers -1, which for x and y can also be a
// real position.
#define QZ_TILEMAP_GET(name, value)                                     \
  QZ_BUILTIN(F_##name) {                                                \
    SetReal(result, -1);                                                \
    if (!CountIs(argc, 1, #name)) return;                               \
    if (const CLayerTilemapElement* t = TilemapArg(args)) SetReal(result, value); \
  }

QZ_TILEMAP_GET(tilemap_get_tileset, t->tileset)
QZ_TILEMAP_GET(tilemap_get_width, t->width)
QZ_TILEMAP_GET(tilemap_get_height, t->height)
QZ_TILEMAP_GET(tilemap_get_x, t->x)
QZ_TILEMAP_GET(tilemap_get_y, t->y)

// The tile set's tile width or height; a map without a tile set is a
// run-time error.
void TileSize(RValue& result, int argc, RValue* args, const char* name, bool width) {
  SetReal(result, -1);
  if (!CountIs(argc, 1, name)) return;
  const CLayerTilemapElement* t = TilemapArg(args);
  // A missing map is quiet and answers -1, while a map whose tile set is missing raises the error
  // below.
  if (!t) return;
  const CBackground* tileset = Background_Get(t->tileset);
  if (!tileset) {
    RuntimeError_Show("%s() - could not find tileset for this map", name);
    return;
  }
  const CTileLayout& l = tileset->GetTileLayout();
  SetReal(result, width ? l.tileWidth : l.tileHeight);
}

QZ_BUILTIN(F_tilemap_get_tile_width) { TileSize(result, argc, args, "tilemap_get_tile_width", true); }
QZ_BUILTIN(F_tilemap_get_tile_height) { TileSize(result, argc, args, "tilemap_get_tile_height", false); }

// The second argument is read although one is registered.
void Resize(RValue& result, int argc, RValue* args, const char* name, bool width) {
  SetReal(result, -1);
  if (!CountIs(argc, 2, name)) return;
  CLayerTilemapElement* t = TilemapArg(args);
  if (!t) return;
  const int32_t size = Arg_GetInt32(args, 1);
  // The side that is not being set is passed on as it stands: setting the width of a 10 by 8 map
  // to 12 asks for 12 by 8. The answer stays -1 in all cases.
  Layer_ResizeTilemap(t, width ? size : t->width, width ? t->height : size);
}

QZ_BUILTIN(F_tilemap_set_width) { Resize(result, argc, args, "tilemap_set_width", true); }
QZ_BUILTIN(F_tilemap_set_height) { Resize(result, argc, args, "tilemap_set_height", false); }

QZ_BUILTIN(F_tilemap_get) {
  SetReal(result, -1);
  if (!CountIs(argc, 3, "tilemap_get")) return;
  const CLayerTilemapElement* t = ReportedTilemap(args, "tilemap_get");
  if (!t) return;
  const auto cell = Arg_GetRun<2>(args, 1, Arg_GetInt32);
  if (!t->cells) {
    RuntimeError_Show("tilemap_get() - tilemap element corrupted");
    return;
  }
  // A cell outside the map leaves -1 and is not reported. The word goes out through SetUnsigned,
  // not through the signed cast that the tile_set_ builtins use.
  if (InRange(t, cell[0], cell[1])) SetUnsigned(result, t->cells[int64_t(cell[1]) * t->width + cell[0]]);
}

// What the cell under the point gives: its word, its column or its row.
enum PixelAnswer { PIXEL_WORD, PIXEL_COLUMN, PIXEL_ROW };

// The three pixel readers share this body and differ in what they take from the cell. A point
// outside the map answers -1 for each of them, the same as after a reported failure.
void AtPixel(RValue& result, int argc, RValue* args, const char* name, PixelAnswer answer) {
  SetReal(result, -1);
  if (!CountIs(argc, 3, name)) return;
  CPixelCell at;
  if (!CellAtPixel(args, 1, name, "", &at)) return;
  if (answer == PIXEL_COLUMN) {
    SetReal(result, at.column);
  } else if (answer == PIXEL_ROW) {
    SetReal(result, at.row);
  } else {
    // The row and column were clamped by CellAtPixel, so this read is inside the map without
    // another range test.
    SetUnsigned(result, at.map->cells[int64_t(at.row) * at.map->width + at.column]);
  }
}

QZ_BUILTIN(F_tilemap_get_at_pixel) { AtPixel(result, argc, args, "tilemap_get_at_pixel", PIXEL_WORD); }
QZ_BUILTIN(F_tilemap_get_cell_x_at_pixel) { AtPixel(result, argc, args, "tilemap_get_cell_x_at_pixel", PIXEL_COLUMN); }
QZ_BUILTIN(F_tilemap_get_cell_y_at_pixel) { AtPixel(result, argc, args, "tilemap_get_cell_y_at_pixel", PIXEL_ROW); }

QZ_BUILTIN(F_tilemap_clear) {
  SetReal(result, -1);
  if (!CountIs(argc, 2, "tilemap_clear")) return;
  CLayerTilemapElement* t = TilemapArg(args);
  // A map that is missing or on no layer is passed over quietly, before the check for cells can
  // raise its error.
  if (!t || !t->layer) return;
  const uint32_t word = ArgWord(args, 1);
  if (!t->cells) {
    RuntimeError_Show("tilemap_clear() - tilemap element corrupted");
    return;
  }
  const int64_t count = int64_t(t->width) * t->height;
  // The word goes into each cell exactly as given. The count is kept in 64 bits, as is the index.
  for (int64_t i = 0; i < count; ++i) t->cells[i] = word;
}

// Drawn at the calling instance's depth.
QZ_BUILTIN(F_draw_tilemap) {
  SetReal(result, -1);
  if (!CountIs(argc, 3, "draw_tilemap")) return;
  const CLayerTilemapElement* t = ReportedTilemap(args, "draw_tilemap");
  if (!t) return;
  if (!t->cells) {
    RuntimeError_Show("draw_tilemap() - tilemap element corrupted");
    return;
  }
  const float x = ArgFloat(args, 1), y = ArgFloat(args, 2);
  // The map is drawn at the point given in the arguments; its own x and y are not added here.
  Layer_DrawTilemap(GR_GetCullRect(), nullptr, t, x, y, static_cast<float>(Instance_GetDepth(self)));
}

QZ_BUILTIN(F_draw_tile) {
  SetReal(result, -1);
  if (!CountIs(argc, 5, "draw_tile")) return;
  const CBackground* tileset = Background_Get(Arg_GetInt32(args, 0));
  if (!tileset) {
    g_DebugConsole->Output("draw_tile() - couldn't find specified tilemap\n");
    return;
  }
  const uint32_t word = ArgWord(args, 1);
  // No map takes part, so neither the map mask nor the global one applies. Just the index field is
  // checked, and the whole word, with its mirror, flip and rotate bits, goes on to the draw.
  if (int64_t(word & TILE_INDEX_MASK) >= int64_t(tileset->GetTileLayout().tileCount)) {
    g_DebugConsole->Output("draw_tile() - tile index outside tile set count\n");
    return;
  }
  const int32_t frame = Arg_GetInt32(args, 2);
  const float x = ArgFloat(args, 3), y = ArgFloat(args, 4);
  Tile_DrawWord(true, tileset, word, frame, x, y, static_cast<float>(Instance_GetDepth(self)));
}

QZ_BUILTIN(F_tilemap_set_global_mask) {
  SetReal(result, -1);
  // This mask is shared by all tilemaps: it takes part in each ValidWord check, together with the
  // map's own.
  if (CountIs(argc, 1, "tilemap_set_global_mask")) Layer_SetTilemapGlobalMask(Arg_GetUInt32(args, 0));
}

// This one takes no arguments and does not check the count.
QZ_BUILTIN(F_tilemap_get_global_mask) { SetUnsigned(result, Layer_GetTilemapGlobalMask()); }

QZ_BUILTIN(F_tilemap_set_mask) {
  SetReal(result, -1);
  if (!CountIs(argc, 2, "tilemap_set_mask")) return;
  // Stored cells are not touched. The new mask changes which words ValidWord lets in from now on.
  if (CLayerTilemapElement* t = ReportedTilemap(args, "tilemap_set_mask")) t->mask = Arg_GetUInt32(args, 1);
}

QZ_BUILTIN(F_tilemap_get_mask) {
  SetReal(result, -1);
  if (!CountIs(argc, 1, "tilemap_get_mask")) return;
  if (const CLayerTilemapElement* t = ReportedTilemap(args, "tilemap_get_mask")) SetUnsigned(result, t->mask);
}

QZ_BUILTIN(F_tilemap_get_frame) {
  SetReal(result, -1);
  if (!CountIs(argc, 1, "tilemap_get_frame")) return;
  if (const CLayerTilemapElement* t = ReportedTilemap(args, "tilemap_get_frame")) SetReal(result, t->frame);
}

const CBuiltinDef kTilemapReads[] = {
    {"tilemap_get_tileset", F_tilemap_get_tileset, 1},
    {"tilemap_get_tile_width", F_tilemap_get_tile_width, 1},
    {"tilemap_get_tile_height", F_tilemap_get_tile_height, 1},
    {"tilemap_get_width", F_tilemap_get_width, 1},
    {"tilemap_get_height", F_tilemap_get_height, 1},
    {"tilemap_set_width", F_tilemap_set_width, 1},
    {"tilemap_set_height", F_tilemap_set_height, 1},
    {"tilemap_get_x", F_tilemap_get_x, 1},
    {"tilemap_get_y", F_tilemap_get_y, 1},
    {"tilemap_get", F_tilemap_get, 3},
    {"tilemap_get_at_pixel", F_tilemap_get_at_pixel, 3},
    {"tilemap_get_cell_x_at_pixel", F_tilemap_get_cell_x_at_pixel, 3},
    {"tilemap_get_cell_y_at_pixel", F_tilemap_get_cell_y_at_pixel, 3},
    {"tilemap_clear", F_tilemap_clear, 2},
    {"draw_tilemap", F_draw_tilemap, 3},
    {"draw_tile", F_draw_tile, 5},
    {"tilemap_set_global_mask", F_tilemap_set_global_mask, 1},
    {"tilemap_get_global_mask", F_tilemap_get_global_mask, 0},
    {"tilemap_set_mask", F_tilemap_set_mask, 2},
    {"tilemap_get_mask", F_tilemap_get_mask, 1},
    {"tilemap_get_frame", F_tilemap_get_frame, 1},
};

}  // namespace

CBuiltinGroup LayerBuiltins_TilemapEdits() { return Function_MakeGroup(kTilemapEdits); }
CBuiltinGroup LayerBuiltins_TilemapReads() { return Function_MakeGroup(kTilemapReads); }
