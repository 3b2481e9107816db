// objEntity: the base of everything in a level that stands on the floor and
// may rise above it: a velocity that friction slows, an optional default
// movement that stops at solid entities, a height with gravity and a damped
// bounce, a shadow that follows, confinement to the room, depth by y, and
// the sprite drawn raised by the height, outlined while held or hovered.
#include "scripts/Game_Code.h"
#include "scripts/Game_Movement.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objEntity_PreCreate_0)
QZ_EVENT(vrs_Object_objEntity_Create_0);
QZ_EVENT(vrs_Object_objEntity_Step_0);
QZ_EVENT(vrs_Object_objEntity_Step_2);
QZ_EVENT(vrs_Object_objEntity_Draw_0);
QZ_EVENT(vrs_Object_objEntity_CleanUp_0);
QZ_SCRIPT(vrs_Script_AddSpeedTowards_vrs_Object_objEntity_Create_0);
QZ_SCRIPT(vrs_Script_Decelerate_vrs_Object_objEntity_Create_0);
QZ_FUNCTION(fn_sprite_get_texture, "sprite_get_texture");
QZ_FUNCTION(fn_SetColorOutlineShader, "vrs_Script_SetColorOutlineShader");

namespace {

constexpr double kNoOutline = -1;
constexpr double kBeamOutline = 10223500;   // light green
constexpr double kHoverOutline = 16777215;  // white
constexpr double kGravity = 0.2;
constexpr double kBounce = -0.4;
constexpr double kQuietestLanding = 0.5;


// Each box edge at least a pixel inside the room; a box too large for the
// room keeps to the far bound.
void ConfineToRoom(CGameFrame& g) {
  const double x = g.GetReal(var_x);
  g.Set(var_x, g.Call(fn_clamp, x, x - g.GetReal(var_bbox_left) + 1,
                      g.GetReal(var_room_width) - (g.GetReal(var_bbox_right) - x) - 1));
  const double y = g.GetReal(var_y);
  g.Set(var_y, g.Call(fn_clamp, y, y - g.GetReal(var_bbox_top) + 1,
                      g.GetReal(var_room_height) - (g.GetReal(var_bbox_bottom) - y) - 1));
}

// Gravity in the air; on the ground a bounce at 0.4 of the fall, silent and
// cut off below half a pixel per step.
void UpdateHeight(CGameFrame& g) {
  if (Game_Less(g.Get(var_z), Game_Real(0))) {
    g.Set(var_zSpeed, g.GetReal(var_zSpeed) + kGravity);
  } else {
    g.Set(var_zSpeed, g.GetReal(var_zSpeed) * kBounce);
    if (Game_Less(g.Call(fn_abs, g.Get(var_zSpeed)), Game_Real(kQuietestLanding))) {
      g.Set(var_zSpeed, 0);
    } else if (const CLocal sound = g.Get(var_hitGroundSound); !Game_IsUndefined(sound)) {
      g.Call(fn_SoundPlay, sound, 0.5, g.Call(fn_random_range, 0.9, 1.1), Game_Undefined(), Game_Undefined());
    }
  }
  g.Set(var_z, g.GetReal(var_z) + g.GetReal(var_zSpeed));
  g.Set(var_z, g.Call(fn_min, g.Get(var_z), 0));
}

}  // namespace

void vrs_Object_objEntity_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEntity_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  for (const VariableNameRecord* v : {&var_z, &var_xSpeed, &var_ySpeed, &var_zSpeed}) g.Set(*v, 0);
  g.Line(8);
  g.Set(var_shadow, g.Call(fn_instance_create_depth, g.Get(var_x), g.Get(var_y), g.Get(var_depth), objShadow));
  g.Line(9);
  g.Set(var_groundFriction, 0.1);
  g.Line(11);
  g.Set(var_hoveredWithMouse, false);
  g.Set(var_useDefaultMovementCode, true);
  g.Set(var_depthIsY, true);
  g.Set(var_immovable, false);
  g.Line(16);
  g.Set(var_AddSpeedTowards, g.Method(vrs_Script_AddSpeedTowards_vrs_Object_objEntity_Create_0, g.Self()));
  g.Set(var_Decelerate, g.Method(vrs_Script_Decelerate_vrs_Object_objEntity_Create_0, g.Self()));
  g.Line(30);
  g.Set(var_hitGroundSound, sndLand);
}

// AddSpeedTowards(amount, direction): a push of that length that way.
RValue* vrs_Script_AddSpeedTowards_vrs_Object_objEntity_Create_0(QZObjectBase* self, QZObjectBase* other,
                                                                  RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_AddSpeedTowards_vrs_Object_objEntity_Create_0", self, other, result, argc, args);
  g.Line(18);
  g.Set(var_xSpeed, g.GetReal(var_xSpeed) + g.Real(fn_lengthdir_x, g.Arg(0), g.Arg(1)));
  g.Line(19);
  g.Set(var_ySpeed, g.GetReal(var_ySpeed) + g.Real(fn_lengthdir_y, g.Arg(0), g.Arg(1)));
  return g.Return();
}

// Decelerate(amount): the velocity shortened by amount, never reversed;
// both components rebuilt from length and direction.
RValue* vrs_Script_Decelerate_vrs_Object_objEntity_Create_0(QZObjectBase* self, QZObjectBase* other, RValue* result,
                                                            int argc, RValue** args) {
  CGameFrame g("vrs_Script_Decelerate_vrs_Object_objEntity_Create_0", self, other, result, argc, args);
  g.Line(23);
  const CLocal xSpeed = g.Get(var_xSpeed), ySpeed = g.Get(var_ySpeed);
  CLocal speed = g.Call(fn_point_distance, 0, 0, xSpeed, ySpeed);
  const CLocal direction = g.Call(fn_point_direction, 0, 0, xSpeed, ySpeed);
  g.Line(25);
  speed = Game_ToReal(speed) - Game_ToReal(g.Arg(0));
  speed = g.Call(fn_max, 0, speed);
  g.Line(27);
  g.Set(var_xSpeed, g.Call(fn_lengthdir_x, speed, direction));
  g.Set(var_ySpeed, g.Call(fn_lengthdir_y, speed, direction));
  return g.Return();
}

void vrs_Object_objEntity_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEntity_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (Game_True(g.Get(var_useDefaultMovementCode))) {
    if (Game_True(g.Get(var_immovable))) {
      Game_HoldAtStart(g);
    } else {
      g.Line(13);
      Game_MoveAgainst(g, objSolidEntity);
      g.Line(40);
      g.CallMethod(g.Get(var_Decelerate), g.Get(var_groundFriction));
    }
  }
  g.Line(44);
  ConfineToRoom(g);
  g.Line(47);
  if (Game_True(g.Get(var_depthIsY))) g.Set(var_depth, -g.GetReal(var_y));
  g.Line(50);
  UpdateHeight(g);
}

// The shadow under the middle of the box, told the height of this frame.
void vrs_Object_objEntity_Step_2(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEntity_Step_2", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  const CLocal shadow = g.Get(var_shadow);
  Game_SetOf(shadow, var_x, (g.GetReal(var_bbox_left) + g.GetReal(var_bbox_right)) / 2);
  Game_SetOf(shadow, var_y, (g.GetReal(var_bbox_top) + g.GetReal(var_bbox_bottom)) / 2);
  Game_SetOf(shadow, var_z, g.Get(var_z));
  Game_SetOf(shadow, var_zSpeed, g.Get(var_zSpeed));
}

void vrs_Object_objEntity_Draw_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEntity_Draw_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  double outline = kNoOutline;
  if (g.Test(fn_instance_exists, objPlayer) && Game_Equal(g.ObjectGet(objPlayer, var_beamedEntity), g.Get(var_id)))
    outline = kBeamOutline;
  if (Game_True(g.Get(var_hoveredWithMouse))) outline = kHoverOutline;
  g.Line(11);
  const bool outlined = !Game_Equal(Game_Real(outline), Game_Real(kNoOutline));
  if (outlined)
    g.Call(fn_SetColorOutlineShader, g.Call(fn_sprite_get_texture, g.Get(var_sprite_index), g.Get(var_image_index)),
           outline);
  g.Line(14);
  g.Call(fn_draw_sprite_ext, g.Get(var_sprite_index), g.Get(var_image_index), g.Call(fn_round, g.Get(var_x)),
         g.Call(fn_round, g.GetReal(var_y) + g.GetReal(var_z)), g.Get(var_image_xscale), g.Get(var_image_yscale),
         g.Get(var_image_angle), g.Get(var_image_blend), g.Get(var_image_alpha));
  g.Line(16);
  if (outlined) g.Call(fn_shader_reset);
  g.Line(18);
  g.Set(var_hoveredWithMouse, false);
}

void vrs_Object_objEntity_CleanUp_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objEntity_CleanUp_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  const double shadow = Game_ToInt(g.Get(var_shadow));
  if (g.Test(fn_instance_exists, shadow)) g.Call(fn_instance_destroy, shadow);
  g.Line(6);
  g.Set(var_shadow, -4);
}
