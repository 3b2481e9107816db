// The sprite table, first form: a map from index to sprite.
#include "Files/Sprite/Sprite_Main.h"

#include <unordered_map>

namespace {
std::unordered_map<int32_t, CSprite*>& Table() {
  static std::unordered_map<int32_t, CSprite*> table;
  return table;
}
}  // namespace

CSprite* Sprite_Get(int32_t index) {
  auto it = Table().find(index);
  return it == Table().end() ? nullptr : it->second;
}

void Sprite_Register(int32_t index, CSprite* sprite) {
  if (sprite)
    Table()[index] = sprite;
  else
    Table().erase(index);
}
