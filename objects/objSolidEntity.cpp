// objSolidEntity: the entities that block each other. Each axis moves up to
// the first solid in the way; a contact with an immovable solid bounces the
// blocked axis back at half speed, one with a movable solid hands it half
// of both speeds. Then friction, and a few pixels out of the player.
#include "scripts/Game_Code.h"
#include "scripts/Game_Movement.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objSolidEntity_PreCreate_0)
QZ_EVENT(vrs_Object_objSolidEntity_Create_0);
QZ_EVENT(vrs_Object_objSolidEntity_Step_0);
QZ_INHERITED_EVENT(vrs_Object_objSolidEntity_Step_2)
QZ_FUNCTION(fn_instance_place_list, "instance_place_list");
QZ_FUNCTION(fn_ds_list_size, "ds_list_size");

namespace {

constexpr double kBounce = -0.5;
constexpr int kMostPushOuts = 10;


// Bounced off an immovable contact (the horizontal one answered first), or
// half of each speed handed to a movable one.
void AnswerContact(CGameFrame& g, const CLocal& contact, const CLocal& horizontal) {
  if (Game_True(Game_GetOf(contact, var_immovable))) {
    const bool wasHorizontal = g.Test(fn_instance_exists, horizontal);
    const VariableNameRecord& blocked = wasHorizontal ? var_xSpeed : var_ySpeed;
    g.Set(blocked, g.GetReal(blocked) * kBounce);
    return;
  }
  const double xSpeed = g.GetReal(var_xSpeed), ySpeed = g.GetReal(var_ySpeed);
  Game_SetOf(contact, var_xSpeed, Game_RealOf(contact, var_xSpeed) + xSpeed / 2);
  Game_SetOf(contact, var_ySpeed, Game_RealOf(contact, var_ySpeed) + ySpeed / 2);
  g.Set(var_xSpeed, xSpeed / 2);
  g.Set(var_ySpeed, ySpeed / 2);
}

// Whether self at (x, y) would overlap a solid that never gives way.
bool MeetsImmovable(CGameFrame& g, double x, double y) {
  const CLocal list = g.Call(fn_ds_list_create);
  const double found = g.Real(fn_instance_place_list, x, y, objSolidEntity, list, false);
  bool meets = false;
  for (double i = 0; i < found && !meets; ++i)
    meets = Game_True(Game_GetOf(g.Call(fn_ds_list_find_value, list, i), var_immovable));
  g.Call(fn_ds_list_destroy, list);
  return meets;
}

// One pixel at a time away from the player's origin, at most ten. A pixel
// that would take self into an immovable solid is not moved: pushed there,
// self would be stuck in it on that axis.
void PushOutOfPlayer(CGameFrame& g) {
  for (int i = 0; i < kMostPushOuts; ++i) {
    const CLocal player = g.Call(fn_instance_place, g.Get(var_x), g.Get(var_y), objPlayer);
    if (!g.Test(fn_instance_exists, player)) return;
    const CLocal direction =
        g.Call(fn_point_direction, Game_GetOf(player, var_x), Game_GetOf(player, var_y), g.Get(var_x), g.Get(var_y));
    const double x = g.GetReal(var_x) + g.Real(fn_lengthdir_x, 1, direction);
    const double y = g.GetReal(var_y) + g.Real(fn_lengthdir_y, 1, direction);
    if (MeetsImmovable(g, x, y)) return;
    g.Set(var_x, x);
    g.Set(var_y, y);
  }
}

}  // namespace

void vrs_Object_objSolidEntity_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objSolidEntity_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_useDefaultMovementCode, false);
}

void vrs_Object_objSolidEntity_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objSolidEntity_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (Game_True(g.Get(var_immovable))) {
    Game_HoldAtStart(g);
    return;
  }
  g.Line(14);
  const CLocal horizontal = Game_MoveAxis(g, EGameAxis::Horizontal, objSolidEntity, true);
  CLocal contact = Game_Real(-4);
  if (g.Test(fn_instance_exists, horizontal)) contact = horizontal;
  g.Line(32);
  const CLocal vertical = Game_MoveAxis(g, EGameAxis::Vertical, objSolidEntity, true);
  if (!g.Test(fn_instance_exists, contact) && g.Test(fn_instance_exists, vertical)) contact = vertical;
  g.Line(50);
  if (g.Test(fn_instance_exists, contact)) AnswerContact(g, contact, horizontal);
  g.Line(66);
  g.CallMethod(g.Get(var_Decelerate), g.Get(var_groundFriction));
  g.Line(68);
  PushOutOfPlayer(g);
}

