// The header that names every asset index for the game's code, written
// from the tables (no code table: the game's code includes it).
#include <fstream>
#include <sstream>

#include "tools/gamedata/GameData.h"
#include "tools/gamedata/GameData_Assets.h"

namespace {

template <typename T>
void Names(std::ostringstream& out, const char* kind, const std::vector<T>& table) {
  out << "\n// " << kind << "\n";
  for (size_t i = 0; i < table.size(); ++i) out << "inline constexpr int32_t " << table[i].name << " = " << i << ";\n";
}

}  // namespace

bool GameData_WriteIndexHeader(const std::string& assetsDir, const std::string& path, std::string* error) {
  CGameAssets a;
  if (!GameAssets_Load(assetsDir, CGameDataOverlay{}, &a, error)) return false;
  std::ostringstream out;
  out << "// The game's asset indices, generated from assets/ by quillory-assetindex: do not edit.\n"
         "#pragma once\n\n#include <cstdint>\n";
  Names(out, "objects", a.objects);
  Names(out, "sprites", a.sprites);
  Names(out, "sounds", a.sounds);
  Names(out, "fonts", a.fonts);
  Names(out, "shaders", a.shaders);
  Names(out, "tile sets", a.tilesets);
  Names(out, "rooms", a.rooms);
  out << "\ninline constexpr int32_t kGameObjectCount = " << a.objects.size() << ";\n";
  const std::string text = out.str();
  // Left alone when unchanged, so what includes it is not rebuilt.
  std::ifstream old(path);
  std::ostringstream before;
  before << old.rdbuf();
  if (old && before.str() == text) return true;
  std::ofstream file(path);
  file << text;
  if (!file) {
    *error = path + ": cannot be written";
    return false;
  }
  return true;
}
