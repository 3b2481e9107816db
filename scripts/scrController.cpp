// The script file scrController: the player's input reader. A Controller
// has no state; its two static methods turn the W, A, S and D keys into a
// horizontal and a vertical axis of -1, 0 or 1 (diagonals not scaled).
#include "Files/Object/QZObjectBase.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrController);
QZ_CONSTRUCTOR(vrs_Script_Controller);
QZ_SCRIPT(vrs_Script_Controller_GetMoveAxisHor);
QZ_SCRIPT(vrs_Script_Controller_GetMoveAxisVer);
QZ_FUNCTION(fn_keyboard_check, "keyboard_check");

namespace {

constexpr int kKeyA = 65, kKeyD = 68, kKeyS = 83, kKeyW = 87;

// The held state of the positive key less that of the negative one.
double Axis(CGameFrame& g, int positive, int negative) {
  return (g.Test(fn_keyboard_check, positive) ? 1.0 : 0.0) - (g.Test(fn_keyboard_check, negative) ? 1.0 : 0.0);
}

}  // namespace

RValue* vrs_GlobalScript_scrController(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                       RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrController", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_Controller, g.Method(vrs_Script_Controller, nullptr));
  return g.Return();
}

// function Controller() constructor: the two static methods at the first
// construction.
RValue* vrs_Script_Controller(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_Controller", self, other, result, argc, args);
  // A struct that arrives with a prototype (a constructor built on this
  // one) gets it back at the end; a plain one keeps the statics.
  QZObjectBase* const arrived = g.Self()->m_prototype;
  QZObjectBase* statics = g.BeginConstructor("vrs_Script_Controller", QZ_SELF(vrs_Script_Controller));
  QZObjectBase* const restored = arrived ? arrived : statics;
  if (CGameFrame::FirstStaticsRun(statics)) {
    g.Line(3);
    Game_SetOn(statics, var_GetMoveAxisHor, g.Method(vrs_Script_Controller_GetMoveAxisHor, nullptr));
    g.Line(7);
    Game_SetOn(statics, var_GetMoveAxisVer, g.Method(vrs_Script_Controller_GetMoveAxisVer, nullptr));
  }
  Object_SetPrototype(g.Self(), restored);
  return g.Return();
}

RValue* vrs_Script_Controller_GetMoveAxisHor(QZObjectBase* self, QZObjectBase* other, RValue* result,
                                                         int argc, RValue** args) {
  CGameFrame g("vrs_Script_Controller_GetMoveAxisHor", self, other, result, argc, args);
  g.Line(4);
  return g.Return(Game_Real(Axis(g, kKeyD, kKeyA)));
}

RValue* vrs_Script_Controller_GetMoveAxisVer(QZObjectBase* self, QZObjectBase* other, RValue* result,
                                                         int argc, RValue** args) {
  CGameFrame g("vrs_Script_Controller_GetMoveAxisVer", self, other, result, argc, args);
  g.Line(8);
  return g.Return(Game_Real(Axis(g, kKeyS, kKeyW)));
}
