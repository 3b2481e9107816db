// The script file scrQj53: the game's entry to the jam service. While the
// controller is absent or not logged in, QjSubmitScore does nothing and
// QjGetScores answers at once with an empty list. Logged in, an upload
// and a scores request are kept on the controller until the service
// answers (Qj53_Seam.h).
#include "extensions/leaderboards/Qj53_Seam.h"
#include "scripts/Game_Code.h"

QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrQj53);
QZ_SCRIPT(vrs_Script_InitQj53);
QZ_SCRIPT(vrs_Script_QjSubmitScore);
QZ_SCRIPT(vrs_Script_QjGetScores);
QZ_CONSTRUCTOR(vrs_Script_Score);
QZ_FUNCTION(fn_instance_exists, "instance_exists");
QZ_FUNCTION(fn_instance_create_depth, "instance_create_depth");
QZ_FUNCTION(fn_array_push, "array_push");
QZ_VARIABLE(var_QjSubmitScore, "QjSubmitScore");
QZ_VARIABLE(var_InitQj53, "InitQj53");
QZ_VARIABLE(var_Score, "Score");
QZ_VARIABLE(var_QjGetScores, "QjGetScores");
QZ_VARIABLE(var_initialized, "initialized");
QZ_VARIABLE(var_pendingUploads, "pendingUploads");
QZ_VARIABLE(var_pendingScoreRequests, "pendingScoreRequests");
QZ_VARIABLE(var_name, "name");
QZ_VARIABLE(var_scr, "scr");

namespace {

// The leaderboards are available: a controller whose login completed.
bool LoggedIn(CGameFrame& g) {
  return g.Test(fn_instance_exists, objQj53) && Game_True(g.ObjectGet(objQj53, var_initialized));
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

// QjSubmitScore(score, callback): kept as a pending upload when logged in.
RValue* vrs_Script_QjSubmitScore(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_QjSubmitScore", self, other, result, argc, args);
  g.Line(8);
  if (LoggedIn(g)) {
    CLocal uploads = g.ObjectGet(objQj53, var_pendingUploads);
    g.Call(fn_array_push, uploads, g.Array(g.Arg(0), g.Arg(1)));
  }
  return g.Return();
}

// QjGetScores(callback): an empty list at once unless logged in; else the
// callback waits for the service's answer.
RValue* vrs_Script_QjGetScores(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_QjGetScores", self, other, result, argc, args);
  g.Line(14);
  if (!LoggedIn(g)) {
    g.CallMethod(g.Arg(0), g.Array());
    return g.Return();
  }
  g.Line(18);
  CLocal requests = g.ObjectGet(objQj53, var_pendingScoreRequests);
  g.Call(fn_array_push, requests, g.Arg(0));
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

// --- the native seam ---

namespace {

// A frame for the seam's calls, as the runner's asynchronous events get.
struct CSeamFrame {
  CLocal result;
  CGameFrame g;
  explicit CSeamFrame(const char* name) : g(name, g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr) {}
};

}  // namespace

bool Qj53_CompleteLogin() {
  CSeamFrame s("Qj53_CompleteLogin");
  if (!s.g.Test(fn_instance_exists, objQj53)) return false;
  s.g.ObjectSet(objQj53, var_initialized, true);
  return true;
}

std::vector<double> Qj53_TakeUploads() {
  CSeamFrame s("Qj53_TakeUploads");
  std::vector<double> scores;
  if (!s.g.Test(fn_instance_exists, objQj53)) return scores;
  CLocal uploads = s.g.ObjectGet(objQj53, var_pendingUploads);
  s.g.ObjectSet(objQj53, var_pendingUploads, s.g.Array());
  for (int32_t i = 0; i < Game_Length(uploads); ++i)
    scores.push_back(Game_ToReal(Game_Item(Game_Item(uploads, i), 0)));
  return scores;
}

int Qj53_AnswerScores(const std::vector<CQj53Entry>& entries) {
  CSeamFrame s("Qj53_AnswerScores");
  if (!s.g.Test(fn_instance_exists, objQj53)) return 0;
  CLocal requests = s.g.ObjectGet(objQj53, var_pendingScoreRequests);
  s.g.ObjectSet(objQj53, var_pendingScoreRequests, s.g.Array());
  const int32_t count = Game_Length(requests);
  for (int32_t i = 0; i < count; ++i) {
    CLocal scores = s.g.Array();
    for (const CQj53Entry& entry : entries)
      s.g.Call(fn_array_push, scores, s.g.New(Game_Global(var_Score), entry.player.c_str(), entry.value));
    s.g.CallMethod(Game_Item(requests, i), scores);
  }
  return count;
}
