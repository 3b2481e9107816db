// objPlayer against the hazards: raised spikes and lava (but not over a
// metal plank) hurt a player that is not rising and not invincible. A hit
// makes it hop, pushes it away from the hazard, protects it for 30 steps
// and costs level time.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_EVENT(vrs_Object_objPlayer_Collision_objSpikes);
QZ_EVENT(vrs_Object_objPlayer_Collision_objLava);

namespace {

constexpr double kGroundHeight = 0.1;
constexpr double kHarmfulSpikeFrame = 4;
constexpr double kSpikeSeconds = 5;
constexpr double kLavaSeconds = 3;
constexpr double kHopSpeed = -3;
constexpr double kInvincibleSteps = 30;
constexpr double kPushBack = 2;

// Not invincible, and on the ground or falling.
bool CanBeHurt(CGameFrame& g) {
  if (Game_Greater(g.Get(var_invincibilityTimer), Game_Real(0))) return false;
  return Game_Less(g.Get(var_z), Game_Real(kGroundHeight)) && Game_GreaterEqual(g.Get(var_zSpeed), Game_Real(0));
}

// The hit by the hazard (other), costing that many seconds.
void Hit(CGameFrame& g, double seconds) {
  g.Set(var_zSpeed, kHopSpeed);
  g.Set(var_z, Game_ToReal(g.Get(var_z)) - 1);
  g.Set(var_invincibilityTimer, kInvincibleSteps);
  const CLocal away = g.Call(fn_point_direction, Game_GetOn(g.Other(), var_x), Game_GetOn(g.Other(), var_y),
                             g.Get(var_x), g.Get(var_y));
  g.Set(var_xSpeed, g.Call(fn_lengthdir_x, kPushBack, away));
  g.Set(var_ySpeed, g.Call(fn_lengthdir_y, kPushBack, away));
  g.CallMember(Game_Real(objLevel), var_TakeTimeDamage, seconds);
  g.Call(fn_SoundPlay, sndHurt, 1, g.Call(fn_random_range, 0.9, 1.1));
}

}  // namespace

void vrs_Object_objPlayer_Collision_objSpikes(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objPlayer_Collision_objSpikes", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (!CanBeHurt(g)) return;
  if (!Game_Equal(g.Call(fn_floor, Game_GetOn(g.Other(), var_image_index)), Game_Real(kHarmfulSpikeFrame))) return;
  g.Line(5);
  Hit(g, kSpikeSeconds);
}

void vrs_Object_objPlayer_Collision_objLava(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objPlayer_Collision_objLava", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (!CanBeHurt(g)) return;
  if (g.Test(fn_place_meeting, g.Get(var_x), g.Get(var_y), objMetalPlankParent)) return;
  g.Line(5);
  Hit(g, kLavaSeconds);
}
