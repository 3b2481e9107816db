// objTractorBeam: the player's beam as seen and heard. It decides nothing:
// the player's end step tells it where it runs and whether it is on. On, it
// draws the beam stretched from the arm to the held entity with the source
// on top, both animated by the clock; for its whole life one looping sound
// glides towards full gain while on and silence while off.
#include <cmath>

#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objTractorBeam_PreCreate_0)
QZ_EVENT(vrs_Object_objTractorBeam_Create_0);
QZ_EVENT(vrs_Object_objTractorBeam_Step_0);
QZ_INHERITED_EVENT(vrs_Object_objTractorBeam_Step_2)
QZ_EVENT(vrs_Object_objTractorBeam_Draw_0);
QZ_EVENT(vrs_Object_objTractorBeam_Draw_73);
QZ_EVENT(vrs_Object_objTractorBeam_CleanUp_0);
QZ_VARIABLE(var_beamingSound, "beamingSound");

namespace {

constexpr double kFadeMs = 500;
constexpr double kFramesPerSecond = 20;
constexpr double kWhite = 16777215;

// The loop, started silent.
CLocal StartLoop(CGameFrame& g) { return g.Call(fn_SoundPlay, sndBeamLoop, 1, 1, 0, true); }

// The sprite's frame by the clock: 20 a second, whatever the beam does.
double ClockFrame(CGameFrame& g, int32_t sprite) {
  const double phase = Game_ToReal(g.Get(var_current_time)) / 1000 * kFramesPerSecond;
  return std::trunc(std::fmod(phase, g.Real(fn_sprite_get_number, sprite)));
}

// The sprite at the start point, turned towards the end point and
// stretched along its length by xscale.
void DrawFromStart(CGameFrame& g, int32_t sprite, double xscale) {
  const CLocal direction =
      g.Call(fn_point_direction, g.Get(var_startX), g.Get(var_startY), g.Get(var_endX), g.Get(var_endY));
  g.Call(fn_draw_sprite_ext, sprite, ClockFrame(g, sprite), g.Get(var_startX), g.Get(var_startY), xscale, 1,
         direction, kWhite, 1);
}

}  // namespace

void vrs_Object_objTractorBeam_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objTractorBeam_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_beaming, false);
  g.Set(var_startX, g.Get(var_x));
  g.Set(var_startY, g.Get(var_y));
  g.Set(var_endX, g.Get(var_x));
  g.Set(var_endY, g.Get(var_y));
  g.Line(9);
  g.Set(var_beamingSound, StartLoop(g));
}

void vrs_Object_objTractorBeam_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objTractorBeam_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (!g.Test(fn_audio_is_playing, g.Get(var_beamingSound))) g.Set(var_beamingSound, StartLoop(g));
  g.Line(6);
  g.Call(fn_audio_sound_gain, g.Get(var_beamingSound), Game_True(g.Get(var_beaming)) ? 1 : 0, kFadeMs);
}

void vrs_Object_objTractorBeam_Draw_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objTractorBeam_Draw_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (!Game_True(g.Get(var_beaming))) return;
  g.Line(5);
  const double length =
      g.Real(fn_point_distance, g.Get(var_startX), g.Get(var_startY), g.Get(var_endX), g.Get(var_endY));
  g.Line(8);
  DrawFromStart(g, sprTractorBeam, length / g.Real(fn_sprite_get_width, sprTractorBeam));
}

void vrs_Object_objTractorBeam_Draw_73(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objTractorBeam_Draw_73", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (!Game_True(g.Get(var_beaming))) return;
  g.Line(5);
  DrawFromStart(g, sprBeamSource, 1);
}

void vrs_Object_objTractorBeam_CleanUp_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objTractorBeam_CleanUp_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (g.Test(fn_audio_is_playing, g.Get(var_beamingSound))) g.Call(fn_audio_stop_sound, g.Get(var_beamingSound));
}
