// obj_debug: the development builds' debug controller. It brings in the
// other debug objects, reads the hot keys each step (R the next level, M
// mute, G one of each ingredient into the recipe, 1-6 the side effects on
// and off), lists the active side effects in the debug text and keeps the
// debug overlay on. Only development data files place it: with it comes
// obj_tesslet, which runs code a local server sends. The keys that touch
// the run act only while there is one, so in the menus they do nothing
// rather than raise a missing-instance error no one can answer.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/Game_SideEffects.h"

QZ_INHERITED_EVENT(vrs_Object_obj_debug_PreCreate_0)
QZ_EVENT(vrs_Object_obj_debug_Create_0);
QZ_EVENT(vrs_Object_obj_debug_Step_0);
QZ_INHERITED_EVENT(vrs_Object_obj_debug_Draw_73)
QZ_INHERITED_EVENT(vrs_Object_obj_debug_Draw_75)
QZ_FUNCTION(fn_audio_master_gain, "audio_master_gain");
QZ_FUNCTION(fn_audio_get_master_gain, "audio_get_master_gain");
QZ_FUNCTION(fn_show_debug_overlay, "show_debug_overlay");

namespace {

constexpr double kKeyR = 82, kKeyM = 77, kKeyG = 71, kKey1 = 49;

// The effects keys 1 to 6 switch, in key order.
const VariableNameRecord* const kEffectKeys[] = {&var_SE_BlackAndWhite, &var_SE_NearSight, &var_SE_TunnelVision,
                                                 &var_SE_BlindSpot,     &var_SE_MouseSight, &var_SE_Invisibility};

bool RunExists(CGameFrame& g) { return g.Test(fn_instance_exists, objRun); }

// The effect off when the run has it, else on.
void ToggleSideEffect(CGameFrame& g, const RValue& effect) {
  const CLocal run = Game_Real(objRun);
  if (Game_True(g.CallMember(run, var_HasSideEffect, effect)))
    g.CallMember(run, var_RemoveSideEffect, effect);
  else
    g.CallMember(run, var_SetSideEffect, effect);
}

}  // namespace

void vrs_Object_obj_debug_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_obj_debug_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  for (int32_t object : {obj_tesslet, objDebugTextDisplay, objDebugGizmos, objDebugBboxVisualizer})
    g.Call(fn_instance_create_depth, 0, 0, 0, object);
}

void vrs_Object_obj_debug_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_obj_debug_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (g.Test(fn_keyboard_check_pressed, kKeyR) && RunExists(g)) g.Call(fn_StartNextLevel, Game_Undefined());
  g.Line(6);
  if (g.Test(fn_keyboard_check_pressed, kKeyM))
    g.Call(fn_audio_master_gain, g.Test(fn_audio_get_master_gain, 0) ? 0 : 1);
  g.Line(9);
  if (g.Test(fn_keyboard_check_pressed, kKeyG) && RunExists(g)) {
    const CLocal types = Game_Global(var_allIngredientTypes);
    for (int32_t i = 0; i < g.Real(fn_array_length, types); ++i)
      g.CallMember(g.ObjectGet(objRun, var_recipe), var_AddIngredient, Game_Item(types, i), 1);
  }
  g.Line(14);
  if (RunExists(g)) {
    for (int key = 0; key < 6; ++key)
      if (g.Test(fn_keyboard_check_pressed, kKey1 + key)) ToggleSideEffect(g, Game_Global(*kEffectKeys[key]));
    g.Line(33);
    const CLocal effects = g.ObjectGet(objRun, var_sideEffects);
    for (int32_t i = 0; i < g.Real(fn_array_length, effects); ++i)
      g.Call(fn_ShowDebugText, Game_GetOf(Game_Item(effects, i), var_name));
  }
  g.Line(37);
  g.Call(fn_show_debug_overlay, true);
}
