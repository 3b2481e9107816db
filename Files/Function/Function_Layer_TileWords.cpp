// The tile data word builtins: a word's tile index and its mirror, flip
// and rotate bits, read and set. The setters answer signed 32-bit words;
// the index is not masked, so its bits above the index field pass into the
// word. The readers name themselves "tilemap_tile_get_..." in their errors.
#include "Files/Function/Function_Layer_Common.h"

using namespace layer_builtins;

namespace {

void SetWord(RValue& result, uint32_t word) { SetReal(result, static_cast<int32_t>(word)); }

// The bit set when the flag (read in single precision) is above one half.
uint32_t WithBit(uint32_t word, uint32_t bit, const RValue* args) {
  return ArgFloat(args, 1) > 0.5f ? word | bit : word & ~bit;
}

QZ_BUILTIN(F_tile_set_empty) {
  SetReal(result, -1);
  if (CountIs(argc, 1, "tile_set_empty")) SetWord(result, ArgWord(args, 0) & ~TILE_INDEX_MASK);
}

QZ_BUILTIN(F_tile_set_index) {
  SetReal(result, -1);
  if (!CountIs(argc, 2, "tile_set_index")) return;
  const uint32_t word = ArgWord(args, 0);
  SetWord(result, (word & ~TILE_INDEX_MASK) | ArgWord(args, 1));
}

#define QZ_TILE_WORD_BIT(setter, getter, bit)                                  \
  QZ_BUILTIN(F_##setter) {                                                     \
    SetReal(result, -1);                                                       \
    if (!CountIs(argc, 2, #setter)) return;                                    \
    const uint32_t word = ArgWord(args, 0);                                    \
    SetWord(result, WithBit(word, bit, args));                                 \
  }                                                                            \
  QZ_BUILTIN(F_##getter) {                                                     \
    SetReal(result, -1);                                                       \
    if (CountIs(argc, 1, "tilemap_" #getter)) SetReal(result, (ArgWord(args, 0) & (bit)) ? 1 : 0); \
  }

QZ_TILE_WORD_BIT(tile_set_flip, tile_get_flip, TILE_FLIP)
QZ_TILE_WORD_BIT(tile_set_mirror, tile_get_mirror, TILE_MIRROR)
QZ_TILE_WORD_BIT(tile_set_rotate, tile_get_rotate, TILE_ROTATE)

QZ_BUILTIN(F_tile_get_empty) {
  SetReal(result, -1);
  if (CountIs(argc, 1, "tilemap_tile_get_empty")) SetReal(result, (ArgWord(args, 0) & TILE_INDEX_MASK) == 0 ? 1 : 0);
}

QZ_BUILTIN(F_tile_get_index) {
  SetReal(result, -1);
  if (CountIs(argc, 1, "tilemap_tile_get_index")) SetUnsigned(result, ArgWord(args, 0) & TILE_INDEX_MASK);
}

const CBuiltinDef kTileWords[] = {
    {"tile_set_empty", F_tile_set_empty, 1},     {"tile_set_index", F_tile_set_index, 2},
    {"tile_set_flip", F_tile_set_flip, 2},       {"tile_set_mirror", F_tile_set_mirror, 2},
    {"tile_set_rotate", F_tile_set_rotate, 2},   {"tile_get_empty", F_tile_get_empty, 1},
    {"tile_get_index", F_tile_get_index, 1},     {"tile_get_flip", F_tile_get_flip, 1},
    {"tile_get_mirror", F_tile_get_mirror, 1},   {"tile_get_rotate", F_tile_get_rotate, 1},
};

}  // namespace

CBuiltinGroup LayerBuiltins_TileWords() { return Function_MakeGroup(kTileWords); }
