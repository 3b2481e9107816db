// The player's tractor-beam control, inside its step: what lies under the
// pointer (or near it, in sight of the player's feet) is the candidate; a
// press grabs it, the button up drops it (an ingredient dropped by the
// player is collected); while held it is pulled towards the pointer.
#include "Files/Object/QZObjectBase.h"
#include "objects/objPlayer.h"
#include "scripts/Game_Names.h"

QZ_FUNCTION(fn_collision_line, "collision_line");
QZ_FUNCTION(fn_mouse_check_button, "mouse_check_button");
QZ_FUNCTION(fn_mouse_check_button_pressed, "mouse_check_button_pressed");

namespace {

constexpr int kLeftButton = 1;
constexpr double kNoone = -4;
constexpr double kReachBeyondHalfWidth = 5;
constexpr double kCollectDistance = 15;
constexpr double kSilentRelease = 2;
constexpr double kDeadZone = 5;
constexpr double kPullPerPixel = 0.03;
constexpr double kPullBraking = 0.2;
constexpr double kDeadZoneBraking = 0.5;
constexpr double kFastestHeld = 6;
constexpr double kLiftHeight = -5;
constexpr double kLiftShare = 0.25;

bool Exists(CGameFrame& g, const RValue& instance) { return g.Test(fn_instance_exists, instance); }

// Whether walls cut every segment from the player's feet to the target's
// origin and box corners.
bool HiddenByWalls(CGameFrame& g, QZObjectBase* player, const RValue& target) {
  const CLocal fromX = Game_GetOn(player, var_x), fromY = Game_GetOn(player, var_bbox_bottom);
  const CLocal left = Game_GetOf(target, var_bbox_left), right = Game_GetOf(target, var_bbox_right);
  const CLocal top = Game_GetOf(target, var_bbox_top), bottom = Game_GetOf(target, var_bbox_bottom);
  const CLocal x = Game_GetOf(target, var_x), y = Game_GetOf(target, var_y);
  const RValue* points[][2] = {{x.get(), y.get()},         {left.get(), top.get()},    {right.get(), top.get()},
                               {right.get(), bottom.get()}, {left.get(), bottom.get()}};
  for (const auto& point : points)
    if (!Exists(g, g.Call(fn_collision_line, fromX, fromY, *point[0], *point[1], objWall, false, false))) return false;
  return true;
}

// Self (a visited instance) lies within half its width and 5 pixels of the
// pointer.
bool NearPointer(CGameFrame& g, bool inclusive) {
  const CLocal distance = g.Call(fn_point_distance, g.Get(var_x), g.Get(var_y), g.Get(var_mouse_x), g.Get(var_mouse_y));
  const CLocal reach = Game_Real(Game_ToReal(g.Get(var_sprite_width)) / 2 + kReachBeyondHalfWidth);
  return inclusive ? Game_LessEqual(distance, reach) : Game_Less(distance, reach);
}

// Without anything under the pointer: the first entity near it in sight of
// the player, but for walls and the player; else the first collected
// ingredient near it.
CLocal SearchNearPointer(CGameFrame& g, bool pointedAtNothing, CLocal hovered) {
  QZObjectBase* player = g.Self();
  const CLocal playerId = g.Get(var_id);
  if (pointedAtNothing) {
    for (CWith with(g, objEntity); with.Pass();) {
      if (Game_Equal(g.Get(var_object_index), Game_Real(objWall)) || Game_Equal(g.Get(var_id), playerId)) continue;
      if (!NearPointer(g, true)) continue;
      if (!HiddenByWalls(g, player, g.Get(var_id))) {
        hovered = g.Get(var_id);
        break;
      }
    }
  }
  if (Exists(g, hovered)) return hovered;
  for (CWith with(g, objIngredientParent); with.Pass();) {
    if (Game_True(g.Get(var_collected)) && NearPointer(g, false)) {
      hovered = g.Get(var_id);
      break;
    }
  }
  return hovered;
}

// The candidate of this step, marked hovered, or noone.
CLocal Target(CGameFrame& g) {
  CLocal hovered = g.Call(fn_collision_point, g.Get(var_mouse_x), g.Get(var_mouse_y), objEntity, true, true);
  const bool pointedAtNothing = !Exists(g, hovered);
  if (!pointedAtNothing && HiddenByWalls(g, g.Self(), hovered)) hovered = kNoone;
  hovered = SearchNearPointer(g, pointedAtNothing, hovered);
  if (!Exists(g, hovered) || Game_True(Game_GetOf(hovered, var_immovable))) return Game_Real(kNoone);
  Game_SetOf(hovered, var_hoveredWithMouse, true);
  g.Set(var_cursorSprite, sprCursorHover);
  return hovered;
}

// The held entity let go: an ingredient near the player is collected (one
// farther away no longer is); anything else thrown fast is heard.
void Release(CGameFrame& g) {
  const CLocal held = g.Get(var_beamedEntity);
  if (Exists(g, held)) {
    bool kept = false;
    if (g.Test(fn_object_is_ancestor, Game_GetOf(held, var_object_index), objIngredientParent)) {
      kept = Game_Less(
          g.Call(fn_point_distance, Game_GetOf(held, var_x), Game_GetOf(held, var_y), g.Get(var_x), g.Get(var_y)),
          Game_Real(kCollectDistance));
      Game_SetOf(held, var_collected, kept);
    }
    if (!kept) {
      const CLocal speed = g.Call(fn_point_distance, 0, 0, Game_GetOf(held, var_xSpeed), Game_GetOf(held, var_ySpeed));
      if (Game_Greater(speed, Game_Real(kSilentRelease))) {
        const double pace = Game_ToReal(speed);
        g.Call(fn_SoundPlay, sndRelease, 0.5, g.Call(fn_clamp, 0.6 + pace / 12, 0.1, 1.5), g.Call(fn_min, 1, pace / 30));
      }
    }
  }
  g.Set(var_beamedEntity, kNoone);
}

}  // namespace

void PlayerBeam_TargetAndRelease(CGameFrame& g) {
  if (!Game_True(g.Get(var_controlsActive))) {
    g.Set(var_beamedEntity, kNoone);
    return;
  }
  if (!Exists(g, g.Get(var_beamedEntity))) {
    const CLocal hovered = Target(g);
    if (g.Test(fn_mouse_check_button_pressed, kLeftButton)) {
      g.Set(var_beamedEntity, hovered);
      if (Exists(g, hovered)) g.Call(fn_SoundPlay, sndBeamGrab, 1, g.Call(fn_random_range, 0.9, 1.1));
    }
  }
  if (!g.Test(fn_mouse_check_button, kLeftButton)) Release(g);
}

void PlayerBeam_Pull(CGameFrame& g) {
  const CLocal held = g.Get(var_beamedEntity);
  if (!Exists(g, held)) return;
  g.Set(var_cursorSprite, sprCursorHold);
  const CLocal mouseX = g.Get(var_mouse_x), mouseY = g.Get(var_mouse_y);
  const CLocal heldX = Game_GetOf(held, var_x), heldY = Game_GetOf(held, var_y);
  const CLocal distance = g.Call(fn_point_distance, mouseX, mouseY, heldX, heldY);
  const CLocal decelerate = Game_GetOf(held, var_Decelerate);
  if (Game_Greater(distance, Game_Real(kDeadZone))) {
    const double force = kPullPerPixel * Game_ToReal(distance);
    g.CallMethod(Game_GetOf(held, var_AddSpeedTowards), force, g.Call(fn_point_direction, heldX, heldY, mouseX, mouseY));
    g.CallMethod(decelerate, kPullBraking);
    const double speed = g.Real(fn_point_distance, 0, 0, Game_GetOf(held, var_xSpeed), Game_GetOf(held, var_ySpeed));
    g.CallMethod(decelerate, g.Call(fn_max, 0, speed - kFastestHeld));
  } else {
    g.CallMethod(decelerate, kDeadZoneBraking);
  }
  const double z = Game_RealOf(held, var_z);
  Game_SetOf(held, var_z, z + (kLiftHeight - z) * kLiftShare);
  Game_SetOf(held, var_zSpeed, 0);
}
