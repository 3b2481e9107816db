// objDebugTextDisplay: draws the debug text queued since its last drawing,
// once, then forgets it. Draw End puts each instance's lines bottom-left
// just right of its box (a black copy one pixel down-right first); Draw GUI
// End the block of lines at the top-left, four black copies around a white
// one. The state it sets (alpha 1, alignments, its font, white) stays for
// whatever draws after it.
#include <string>

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objDebugTextDisplay_PreCreate_0)
QZ_EVENT(vrs_Object_objDebugTextDisplay_Create_0);
QZ_EVENT(vrs_Object_objDebugTextDisplay_Draw_73);
QZ_EVENT(vrs_Object_objDebugTextDisplay_Draw_75);
QZ_EVENT(vrs_Object_objDebugTextDisplay_CleanUp_0);
QZ_FUNCTION(fn_is_undefined, "is_undefined");
QZ_FUNCTION(fn_ds_map_create, "ds_map_create");
QZ_FUNCTION(fn_ds_map_find_first, "ds_map_find_first");
QZ_FUNCTION(fn_ds_map_find_next, "ds_map_find_next");
QZ_FUNCTION(fn_ds_map_clear, "ds_map_clear");
QZ_FUNCTION(fn_ds_map_destroy, "ds_map_destroy");
QZ_FUNCTION(fn_ds_exists, "ds_exists");

namespace {
constexpr double kWhite = 16777215, kBlack = 0;
constexpr double kMapType = 1;  // ds_type_map

// The items of an array, each as string() writes it and followed by "\n".
std::string Joined(CGameFrame& g, const RValue& items) {
  std::string text;
  for (int32_t i = 0; i < g.Real(fn_array_length, items); ++i) text += Game_Text(g.Call(fn_string, Game_Item(items, i))) + "\n";
  return text;
}
}  // namespace

void vrs_Object_objDebugTextDisplay_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objDebugTextDisplay_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_lines, g.Array());
  g.Set(var_instanceLines, g.Call(fn_ds_map_create));
  g.Set(var_font, 0);
}

// The lines beside instances, in room coordinates.
void vrs_Object_objDebugTextDisplay_Draw_73(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objDebugTextDisplay_Draw_73", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Call(fn_draw_set_alpha, 1);
  g.Call(fn_draw_set_halign, 0);
  g.Call(fn_draw_set_valign, 2);
  g.Call(fn_draw_set_font, g.Get(var_font));
  g.Call(fn_draw_set_colour, kWhite);
  g.Line(9);
  const CLocal map = g.Get(var_instanceLines);
  for (CLocal key = g.Call(fn_ds_map_find_first, map); !g.Test(fn_is_undefined, key);
       key = g.Call(fn_ds_map_find_next, map, key)) {
    g.Line(11);
    if (!g.Test(fn_instance_exists, key)) continue;
    const std::string text = Joined(g, g.Call(fn_ds_map_find_value, map, key));
    const double x = Game_ToReal(Game_GetOf(key, var_bbox_right)) + 5, y = Game_ToReal(Game_GetOf(key, var_bbox_bottom));
    g.Line(16);
    g.Call(fn_draw_set_colour, kBlack);
    g.Call(fn_draw_text, x + 1, y + 1, text.c_str());
    g.Call(fn_draw_set_colour, kWhite);
    g.Call(fn_draw_text, x, y, text.c_str());
  }
  g.Line(22);
  g.Call(fn_ds_map_clear, map);
}

// The block of lines at the GUI's top-left; drawn (empty) when there is none.
void vrs_Object_objDebugTextDisplay_Draw_75(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objDebugTextDisplay_Draw_75", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Call(fn_draw_set_alpha, 1);
  g.Line(4);
  const std::string text = Joined(g, g.Get(var_lines));
  g.Line(8);
  g.Call(fn_draw_set_halign, 0);
  g.Call(fn_draw_set_valign, 0);
  g.Call(fn_draw_set_font, g.Get(var_font));
  g.Line(12);
  struct CAt {
    double x, y;
  };
  for (const CAt at : {CAt{3, 2}, CAt{1, 2}, CAt{2, 3}, CAt{2, 1}})
    g.Call(fn_draw_text_color, at.x, at.y, text.c_str(), kBlack, kBlack, kBlack, kBlack, 1);
  g.Call(fn_draw_text_color, 2, 2, text.c_str(), kWhite, kWhite, kWhite, kWhite, 1);
  g.Line(18);
  g.Call(fn_array_resize, g.Get(var_lines), 0);
}

void vrs_Object_objDebugTextDisplay_CleanUp_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objDebugTextDisplay_CleanUp_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (g.Test(fn_ds_exists, g.Get(var_instanceLines), kMapType)) g.Call(fn_ds_map_destroy, g.Get(var_instanceLines));
  g.Set(var_instanceLines, -1);
}
