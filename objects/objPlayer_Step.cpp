// objPlayer's step: activation once landed in a started level, the keys as
// velocity, the beam and the carried ingredients (objPlayer_Beam,
// objPlayer_Ingredients), its own movement that pushes solids, the arm
// aimed at the pointer, and the facing and sprites of the current stage.
#include "objects/objPlayer.h"
#include "scripts/Game_Movement.h"
#include "scripts/Game_Names.h"

QZ_EVENT(vrs_Object_objPlayer_Step_0);

namespace {

constexpr double kLandedHeight = 2;
constexpr double kLandedSpeed = 0.5;
constexpr double kWalkSpeed = 1;
constexpr double kCoastBraking = 0.1;
constexpr double kPushExtra = 0.1;
constexpr double kArmLength = 10;
constexpr double kArmDrop = 2;
constexpr double kArmAngleStep = 10;
constexpr double kTumbleSpeed = 0.2;

struct CInput {
  CLocal horizontal = Game_Real(0);
  CLocal vertical = Game_Real(0);
};


void Activate(CGameFrame& g) {
  if (!Game_True(g.ObjectGet(objLevel, var_started)) || Game_True(g.Get(var_controlsActive))) return;
  if (Game_Less(g.Call(fn_abs, g.Get(var_z)), Game_Real(kLandedHeight)) &&
      Game_Less(g.Call(fn_abs, g.Get(var_zSpeed)), Game_Real(kLandedSpeed)))
    g.Set(var_controlsActive, true);
}

// The keys set the velocity directly; while invincible they are ignored and
// the player coasts to a stop.
CInput ReadInput(CGameFrame& g) {
  CInput input;
  if (Game_LessEqual(g.Get(var_invincibilityTimer), Game_Real(0))) {
    if (Game_True(g.Get(var_controlsActive))) {
      const CLocal controller = g.Get(var_controller);
      input.horizontal = g.CallMember(controller, var_GetMoveAxisHor);
      input.vertical = g.CallMember(controller, var_GetMoveAxisVer);
    }
    g.Set(var_xSpeed, Game_ToReal(input.horizontal) * kWalkSpeed);
    g.Set(var_ySpeed, Game_ToReal(input.vertical) * kWalkSpeed);
  } else {
    g.CallMethod(g.Get(var_Decelerate), kCoastBraking);
  }
  return input;
}

// A solid met on the axis gets the player's speed and a little more, when
// its box lies wholly on the side the player moves to.
void MoveAxis(CGameFrame& g, EGameAxis axis) {
  const bool horizontal = axis == EGameAxis::Horizontal;
  const VariableNameRecord& speed = horizontal ? var_xSpeed : var_ySpeed;
  const CLocal hit = Game_MoveAxis(g, axis, objSolidEntity, true);
  if (!g.Test(fn_instance_exists, hit)) return;
  const double direction = g.Real(fn_sign, g.Get(speed));
  const VariableNameRecord& nearEdge = horizontal ? (direction > 0 ? var_bbox_left : var_bbox_right)
                                                  : (direction > 0 ? var_bbox_top : var_bbox_bottom);
  const VariableNameRecord& ownEdge = horizontal ? (direction > 0 ? var_bbox_right : var_bbox_left)
                                                 : (direction > 0 ? var_bbox_bottom : var_bbox_top);
  const CLocal theirs = Game_GetOf(hit, nearEdge), ours = g.Get(ownEdge);
  const bool beyond = direction > 0 ? Game_Greater(theirs, ours) : Game_Less(theirs, ours);
  if (beyond) Game_SetOf(hit, speed, g.GetReal(speed) + direction * kPushExtra);
}

// The arm 10 pixels towards the pointer from just below the drawn origin,
// its angle cut down to a multiple of 10 degrees.
void PlaceArm(CGameFrame& g) {
  const double baseX = g.Real(fn_floor, g.Get(var_x));
  const double baseY = g.Real(fn_floor, g.GetReal(var_y) + g.GetReal(var_z) + kArmDrop);
  const double toMouse = g.Real(fn_point_direction, g.Get(var_x), g.Get(var_y), g.Get(var_mouse_x), g.Get(var_mouse_y));
  const double armDir = g.Real(fn_floor, toMouse / kArmAngleStep) * kArmAngleStep;
  g.Set(var_armDir, armDir);
  g.Set(var_armX, g.Call(fn_round, baseX + g.Real(fn_lengthdir_x, kArmLength, armDir)));
  g.Set(var_armY, g.Call(fn_round, baseY + g.Real(fn_lengthdir_y, kArmLength, armDir)));
}

// The stage grows from 0 with a full timer to the last with an empty one.
int32_t Stage(CGameFrame& g) {
  const double stages = g.Real(fn_array_length, g.Get(var_walkSprites));
  const double left = Game_ToReal(g.ObjectGet(objLevel, var_timerSeconds));
  const double full = Game_ToReal(g.ObjectGet(objLevel, var_maxTimerSeconds));
  return static_cast<int32_t>(g.Real(fn_clamp, (1 - left / full) * stages, 0, stages - 1));
}

void ChooseSprites(CGameFrame& g, const CInput& input) {
  if (Game_True(g.Get(var_controlsActive))) {
    const CLocal toMouse =
        g.Call(fn_point_direction, g.Get(var_x), g.Get(var_y), g.Get(var_mouse_x), g.Get(var_mouse_y));
    g.Set(var_image_xscale, Game_Greater(g.Call(fn_angle_difference, 90, toMouse), Game_Real(0)) ? 1 : -1);
    const int32_t stage = Stage(g);
    const bool walking = !Game_Equal(input.horizontal, Game_Real(0)) || !Game_Equal(input.vertical, Game_Real(0));
    g.Set(var_sprite_index, Game_Item(g.Get(walking ? var_walkSprites : var_idleSprites), stage));
    g.Set(var_armSprite, Game_Item(g.Get(var_armSprites), stage));
    return;
  }
  g.Set(var_sprite_index, sprPlayerNeutral);
  if (Game_Greater(g.Get(var_zSpeed), Game_Real(kTumbleSpeed)))
    g.Set(var_sprite_index, sprPlayerFall);
  else if (Game_Less(g.Get(var_zSpeed), Game_Real(-kTumbleSpeed)))
    g.Set(var_sprite_index, sprPlayerRise);
}

}  // namespace

void vrs_Object_objPlayer_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objPlayer_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_cursorSprite, sprCursor);
  g.Line(5);
  Activate(g);
  g.Line(10);
  const CInput input = ReadInput(g);
  g.Line(24);
  PlayerBeam_TargetAndRelease(g);
  g.Line(80);
  PlayerIngredients_PickUp(g);
  g.Line(88);
  PlayerIngredients_Count(g);
  g.Line(96);
  PlayerBeam_Pull(g);
  g.Line(115);
  PlayerIngredients_Orbit(g);
  g.Line(135);
  MoveAxis(g, EGameAxis::Horizontal);
  g.Line(155);
  MoveAxis(g, EGameAxis::Vertical);
  g.Line(175);
  PlaceArm(g);
  g.Line(182);
  ChooseSprites(g, input);
}
