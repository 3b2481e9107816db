// objLaserTrapParent: a wall-mounted laser whose beam runs from its origin
// along laserDirection to the first entity in the way. Each step a scan
// 16 pixels longer than the last looks along the beam; the first blocker
// fixes laserLength and restarts the scan, so the beam follows a blocker
// that comes nearer at once and one that goes away when the scan reaches
// it. A player in the beam is thrown and loses time (then stops it like
// any entity); the nearest ingredient is cooked once the beam is
// measured; ingredients never stop it. The children set the direction.
#include <cmath>

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objLaserTrapParent_PreCreate_0)
QZ_EVENT(vrs_Object_objLaserTrapParent_Create_0);
QZ_EVENT(vrs_Object_objLaserTrapParent_Step_0);
QZ_EVENT(vrs_Object_objLaserTrapParent_Draw_0);
QZ_EVENT(vrs_Object_objLaserTrapParent_CleanUp_0);
QZ_FUNCTION(fn_ds_list_clear, "ds_list_clear");
QZ_FUNCTION(fn_collision_line_list, "collision_line_list");
QZ_VARIABLE(var_laserLength, "laserLength");
QZ_VARIABLE(var_collisionList, "collisionList");
QZ_VARIABLE(var_checkLength, "checkLength");

namespace {

constexpr double kScanGrowth = 16;
constexpr double kFullBeam = 400;
constexpr double kAxisTolerance = 30;
constexpr double kCookingLength = 7;
constexpr double kHopSpeed = -3;
constexpr double kInvincibleSteps = 30;
constexpr double kMoving = 0.01;
constexpr double kPushBack = 2;
constexpr double kTimeDamage = 3;
constexpr double kBeamFramesPerSecond = 20;
constexpr double kWhite = 16777215;


// Away from where the player steers, else against its motion, else square
// to the beam (counter-clockwise); trap is the beam's owner.
CLocal KnockBackDirection(CGameFrame& g, QZObjectBase* trap) {
  const CLocal controller = g.Get(var_controller);
  const CLocal steerX = g.CallMember(controller, var_GetMoveAxisHor);
  const CLocal steerY = g.CallMember(controller, var_GetMoveAxisVer);
  if (Game_Greater(g.Call(fn_point_distance, 0, 0, steerX, steerY), Game_Real(kMoving)))
    return Game_Real(g.Real(fn_point_direction, 0, 0, steerX, steerY) + 180);
  const CLocal xSpeed = g.Get(var_xSpeed), ySpeed = g.Get(var_ySpeed);
  if (Game_Greater(g.Call(fn_point_distance, 0, 0, xSpeed, ySpeed), Game_Real(kMoving)))
    return Game_Real(g.Real(fn_point_direction, 0, 0, xSpeed, ySpeed) + 180);
  return Game_Real(Game_ToReal(Game_GetOn(trap, var_laserDirection)) + 90);
}

// Every player that is not invincible hops, is thrown and loses time.
void HurtPlayers(CGameFrame& g) {
  QZObjectBase* trap = g.Self();
  for (CWith with(g, objPlayer); with.Pass();) {
    if (Game_Greater(g.Get(var_invincibilityTimer), Game_Real(0))) continue;
    g.Line(20);
    g.Set(var_zSpeed, kHopSpeed);
    g.Set(var_z, g.GetReal(var_z) - 1);
    g.Set(var_invincibilityTimer, kInvincibleSteps);
    const CLocal direction = KnockBackDirection(g, trap);
    g.Set(var_xSpeed, g.Call(fn_lengthdir_x, kPushBack, direction));
    g.Set(var_ySpeed, g.Call(fn_lengthdir_y, kPushBack, direction));
    g.CallMember(Game_Real(objLevel), var_TakeTimeDamage, kTimeDamage);
    g.Call(fn_SoundPlay, sndHurt, 1, g.Call(fn_random_range, 0.9, 1.1));
  }
}

// The beam's length up to the blocker's facing edge, when the beam lies
// near an axis; false at a slant, where nothing stops it.
bool MeasureTo(CGameFrame& g, const CLocal& hit) {
  struct CAxis {
    double angle;
    const VariableNameRecord* edge;
    const VariableNameRecord* origin;
    double extra;
  };
  static const CAxis axes[] = {{0, &var_bbox_left, &var_x, 1},
                               {180, &var_bbox_right, &var_x, 1},
                               {90, &var_bbox_bottom, &var_y, 0},
                               {270, &var_bbox_top, &var_y, 0}};
  for (const CAxis& axis : axes) {
    const CLocal off = g.Call(fn_abs, g.Call(fn_angle_difference, g.Get(var_laserDirection), axis.angle));
    if (!Game_Less(off, Game_Real(kAxisTolerance))) continue;
    const double gap = Game_ToReal(Game_GetOf(hit, *axis.edge)) - g.GetReal(*axis.origin);
    g.Set(var_laserLength, g.Real(fn_abs, gap) + axis.extra);
    return true;
  }
  return false;
}

}  // namespace

void vrs_Object_objLaserTrapParent_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLaserTrapParent_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_laserDirection, 0);
  g.Set(var_laserLength, 0);
  g.Set(var_collisionList, g.Call(fn_ds_list_create));
  g.Set(var_checkLength, 0);
}

void vrs_Object_objLaserTrapParent_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLaserTrapParent_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_checkLength, g.GetReal(var_checkLength) + kScanGrowth);
  if (Game_Greater(g.Get(var_checkLength), Game_Real(kFullBeam))) {
    g.Set(var_checkLength, kScanGrowth);
    // A whole sweep met nothing: the full beam, also when an earlier
    // blocker had shortened it and has gone since.
    g.Set(var_laserLength, kFullBeam);
  }
  g.Line(10);
  const CLocal direction = g.Get(var_laserDirection), length = g.Get(var_checkLength);
  const double endX = g.GetReal(var_x) + g.Real(fn_lengthdir_x, length, direction);
  const double endY = g.GetReal(var_y) + g.Real(fn_lengthdir_y, length, direction);
  const CLocal list = g.Get(var_collisionList);
  g.Call(fn_ds_list_clear, list);
  const double hits =
      g.Real(fn_collision_line_list, g.Get(var_x), g.Get(var_y), endX, endY, objEntity, false, true, list, true);
  g.Line(15);
  for (double i = 0; i < hits; ++i) {
    const CLocal hit = g.Call(fn_ds_list_find_value, list, i);
    const CLocal object = Game_GetOf(hit, var_object_index);
    if (Game_Equal(object, Game_Real(objPlayer))) HurtPlayers(g);
    g.Line(40);
    if (g.Test(fn_object_is_ancestor, object, objIngredientParent)) {
      if (Game_GreaterEqual(g.Get(var_laserLength), Game_Real(kCookingLength)) && i == 0) g.CallMember(hit, var_Cook);
      continue;
    }
    g.Line(47);
    if (MeasureTo(g, hit)) {
      g.Set(var_checkLength, 0);
      return;
    }
  }
}

// The body, then the beam: one picture stretched to laserLength and turned
// to laserDirection, its frame by the clock, 20 a second.
void vrs_Object_objLaserTrapParent_Draw_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLaserTrapParent_Draw_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Call(fn_draw_self);
  g.Line(5);
  const double phase = g.GetReal(var_current_time) / 1000 * kBeamFramesPerSecond;
  const double frame = std::fmod(phase, g.Real(fn_sprite_get_number, sprLaserBeam));
  const double scale = g.GetReal(var_laserLength) / g.Real(fn_sprite_get_width, sprLaserBeam);
  g.Line(8);
  g.Call(fn_draw_sprite_ext, sprLaserBeam, std::trunc(frame), g.Call(fn_round, g.Get(var_x)),
         g.Call(fn_round, g.Get(var_y)), scale, 1, g.Get(var_laserDirection), kWhite, 1);
}

void vrs_Object_objLaserTrapParent_CleanUp_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLaserTrapParent_CleanUp_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Call(fn_ds_list_destroy, g.Get(var_collisionList));
}
