// objEndOfLevel: the level end. The time left drains into the score, the
// carried units are tallied one by one against the recipe, each missing
// unit becomes a side effect (or, once the side effect is in force, costs
// 5 seconds of the next level), and Enter or Space goes on to the next
// level once the tally is over. Its screen is objEndOfLevel_Screen.cpp.
#include "Files/Code/Code_Runtime.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/Game_RecipeUnits.h"

QZ_EVENT(vrs_Object_objEndOfLevel_PreCreate_0);
QZ_EVENT(vrs_Object_objEndOfLevel_Create_0);
QZ_EVENT(vrs_Object_objEndOfLevel_Step_0);
QZ_EVENT(vrs_Object_objEndOfLevel_Alarm_0);
QZ_EVENT(vrs_Object_objEndOfLevel_Alarm_1);
QZ_FUNCTION(fn_GetIngredientSprite, "vrs_Script_GetIngredientSprite");
QZ_FUNCTION(fn_GetMissingIngredientSideEffect, "vrs_Script_GetMissingIngredientSideEffect");
QZ_VARIABLE(var_rate, "rate");
QZ_VARIABLE(var_pitch, "pitch");
QZ_VARIABLE(var_ingredientSep, "ingredientSep");
QZ_VARIABLE(var_ingredientX, "ingredientX");
QZ_VARIABLE(var_ingredientY, "ingredientY");
QZ_VARIABLE(var_scoringTime, "scoringTime");
QZ_VARIABLE(var_positivesFinished, "positivesFinished");
QZ_VARIABLE(var_speedMultiplier, "speedMultiplier");
QZ_VARIABLE(var_scoreCounterOdd, "scoreCounterOdd");

namespace {

// Popup colours and the missing units' tint, as (red, green, blue).
constexpr double kGreen = 10223500;       // (140, 255, 155)
constexpr double kBlue = 16767628;        // (140, 218, 255)
constexpr double kPaper = 15987199;       // (255, 241, 243)
constexpr double kMissingTint = 9194310;  // (70, 75, 140)
constexpr double kPenalty = 5925375;      // (255, 105, 90)
constexpr double kSideEffect = 7252735;   // (255, 170, 110)

double Number(const CLocal& value) { return Game_ToReal(value); }
double RemainingTime() { return Game_ToReal(Game_Global(var_remainingTime)); }
// The time compared as the script compares it, within the epsilon: the
// level timer falls by 1/60 a step and leaves a hair beyond even seconds.
bool TimeLeft() { return Game_Greater(Game_Global(var_remainingTime), Game_Real(0)); }
bool NoTimeLeft() { return Game_LessEqual(Game_Global(var_remainingTime), Game_Real(0)); }
void AddScore(CGameFrame& g, double points) { g.Set(var_score, g.GetReal(var_score) + points); }
CLocal Inventory(CGameFrame& g) { return g.ObjectGet(objRun, var_inventory); }
CLocal IngredientType(int32_t i) { return Game_Item(Game_Global(var_allIngredientTypes), i); }

// The icon of a unit sent to the result row: its sprite set, its popup text.
CLocal MakeIcon(CGameFrame& g, double x, double y, const RValue& type) {
  CLocal icon = g.Call(fn_instance_create_depth, x, y, 0, objEndIngredient);
  Game_SetOf(icon, var_sprite_index, g.Call(fn_GetIngredientSprite, type));
  return icon;
}

void SetPopup(const RValue& icon, const CGameArg& text, double colour) {
  Game_SetOf(icon, var_effectText, text);
  Game_SetOf(icon, var_effectTextColor, colour);
}

bool IsBakedSprite(const RValue& sprite) {
  for (int32_t baked : {sprCaneBaked, sprFocusLensBaked, sprVisionRootBaked})
    if (Game_Equal(sprite, Game_Real(baked))) return true;
  return false;
}

// The first required entry of this type, or -1.
int32_t FindRequired(CGameFrame& g, const RValue& type) {
  const CLocal required = g.Get(var_requiredIngredients);
  for (int32_t i = 0; i < Game_Length(required); ++i)
    if (Game_Equal(Game_Item(required, i), type)) return i;
  return -1;
}

// One carried unit of the type at row i: scored, and matched with the
// recipe when it asks for one more of it.
void TallyUnit(CGameFrame& g, int32_t i, const RValue& type, double amount) {
  g.Line(8);
  g.Call(fn_SoundPlay, sndTally, 1, g.Call(fn_min, 3, g.Get(var_pitch)), Game_Undefined(), Game_Undefined());
  g.Set(var_pitch, g.GetReal(var_pitch) + 0.05);
  g.Line(10);
  g.CallMember(Inventory(g), var_SetIngredientAmount, type, amount - 1);
  g.Line(11);
  const CLocal icon = MakeIcon(g, g.GetReal(var_room_width) - 32, 18 + 18 * i, type);
  const double multiplier = IsBakedSprite(Game_GetOf(icon, var_sprite_index)) ? 4 : 1;
  g.Line(14);
  g.Set(var_positivesFinished, false);
  g.Line(16);
  const int32_t found = FindRequired(g, type);
  if (found >= 0) {
    const double points = 200 * multiplier;
    g.Call(fn_array_delete, g.Get(var_requiredIngredients), found, 1);
    g.CallMember(icon, var_SetTarget, g.Get(var_ingredientX), g.Get(var_ingredientY));
    const std::string text = "+" + Game_Text(g.Call(fn_string, points));
    SetPopup(icon, text.c_str(), multiplier == 1 ? kGreen : kBlue);
    g.Set(var_ingredientX, g.GetReal(var_ingredientX) + g.GetReal(var_ingredientSep));
    AddScore(g, points);
    return;
  }
  // An extra unit stays where it was made.
  g.Line(27);
  const double points = 100 * multiplier;
  const std::string text = "+" + Game_Text(g.Call(fn_string, points));
  SetPopup(icon, text.c_str(), multiplier == 1 ? kPaper : kGreen);
  AddScore(g, points);
}

// One missing unit rises into the next slot: its side effect, or 5 seconds
// when that side effect is already in force; never below 10 seconds left.
void TallyMissing(CGameFrame& g, const RValue& type) {
  g.Line(44);
  g.Call(fn_SoundPlay, sndMissing, 1, g.Call(fn_max, 0.5, g.Get(var_pitch)), Game_Undefined(), Game_Undefined());
  g.Set(var_pitch, g.GetReal(var_pitch) - 0.08);
  g.Line(46);
  const CLocal icon = MakeIcon(g, g.GetReal(var_ingredientX), g.GetReal(var_room_height) + 16, type);
  g.CallMember(icon, var_SetTarget, g.Get(var_ingredientX), g.Get(var_ingredientY));
  Game_SetOf(icon, var_image_blend, kMissingTint);
  g.Line(50);
  g.Set(var_ingredientX, g.GetReal(var_ingredientX) + g.GetReal(var_ingredientSep));
  g.Set(var_animationFinished, false);
  g.Line(53);
  const CLocal effect = g.Call(fn_GetMissingIngredientSideEffect, type);
  const CLocal run = Game_Real(objRun);
  if (Game_True(g.CallMember(run, var_HasSideEffect, effect))) {
    g.Line(55);
    Game_SetGlobal(var_remainingTime, RemainingTime() - 5);
    SetPopup(icon, "-5 sec", kPenalty);
  } else {
    g.Line(59);
    const std::string line = Game_Text(g.Get(var_negativeEffectsString)) + "+" + Game_Text(Game_GetOf(effect, var_name)) + "\n";
    g.Set(var_negativeEffectsString, line.c_str());
    g.CallMember(run, var_SetSideEffect, effect);
    SetPopup(icon, "Side Effect", kSideEffect);
  }
  g.Line(64);
  Game_SetGlobal(var_remainingTime, g.Call(fn_max, RemainingTime(), 10));
  g.Call(fn_array_delete, g.Get(var_requiredIngredients), 0, 1);
}

// alarm[k] := min(alarm[k], 1): a running alarm fires next step.
void Hurry(CGameFrame& g, int32_t alarm) {
  Game_SetElementOn(g.Self(), var_alarm, alarm, g.Call(fn_min, Game_GetElementOn(g.Self(), var_alarm, alarm), 1));
}

}  // namespace

void vrs_Object_objEndOfLevel_PreCreate_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEndOfLevel_PreCreate_0", self, other);
  Event_Inherited(g.Self(), g.Other());
}

void vrs_Object_objEndOfLevel_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEndOfLevel_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  // Side effects last one level: this level end builds them anew.
  g.Line(3);
  g.ObjectSet(objRun, var_sideEffects, g.Array());
  g.Line(5);
  g.Set(var_requiredIngredients, Game_RecipeUnits(g));
  g.Line(11);
  Game_SetElementOn(g.Self(), var_alarm, 0, 200);
  g.Set(var_rate, 20);
  g.Set(var_pitch, 1);
  // 180 / 0 is infinity, clamped to 26, for a recipe with no units.
  g.Line(15);
  const double n = g.Real(fn_array_length, g.Get(var_requiredIngredients));
  g.Set(var_ingredientSep, g.Call(fn_clamp, 180 / n, 10, 26));
  const double sep = g.GetReal(var_ingredientSep);
  g.Line(17);
  g.Set(var_ingredientX, g.Call(fn_floor, (sep * 0.5 + g.GetReal(var_room_width) / 2) - (n / 2) * sep));
  g.Set(var_ingredientY, 55);
  g.Line(20);
  g.Set(var_scoringTime, true);
  g.Set(var_positivesFinished, false);
  g.Set(var_animationFinished, false);
  g.Set(var_negativeEffectsString, "");
  g.Set(var_speedMultiplier, 1);
  g.Set(var_visibleRemainingTime, Game_Global(var_remainingTime));
  g.Set(var_scoreCounterOdd, true);
  // A level left with no time (a hit at the last second) scores no time:
  // the drain would otherwise run on the time refilled after the tally.
  g.Line(28);
  if (NoTimeLeft()) {
    Game_SetGlobal(var_remainingTime, 0);
    g.Set(var_scoringTime, false);
  }
}

void vrs_Object_objEndOfLevel_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEndOfLevel_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (g.Test(fn_keyboard_check_pressed, 13) || g.Test(fn_keyboard_check_pressed, 32)) {
    // A press scores each whole 2 seconds at once.
    g.Line(5);
    if (Game_True(g.Get(var_scoringTime)) && TimeLeft()) {
      AddScore(g, g.Real(fn_floor, RemainingTime() / 2) * 20);
      Game_SetGlobal(var_remainingTime, 0);
      g.Set(var_scoringTime, false);
    }
    g.Line(10);
    Hurry(g, 0);
    Hurry(g, 1);
    g.Line(12);
    g.Set(var_speedMultiplier, 3);
    g.Line(14);
    if (Game_True(g.Get(var_animationFinished))) g.Call(fn_StartNextLevel, Game_Global(var_remainingTime));
  }
  // The drain: 2 seconds and 20 points a step, a tick every other step.
  g.Line(18);
  if (Game_True(g.Get(var_scoringTime)) && TimeLeft()) {
    g.Line(19);
    Game_SetGlobal(var_remainingTime, RemainingTime() - 2);
    AddScore(g, 20);
    g.Line(21);
    if (Game_True(g.Get(var_scoreCounterOdd)))
      g.Call(fn_SoundPlay, sndTimeTick, 0.5, 1.5 - 0.5 * RemainingTime() / Game_ToReal(Game_Global(var_maxLevelTime)),
             Game_Undefined(), Game_Undefined());
    g.Line(23);
    g.Set(var_scoreCounterOdd, Game_True(g.Get(var_scoreCounterOdd)) ? 0 : 1);
    g.Line(24);
    if (NoTimeLeft()) {
      Game_SetGlobal(var_remainingTime, 0);
      g.Set(var_scoringTime, false);
    }
  }
  g.Line(30);
  if (!Game_Equal(g.Get(var_visibleRemainingTime), Game_Global(var_remainingTime)))
    g.Set(var_visibleRemainingTime, g.Call(fn_lerp, g.Get(var_visibleRemainingTime), Game_Global(var_remainingTime), 0.1));
}

// The collected tally: one carried unit per firing, the waits shortening.
void vrs_Object_objEndOfLevel_Alarm_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEndOfLevel_Alarm_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  for (int32_t i = 0; i < Game_Length(Game_Global(var_allIngredientTypes)); ++i) {
    g.Line(4);
    g.Set(var_positivesFinished, true);
    const CLocal type = IngredientType(i);
    const double amount = Number(g.CallMember(Inventory(g), var_GetNumIngredients, type));
    if (amount > 0) {
      TallyUnit(g, i, type, amount);
      break;
    }
  }
  g.Line(33);
  if (Game_True(g.Get(var_positivesFinished))) {
    // Nothing left: a full level's time before the missing tally.
    Game_SetGlobal(var_remainingTime, Game_Global(var_maxLevelTime));
    Game_SetElementOn(g.Self(), var_alarm, 1, 90 / g.GetReal(var_speedMultiplier));
    g.Set(var_pitch, 1);
    return;
  }
  g.Line(38);
  Game_SetElementOn(g.Self(), var_alarm, 0, g.Call(fn_max, 4, g.GetReal(var_rate) / g.GetReal(var_speedMultiplier)));
  g.Set(var_rate, g.GetReal(var_rate) - 3);
}

// The missing tally: the header first when something is missing, then one
// missing unit per firing; the firing that finds none ends the sequence.
void vrs_Object_objEndOfLevel_Alarm_1(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEndOfLevel_Alarm_1", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  const bool missing = Game_Length(g.Get(var_requiredIngredients)) > 0;
  if (missing && Game_Text(g.Get(var_negativeEffectsString)).empty()) {
    g.Set(var_negativeEffectsString, "INCOMPLETE CURE!\n");
  } else {
    g.Line(7);
    g.Set(var_animationFinished, true);
    if (missing) TallyMissing(g, Game_Item(g.Get(var_requiredIngredients), 0));
  }
  g.Line(70);
  if (!Game_True(g.Get(var_animationFinished)))
    Game_SetElementOn(g.Self(), var_alarm, 1, 20 / g.GetReal(var_speedMultiplier));
}
