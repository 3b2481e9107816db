// The finished cell grid made the level's instances, cell by cell in
// reading order: walls, crates, planks, hazards as the level allows them,
// ingredient spots, and walls where a never-stamped cell has no open floor
// on both sides.
#include "Files/DS/DS_Grid.h"
#include "Files/Function/Function_DS_Grid.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/scrLevelGenerator.h"

QZ_FUNCTION(fn_random, "random");
QZ_FUNCTION(fn_GetSpikeChance, "vrs_Script_GetSpikeChance");
QZ_FUNCTION(fn_GetLaserChance, "vrs_Script_GetLaserChance");
QZ_FUNCTION(fn_GetLavaChance, "vrs_Script_GetLavaChance");

namespace {

constexpr double kCell = 16;

// Where an object sits in its cell, in pixels from the cell's top-left.
struct COffset {
  double x, y;
};
constexpr COffset kCorner{0, 0}, kCentre{8, 8}, kRightEdge{16, 8}, kBottomEdge{8, 16};

class CTileMaker {
 public:
  CTileMaker(CGameFrame& g, int32_t grid) : m_g(g), m_grid(grid) {}

  void Cell(int32_t c, int32_t r) {
    m_c = c;
    m_r = r;
    switch (LevelGenerator_CodeAt(m_grid, c, r)) {
      case '-': return;
      case 'X': Make(objWall, kCorner); return;
      case 'x': if (OneIn(3)) Make(objWall, kCorner); return;
      case 'B': Make(objBigCrate, kCentre); return;
      case 'b': if (OneIn(3)) Make(objBigCrate, kCentre); return;
      case 'H': Make(objMetalPlankHor, kRightEdge); return;
      case 'h': if (OneIn(2)) Make(objMetalPlankHor, kRightEdge); return;
      case 'V': Make(objMetalPlankVer, kBottomEdge); return;
      case 'v': if (OneIn(2)) Make(objMetalPlankVer, kBottomEdge); return;
      case 'S': if (Level() > 1) Make(objSpikes, kCentre); return;
      case 's': if (Level() > 1 && Below(fn_GetSpikeChance)) Make(objSpikes, kCentre); return;
      case 'L': if (Level() > 2) Make(objLaserSpawner, kCentre); return;
      case 'l': if (Level() > 2 && Below(fn_GetLaserChance)) Make(objLaserSpawner, kCentre); return;
      case 'M': Lava(false); return;
      case 'm': Lava(true); return;
      case '?': Make(objIngredientSpawn, kCentre); return;
      case '*': Spot(1); return;
      case '!': Spot(2); return;
      default: if (!OpenBetween()) Make(objWall, kCorner); return;
    }
  }

 private:
  CLocal Make(int32_t object, COffset at) {
    return m_g.Call(fn_instance_create_depth, m_c * kCell + at.x, m_r * kCell + at.y, 0, object);
  }
  // irandom(n) = 1
  bool OneIn(double n) { return m_g.Real(fn_irandom, n) == 1; }
  // objRun.level, read anew for every test.
  double Level() { return Game_ToReal(m_g.ObjectGet(objRun, var_level)); }
  // random(1) < chance(), the chance asked for first.
  bool Below(const FunctionNameRecord& chance) {
    const CLocal limit = m_g.Call(chance);
    return Game_Less(m_g.Call(fn_random, 1), limit);
  }
  // Lava from level 6 (by chance for "m"), else spikes from level 2.
  void Lava(bool chance) {
    if (Level() > 5 && (!chance || Below(fn_GetLavaChance))) {
      Make(objLava, kCorner);
      return;
    }
    if (Level() > 1 && (!chance || Below(fn_GetSpikeChance))) Make(objSpikes, kCentre);
  }
  // The difficulty stays a 64-bit integer, as the spot's Create made its 0.
  void Spot(int64_t difficulty) {
    CLocal value;
    RValue_SetInt64(value.get(), difficulty);
    Game_SetOf(Make(objIngredientSpawn, kCentre), var_difficulty, value);
  }
  // Open floor on the left and right, or above and below.
  bool OpenBetween() {
    const char left = Neighbour(-1, 0), right = Neighbour(1, 0), up = Neighbour(0, -1), down = Neighbour(0, 1);
    return (left == '-' && right == '-') || (up == '-' && down == '-');
  }
  char Neighbour(int32_t dc, int32_t dr) { return LevelGenerator_CodeAt(m_grid, m_c + dc, m_r + dr); }

  CGameFrame& m_g;
  int32_t m_grid;
  int32_t m_c = 0, m_r = 0;
};

}  // namespace

char LevelGenerator_CodeAt(int32_t grid, int32_t c, int32_t r) {
  CLocal cell;
  RValue_SetUndefined(cell.get());
  DSGrid_GetFast(cell.get(), grid, c, r);
  if (RValue_Kind(cell.get()) == RVK_STRING) {
    const char* text = RValue_GetCString(cell.get());
    return text && text[0] ? text[0] : kNoCode;
  }
  return Game_Equal(cell, Game_Real(0)) ? kNeverStamped : kNoCode;
}

std::vector<std::string> LevelGenerator_GridText(int32_t grid, int32_t columns, int32_t rows) {
  std::vector<std::string> text(static_cast<size_t>(rows > 0 ? rows : 0), std::string());
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      const char code = LevelGenerator_CodeAt(grid, c, r);
      text[r] += code == kNeverStamped ? '.' : code == kNoCode ? '#' : code;
    }
  return text;
}

void LevelGenerator_Instantiate(CGameFrame& g, int32_t grid, int32_t columns, int32_t rows) {
  g.Line(70);
  CTileMaker maker(g, grid);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) maker.Cell(c, r);
}
