// objRun: the run state, one persistent instance per run, and its three
// side-effect methods (side effects compare by identity).
#include "Files/Code/Code_Runtime.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

// Sets up what a run starts with: a zero score and level, two inventories, an empty list of side
// effects and the global level time. The three methods stored on the instance share that list: one
// adds, one asks, one removes. Create has to run before any of them is called, while the other
// events only pass on to the parent.
QZ_EVENT(vrs_Object_objRun_PreCreate_0);
QZ_EVENT(vrs_Object_objRun_Create_0);
QZ_EVENT(vrs_Object_objRun_Step_0);
QZ_EVENT(vrs_Object_objRun_CleanUp_0);
QZ_SCRIPT(vrs_Script_SetSideEffect_vrs_Object_objRun_Create_0);
QZ_SCRIPT(vrs_Script_HasSideEffect_vrs_Object_objRun_Create_0);
QZ_SCRIPT(vrs_Script_RemoveSideEffect_vrs_Object_objRun_Create_0);

void vrs_Object_objRun_PreCreate_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objRun_PreCreate_0", self, other);
  Event_Inherited(g.Self(), g.Other());
}

void vrs_Object_objRun_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objRun_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_score, 0);
  g.Line(5);
  // Two separate objects of the same kind: what is held and what is asked for. The recipe display
  // reads both with the same call and compares the amounts.
  g.Set(var_inventory, g.New(Game_Global(var_Inventory)));
  g.Set(var_recipe, g.New(Game_Global(var_Inventory)));
  g.Line(8);
  g.Set(var_level, 0);
  g.Line(10);
  g.Set(var_sideEffects, g.Array());
  g.Line(12);
  // Bound to this instance, so the list they look up is the run's own even when another object
  // makes the call, as the player's fade does.
  g.Set(var_SetSideEffect, g.Method(vrs_Script_SetSideEffect_vrs_Object_objRun_Create_0, g.Self()));
  g.Set(var_HasSideEffect, g.Method(vrs_Script_HasSideEffect_vrs_Object_objRun_Create_0, g.Self()));
  g.Set(var_RemoveSideEffect, g.Method(vrs_Script_RemoveSideEffect_vrs_Object_objRun_Create_0, g.Self()));
  g.Line(31);
  // Globals outlive the instance, so each new run has to put both back to 90.
  Game_SetGlobal(var_maxLevelTime, 90);
  Game_SetGlobal(var_remainingTime, Game_Global(var_maxLevelTime));
}

void vrs_Object_objRun_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objRun_Step_0", self, other);
  Event_Inherited(g.Self(), g.Other());
}

void vrs_Object_objRun_CleanUp_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objRun_CleanUp_0", self, other);
  Event_Inherited(g.Self(), g.Other());
}

// SetSideEffect(effect): appended once.
RValue* vrs_Script_SetSideEffect_vrs_Object_objRun_Create_0(QZObjectBase* self, QZObjectBase* other, RValue* result,
                                                            int argc, RValue** args) {
  CGameFrame g("vrs_Script_SetSideEffect_vrs_Object_objRun_Create_0", self, other, result, argc, args);
  g.Line(14);
  // The test before the push keeps an effect from being listed twice. array_push changes the array
  // in place, so nothing is stored back.
  if (!g.Test(fn_ArrayContains, g.Get(var_sideEffects), g.Arg(0))) g.Call(fn_array_push, g.Get(var_sideEffects), g.Arg(0));
  return g.Return();
}

RValue* vrs_Script_HasSideEffect_vrs_Object_objRun_Create_0(QZObjectBase* self, QZObjectBase* other, RValue* result,
                                                            int argc, RValue** args) {
  CGameFrame g("vrs_Script_HasSideEffect_vrs_Object_objRun_Create_0", self, other, result, argc, args);
  g.Line(18);
  return g.Return(g.Call(fn_ArrayContains, g.Get(var_sideEffects), g.Arg(0)));
}

// RemoveSideEffect(effect): every occurrence goes, the rest keep their order.
RValue* vrs_Script_RemoveSideEffect_vrs_Object_objRun_Create_0(QZObjectBase* self, QZObjectBase* other,
                                                               RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_RemoveSideEffect_vrs_Object_objRun_Create_0", self, other, result, argc, args);
  g.Line(22);
  double n = g.Real(fn_array_length, g.Get(var_sideEffects));
  for (double i = 0; i < n; ++i) {
    g.Line(24);
    const CLocal effects = g.Get(var_sideEffects);
    if (Game_Equal(Game_Item(effects, static_cast<int32_t>(i)), g.Arg(0))) {
      // Deleting shifts the later items down one, so the index steps back to look at the same
      // place again and the cached length shrinks with the array. Removing A from [A, B, A]: the
      // first goes, B is kept at 0, the second A is found at 1, and [B] is left.
      g.Call(fn_array_delete, effects, i, 1);
      --i;
      --n;
    }
  }
  return g.Return();
}
