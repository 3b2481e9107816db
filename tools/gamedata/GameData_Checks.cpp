#include "tools/gamedata/GameData_Checks.h"

#include <cstring>
#include <map>

#include "tools/gamedata/GameData_Error.h"

namespace {

// asset_get_index searches the kinds in one order and takes the first hit,
// so a name two assets share (a sprite named like a script, say) hides the
// later one. Scripts are found with or without their prefix.
bool NamesAreUnique(const CGameAssets& a, const CGameCodeTables& code, std::string* error) {
  std::map<std::string, std::string> owner;
  // The refusal names the later row's place.
  auto add = [&](const std::string& name, const std::string& what, const std::string& where) {
    const auto [at, added] = owner.emplace(name, what);
    return added ||
           GameData_Fail(error, where + "the name \"" + name + "\" is used by " + at->second + " and by " + what);
  };
  auto addAll = [&](const auto& table, const char* kind) {
    for (size_t i = 0; i < table.size(); ++i)
      if (!add(table[i].name, std::string(kind) + " " + std::to_string(i), table[i].where)) return false;
    return true;
  };
  if (!addAll(a.objects, "object") || !addAll(a.sprites, "sprite") || !addAll(a.sounds, "sound") ||
      !addAll(a.tilesets, "tile set") || !addAll(a.fonts, "font") || !addAll(a.rooms, "room") ||
      !addAll(a.shaders, "shader"))
    return false;
  for (const CGameCodeTables::Script& s : code.scripts)
    if (!add(s.name.substr(std::strlen(kScriptPrefix)), "the script " + s.name, "the code table: ")) return false;
  return true;
}

bool DescendsFrom(const CGameAssets& a, int object, int ancestor) {
  for (int at = a.objects[size_t(object)].parent; at >= 0; at = a.objects[size_t(at)].parent)
    if (at == ancestor) return true;
  return false;
}

// The recipe rows draw each ingredient with object_get_sprite.
bool IngredientsHaveSprites(const CGameAssets& a, std::string* error) {
  const int parent = GameAssets_Find(a.objects, "objIngredientParent");
  if (parent < 0) return true;
  for (size_t i = 0; i < a.objects.size(); ++i)
    if (DescendsFrom(a, static_cast<int>(i), parent) && a.objects[i].sprite < 0)
      return GameData_Fail(error, a.objects[i].where + "the ingredient " + a.objects[i].name + " has no sprite");
  return true;
}

// The corpse sends the game to the game-over room, where it must not come along.
bool CorpseIsNotPersistent(const CGameAssets& a, std::string* error) {
  const int corpse = GameAssets_Find(a.objects, "objMerekCorpse");
  if (corpse >= 0 && a.objects[size_t(corpse)].persistent)
    return GameData_Fail(error, a.objects[size_t(corpse)].where + "objMerekCorpse must not be persistent");
  return true;
}

// objStaticAnimation ends at its sprite's animation end: the one-shot
// effects must animate.
bool EffectsAnimate(const CGameAssets& a, std::string* error) {
  for (const char* name : {"sprFxBack", "sprFxFront"}) {
    const int s = GameAssets_Find(a.sprites, name);
    if (s >= 0 && !(a.sprites[size_t(s)].speed > 0))
      return GameData_Fail(error, a.sprites[size_t(s)].where + std::string(name) + " must animate (a speed above 0)");
  }
  return true;
}

}  // namespace

bool Checks_Assets(const CGameAssets& a, const CGameCodeTables& code, std::string* error) {
  return NamesAreUnique(a, code, error) && IngredientsHaveSprites(a, error) && CorpseIsNotPersistent(a, error) &&
         EffectsAnimate(a, error);
}
