/*
 * Tries self's whole speed first and creeps by single pixels only when that destination is taken.
 * Game_MoveAgainst runs Game_MoveAxis once per axis; the helpers read self's x and y afresh, so
 * each step starts where the last one ended.
 */
#include "scripts/Game_Movement.h"
#include "scripts/Game_Names.h"

namespace {

// A creep longer than this waits for the next step.
constexpr int kMostUnitSteps = 10;

// Self's position moved by d along the axis.
struct CMovedBy {
  double x, y;
};
CMovedBy MovedBy(CGameFrame& g, EGameAxis axis, double d) {
  const double x = Game_ToReal(g.Get(var_x)), y = Game_ToReal(g.Get(var_y));
  return axis == EGameAxis::Horizontal ? CMovedBy{x + d, y} : CMovedBy{x, y + d};
}

void MoveBy(CGameFrame& g, EGameAxis axis, double d) {
  const VariableNameRecord& position = axis == EGameAxis::Horizontal ? var_x : var_y;
  g.Set(position, Game_ToReal(g.Get(position)) + d);
}

}  // namespace

CLocal Game_MoveAxis(CGameFrame& g, EGameAxis axis, int32_t obstacle, bool findContact) {
  const CLocal speed = g.Get(axis == EGameAxis::Horizontal ? var_xSpeed : var_ySpeed);
  // The answer for a zero speed has the same kind as the test's: -4 is noone.
  CLocal met = findContact ? Game_Real(-4) : Game_Bool(false);
  if (Game_Equal(speed, Game_Real(0))) return met;
  const CMovedBy to = MovedBy(g, axis, Game_ToReal(speed));
  met = g.Call(findContact ? fn_instance_place : fn_place_meeting, to.x, to.y, obstacle);
  const bool blocked = findContact ? g.Test(fn_instance_exists, met) : Game_True(met);
  if (!blocked) {
    MoveBy(g, axis, Game_ToReal(speed));
    return met;
  }
  // With a speed of 3.5 and two free pixels ahead, unit is 1: two moves succeed and the third test
  // ends the creep.
  const double unit = g.Real(fn_sign, speed);
  for (int i = 0; i < kMostUnitSteps; ++i) {
    const CMovedBy next = MovedBy(g, axis, unit);
    if (g.Test(fn_place_meeting, next.x, next.y, obstacle)) break;
    MoveBy(g, axis, unit);
  }
  // Still the whole-speed test's answer, whatever the creep did.
  return met;
}

void Game_MoveAgainst(CGameFrame& g, int32_t obstacle) {
  // Separate axes let self slide along an obstacle that blocks only one of them.
  Game_MoveAxis(g, EGameAxis::Horizontal, obstacle, false);
  Game_MoveAxis(g, EGameAxis::Vertical, obstacle, false);
}

void Game_HoldAtStart(CGameFrame& g) {
  g.Set(var_x, g.Get(var_xstart));
  g.Set(var_y, g.Get(var_ystart));
  for (const VariableNameRecord* v : {&var_z, &var_xSpeed, &var_ySpeed, &var_zSpeed}) g.Set(*v, 0);
}
