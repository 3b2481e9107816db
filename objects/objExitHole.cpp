// objExitHole: the stairs out of a level. They take the recipe's units at
// creation, move by whole cells, open once the player carries one unit of
// a listed type, and end the level when the player steps into them open.
#include "Files/Code/Code_Runtime.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"
#include "scripts/Game_RecipeUnits.h"

QZ_EVENT(vrs_Object_objExitHole_PreCreate_0);
QZ_EVENT(vrs_Object_objExitHole_Create_0);
QZ_EVENT(vrs_Object_objExitHole_Step_0);
QZ_EVENT(vrs_Object_objExitHole_Draw_0);
QZ_FUNCTION(fn_ExitLevel, "vrs_Script_ExitLevel");

void vrs_Object_objExitHole_PreCreate_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objExitHole_PreCreate_0", self, other);
  Event_Inherited(g.Self(), g.Other());
}

void vrs_Object_objExitHole_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objExitHole_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_image_speed, 0);
  g.Line(5);
  g.Set(var_requiredIngredients, Game_RecipeUnits(g));
  g.Line(12);
  g.Set(var_x, Game_ToReal(g.Get(var_x)) + 16 * g.Real(fn_irandom_range, -9, 9));
  g.Line(13);
  g.Set(var_y, Game_ToReal(g.Get(var_y)) + 16 * g.Real(fn_irandom_range, -1, 6));
}

void vrs_Object_objExitHole_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objExitHole_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  // Open on one carried unit of any listed type, whatever else is missing.
  g.Line(3);
  for (double i = 0; i < g.Real(fn_array_length, Game_Global(var_allIngredientTypes)); ++i) {
    g.Line(4);
    const CLocal type = Game_Item(Game_Global(var_allIngredientTypes), static_cast<int32_t>(i));
    const double carried = Game_ToReal(g.CallMember(g.ObjectGet(objRun, var_inventory), var_GetNumIngredients, type));
    g.Line(5);
    if (carried > 0 && g.Test(fn_ArrayContains, g.Get(var_requiredIngredients), type)) {
      g.Line(6);
      g.Set(var_image_index, 1);
      break;
    }
  }
  g.Line(11);
  if (g.Test(fn_place_meeting, g.Get(var_x), g.Get(var_y), objPlayer) &&
      Game_Equal(g.Get(var_image_index), Game_Real(1))) {
    // The music stops, every sound with it, before the exit sound starts.
    g.Line(12);
    g.CallMember(Game_Real(objLevel), var_StopMusic);
    g.Line(13);
    g.Call(fn_audio_play_sound, sndExit, 1, false);
    g.Line(14);
    g.Call(fn_ExitLevel);
  }
}

void vrs_Object_objExitHole_Draw_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objExitHole_Draw_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(2);
  g.Call(fn_draw_self);
}
