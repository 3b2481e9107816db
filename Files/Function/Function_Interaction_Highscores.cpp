// The highscore builtins over the ten-place table, and its drawing: names
// from the left edge, scores ending at the right edge, a tenth of the
// height apart.
#include <cstdio>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Interaction_Groups.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Run/Run_Score.h"
#include "Files/Run/Run_ScoreTable.h"

namespace {

constexpr int32_t kPlaces = HIGHSCORE_ENTRIES;

QZ_BUILTIN(F_highscore_clear) { HighScore_Clear(); }
QZ_BUILTIN(F_highscore_add) { HighScore_Add(Arg_GetString(args, 0), Arg_GetInt32(args, 1)); }

// A place outside 1 to 10 has an empty name and the score 0.
QZ_BUILTIN(F_highscore_name) {
  const char* name = HighScore_GetName(Arg_GetInt32(args, 0));
  RValue_SetString(&result, name ? name : "");
}
QZ_BUILTIN(F_highscore_value) { RValue_SetReal(&result, HighScore_GetValue(Arg_GetInt32(args, 0))); }

QZ_BUILTIN(F_draw_highscore) {
  const int64_t x1 = Arg_GetInt32(args, 0), y1 = Arg_GetInt32(args, 1);
  const int64_t x2 = Arg_GetInt32(args, 2), y2 = Arg_GetInt32(args, 3);
  const int64_t step = (y2 - y1) / kPlaces;
  int64_t y = y1;
  for (int32_t place = 1; place <= kPlaces; ++place, y += step) {
    const char* name = HighScore_GetName(place);
    GR_Text_Draw(static_cast<float>(x1), static_cast<float>(y), name ? name : "", -1, -1);
    char score[16];
    std::snprintf(score, sizeof score, "%d", HighScore_GetValue(place));
    const int64_t width = GR_Text_Width(score, -1);
    GR_Text_Draw(static_cast<float>(x1 + (x2 - x1) - width), static_cast<float>(y), score, -1, -1);
  }
}

const CBuiltinDef kHighscoreRows[] = {
    {"highscore_clear", F_highscore_clear, 0},
    {"highscore_add", F_highscore_add, 2},
    {"highscore_value", F_highscore_value, 1},
    {"highscore_name", F_highscore_name, 1},
    {"draw_highscore", F_draw_highscore, 4},
};

}  // namespace

CBuiltinGroup InteractionBuiltins_Highscores() { return Function_MakeGroup(kHighscoreRows); }
