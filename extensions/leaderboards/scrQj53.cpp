// The script file scrQj53: the game's entry to the jam service. While no
// controller has logged in (no controller, its login not ended, or ended
// without an access token), QjSubmitScore sends nothing and QjGetScores
// answers at once with an empty list. Leaderboard 30 is the game's.
#include "scripts/Game_Code.h"

QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrQj53);
QZ_SCRIPT(vrs_Script_InitQj53);
QZ_SCRIPT(vrs_Script_QjSubmitScore);
QZ_SCRIPT(vrs_Script_QjGetScores);
QZ_SCRIPT(vrs_Script_QjGetScores_Reply);
QZ_CONSTRUCTOR(vrs_Script_Score);
QZ_FUNCTION(fn_instance_exists, "instance_exists");
QZ_FUNCTION(fn_instance_create_depth, "instance_create_depth");
QZ_FUNCTION(fn_array_push, "array_push");
QZ_FUNCTION(fn_array_length, "array_length");
QZ_FUNCTION(fn_is_struct, "is_struct");
QZ_FUNCTION(fn_is_array, "is_array");
QZ_FUNCTION(fn_variable_struct_exists, "variable_struct_exists");
QZ_FUNCTION(fn_qj53_isset_oauth2_access_token, "vrs_Script_qj53_isset_oauth2_access_token");
QZ_FUNCTION(fn_qj53_leaderboards_add_score, "vrs_Script_qj53_leaderboards_add_score");
QZ_FUNCTION(fn_qj53_leaderboards_get_all_scores, "vrs_Script_qj53_leaderboards_get_all_scores");
QZ_VARIABLE(var_QjSubmitScore, "QjSubmitScore");
QZ_VARIABLE(var_InitQj53, "InitQj53");
QZ_VARIABLE(var_Score, "Score");
QZ_VARIABLE(var_QjGetScores, "QjGetScores");
QZ_VARIABLE(var_initialized, "initialized");
QZ_VARIABLE(var_callback, "callback");
QZ_VARIABLE(var_data, "data");
QZ_VARIABLE(var_scores, "scores");
QZ_VARIABLE(var_player, "player");
QZ_VARIABLE(var_value, "value");
QZ_VARIABLE(var_name, "name");
QZ_VARIABLE(var_scr, "scr");

namespace {

constexpr int kLeaderboard = 30;

// A controller whose login ended with an access token: a login that ended
// without one must not reach the client's token check.
bool LoggedIn(CGameFrame& g) {
  return g.Test(fn_instance_exists, objQj53) && Game_True(g.ObjectGet(objQj53, var_initialized)) &&
         g.Test(fn_qj53_isset_oauth2_access_token);
}

}  // namespace

RValue* vrs_GlobalScript_scrQj53(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrQj53", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_QjSubmitScore, g.Method(vrs_Script_QjSubmitScore, g_GlobalObject));
  Game_SetGlobal(var_InitQj53, g.Method(vrs_Script_InitQj53, g_GlobalObject));
  Game_SetGlobal(var_Score, g.Method(vrs_Script_Score, nullptr));
  Game_SetGlobal(var_QjGetScores, g.Method(vrs_Script_QjGetScores, g_GlobalObject));
  return g.Return();
}

// InitQj53(): one controller, however often it is called.
RValue* vrs_Script_InitQj53(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_InitQj53", self, other, result, argc, args);
  g.Line(2);
  if (!g.Test(fn_instance_exists, objQj53)) g.Call(fn_instance_create_depth, 0, 0, 0, objQj53);
  return g.Return();
}

// QjSubmitScore(score, callback): posted without meta when logged in.
RValue* vrs_Script_QjSubmitScore(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_QjSubmitScore", self, other, result, argc, args);
  g.Line(8);
  if (LoggedIn(g)) g.Call(fn_qj53_leaderboards_add_score, kLeaderboard, g.Arg(0), Game_Undefined(), g.Arg(1));
  return g.Return();
}

// QjGetScores(callback): an empty list at once unless logged in; else the
// reply handler, bound to a closure holding the callback, answers later.
RValue* vrs_Script_QjGetScores(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_QjGetScores", self, other, result, argc, args);
  g.Line(14);
  if (!LoggedIn(g)) {
    g.CallMethod(g.Arg(0), g.Array());
    return g.Return();
  }
  g.Line(18);
  CLocal closure;
  Struct_Create(closure.get());
  Game_SetOf(closure, var_callback, g.Arg(0));
  g.Call(fn_qj53_leaderboards_get_all_scores, kLeaderboard, g.Method(vrs_Script_QjGetScores_Reply, closure->obj));
  return g.Return();
}

// The reply handler: a Score per entry of data.scores, in the reply's order.
RValue* vrs_Script_QjGetScores_Reply(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                     RValue** args) {
  CGameFrame g("vrs_Script_QjGetScores_Reply", self, other, result, argc, args);
  g.Line(20);
  CLocal callback = g.Get(var_callback);
  CLocal data = g.Test(fn_is_struct, g.Arg(0)) ? Game_GetOf(g.Arg(0), var_data) : Game_Undefined();
  CLocal list = g.Array();
  if (!g.Test(fn_is_struct, data) || !g.Test(fn_variable_struct_exists, data, "scores") ||
      !g.Test(fn_is_array, Game_GetOf(data, var_scores))) {
    g.CallMethod(callback, list);
    return g.Return();
  }
  g.Line(24);
  for (int32_t i = 0; i < g.Real(fn_array_length, Game_GetOf(data, var_scores)); ++i) {
    CLocal entry = Game_Item(Game_GetOf(data, var_scores), i);
    g.Call(fn_array_push, list, g.New(Game_Global(var_Score), Game_GetOf(entry, var_player), Game_GetOf(entry, var_value)));
  }
  g.CallMethod(callback, list);
  return g.Return();
}

// function Score(name, scr) constructor: one leaderboard entry.
RValue* vrs_Script_Score(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_Score", self, other, result, argc, args);
  g.BeginConstructor("vrs_Script_Score", QZ_SELF(vrs_Script_Score));
  g.Line(30);
  g.Set(var_name, g.Arg(0));
  g.Set(var_scr, g.Arg(1));
  return g.Return();
}
