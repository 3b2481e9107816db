// objPlayer: the hero. An entity that moves itself (the base's movement is
// off), reads the keys through a Controller, holds one tractor beam for its
// whole life and changes its body in five stages as the level's time runs
// out. This file holds its creation; the step, end step, beam, ingredients
// and drawing have files of their own.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objPlayer_PreCreate_0)
QZ_EVENT(vrs_Object_objPlayer_Create_0);
QZ_FUNCTION(fn_instance_create_layer, "instance_create_layer");

namespace {

constexpr int kPlacementStep = 16;  // the shift is a whole number of cells
constexpr int kMostPlacementSteps = 20;
constexpr double kShadowRadius = 6;

}  // namespace

void vrs_Object_objPlayer_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objPlayer_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_x, Game_ToReal(g.Get(var_x)) + kPlacementStep * g.Real(fn_irandom, kMostPlacementSteps));
  g.Line(5);
  g.Set(var_useDefaultMovementCode, false);
  g.Set(var_controller, g.New(Game_Global(var_Controller)));
  g.Set(var_footstepPhase, 1);
  g.Line(9);
  g.Set(var_beam, g.Call(fn_instance_create_layer, g.Get(var_x), g.Get(var_y), g.Get(var_layer), objTractorBeam));
  g.Set(var_beamedEntity, -4);
  g.Line(12);
  g.Set(var_armSprite, sprPlayerArm0);
  g.Set(var_armX, g.Get(var_x));
  g.Set(var_armY, g.Get(var_y));
  g.Set(var_armDir, 0);
  g.Line(17);
  g.Set(var_controlsActive, false);
  g.Set(var_invincibilityTimer, 0);
  g.Line(20);
  g.Set(var_idleSprites,
        g.Array(sprPlayerIdle0, sprPlayerIdle1, sprPlayerIdle2, sprPlayerIdle3, sprPlayerIdle4));
  g.Set(var_walkSprites,
        g.Array(sprPlayerWalk0, sprPlayerWalk1, sprPlayerWalk2, sprPlayerWalk3, sprPlayerWalk4));
  g.Set(var_armSprites, g.Array(sprPlayerArm0, sprPlayerArm1, sprPlayerArm2, sprPlayerArm3, sprPlayerArm4));
  g.Line(24);
  Game_SetOf(g.Get(var_shadow), var_radius, kShadowRadius);
  g.Set(var_cursorSprite, sprCursor);
}
