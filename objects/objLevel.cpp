// objLevel: the level controller, one persistent instance for the whole
// game, acting only in the level room: the level build at room start, the
// wait for Space, the level timer, the three music tracks and the time
// penalties of the hazards. Its HUD is objLevel_Hud.cpp.
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RuntimeError.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_EVENT(vrs_Object_objLevel_PreCreate_0);
QZ_EVENT(vrs_Object_objLevel_Create_0);
QZ_EVENT(vrs_Object_objLevel_Other_4);
QZ_EVENT(vrs_Object_objLevel_Alarm_0);
QZ_EVENT(vrs_Object_objLevel_Step_0);
QZ_SCRIPT(vrs_Script_StartMusic_vrs_Object_objLevel_Create_0);
QZ_SCRIPT(vrs_Script_StopMusic_vrs_Object_objLevel_Create_0);
QZ_SCRIPT(vrs_Script_TakeTimeDamage_vrs_Object_objLevel_Create_0);
QZ_FUNCTION(fn_GenerateLevel, "vrs_Script_GenerateLevel");
QZ_FUNCTION(fn_ChunkifyWalls, "vrs_Script_ChunkifyWalls");
QZ_FUNCTION(fn_GenerateFloorTiles, "vrs_Script_GenerateFloorTiles");
QZ_VARIABLE(var_musMain, "musMain");
QZ_VARIABLE(var_musClock, "musClock");
QZ_VARIABLE(var_musBeat, "musBeat");
QZ_VARIABLE(var_StartMusic, "StartMusic");

namespace {

// A generator that keeps failing would hold the alarm, and the frame, for
// ever; this many failures in one alarm are reported instead.
constexpr int kMostFailedBuilds = 10000;

bool InLevelRoom() { return Game_Equal(Game_Global(var_room), Game_Real(rmLevel)); }

// Players may be absent (the timer then runs) and are steered once landed.
bool PlayerInControl(CGameFrame& g) {
  return !g.Test(fn_instance_exists, objPlayer) || Game_True(g.ObjectGet(objPlayer, var_controlsActive));
}

}  // namespace

void vrs_Object_objLevel_PreCreate_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLevel_PreCreate_0", self, other);
  Event_Inherited(g.Self(), g.Other());
}

void vrs_Object_objLevel_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLevel_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_maxTimerSeconds, Game_Global(var_maxLevelTime));
  g.Set(var_timerSeconds, 0);
  g.Set(var_started, false);
  g.Line(7);
  g.Set(var_musMain, -1);
  g.Set(var_musClock, -1);
  g.Set(var_musBeat, -1);
  g.Set(var_damageFlashTimer, 0);
  g.Line(12);
  g.Set(var_StartMusic, g.Method(vrs_Script_StartMusic_vrs_Object_objLevel_Create_0, g.Self()));
  g.Set(var_StopMusic, g.Method(vrs_Script_StopMusic_vrs_Object_objLevel_Create_0, g.Self()));
  g.Set(var_TakeTimeDamage, g.Method(vrs_Script_TakeTimeDamage_vrs_Object_objLevel_Create_0, g.Self()));
}

// The three tracks together; the clock and the beat start silent.
RValue* vrs_Script_StartMusic_vrs_Object_objLevel_Create_0(QZObjectBase* self, QZObjectBase* other, RValue* result,
                                                           int argc, RValue** args) {
  CGameFrame g("vrs_Script_StartMusic_vrs_Object_objLevel_Create_0", self, other, result, argc, args);
  g.Line(14);
  g.Set(var_musMain, g.Call(fn_audio_play_sound, musLevel, 1, false));
  g.Set(var_musClock, g.Call(fn_audio_play_sound, musClock, 1, false));
  g.Set(var_musBeat, g.Call(fn_audio_play_sound, musBeat, 1, false));
  g.Line(18);
  g.Call(fn_audio_sound_gain, g.Get(var_musMain), 1, 0);
  g.Call(fn_audio_sound_gain, g.Get(var_musClock), 0, 0);
  g.Call(fn_audio_sound_gain, g.Get(var_musBeat), 0, 0);
  return g.Return();
}

// The tracks, then every other sound.
RValue* vrs_Script_StopMusic_vrs_Object_objLevel_Create_0(QZObjectBase* self, QZObjectBase* other, RValue* result,
                                                          int argc, RValue** args) {
  CGameFrame g("vrs_Script_StopMusic_vrs_Object_objLevel_Create_0", self, other, result, argc, args);
  g.Line(24);
  for (const VariableNameRecord* track : {&var_musMain, &var_musClock, &var_musBeat}) {
    g.Call(fn_audio_stop_sound, g.Get(*track));
    g.Set(*track, -1);
  }
  g.Line(31);
  g.Call(fn_audio_stop_all);
  return g.Return();
}

// TakeTimeDamage(seconds): no lower bound; the HUD flashes for 30 steps.
RValue* vrs_Script_TakeTimeDamage_vrs_Object_objLevel_Create_0(QZObjectBase* self, QZObjectBase* other,
                                                               RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_TakeTimeDamage_vrs_Object_objLevel_Create_0", self, other, result, argc, args);
  g.Line(35);
  g.Set(var_timerSeconds, Game_ToReal(g.Get(var_timerSeconds)) - Game_ToReal(g.Arg(0)));
  g.Line(36);
  g.Set(var_damageFlashTimer, 30);
  return g.Return();
}

// Room start: the level's state reset, the floor laid, the build next step.
void vrs_Object_objLevel_Other_4(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLevel_Other_4", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (!InLevelRoom()) return;
  g.Line(5);
  g.Set(var_started, false);
  g.Set(var_timerSeconds, Game_Global(var_remainingTime));
  g.Line(8);
  g.ObjectSet(objRecipeHud, var_opened, true);
  g.Line(10);
  g.CallMethod(g.Get(var_StopMusic));
  g.Line(12);
  g.Call(fn_GenerateFloorTiles);
  g.Line(14);
  Game_SetElementOn(g.Self(), var_alarm, 0, 1);
}

// The level, generated until an attempt succeeds, then its walls merged.
void vrs_Object_objLevel_Alarm_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLevel_Alarm_0", self, other);
  g.Line(2);
  int failures = 0;
  while (!g.Test(fn_GenerateLevel)) {
    g.Line(4);
    g.Call(fn_show_debug_message, "Level generation failed");
    if (++failures == kMostFailedBuilds) RuntimeError_Show("Level generation failed %d times in one alarm", failures);
    g.Line(5);
  }
  g.Line(8);
  g.Call(fn_ChunkifyWalls);
}

void vrs_Object_objLevel_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objLevel_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  if (!InLevelRoom()) return;
  g.Line(5);
  if (Game_True(g.Get(var_started))) {
    g.Line(7);
    if (PlayerInControl(g)) {
      g.Line(9);
      g.Set(var_timerSeconds, Game_ToReal(g.Get(var_timerSeconds)) - 1.0 / 60);
      g.Line(11);
      if (!g.Test(fn_audio_is_playing, g.Get(var_musMain)) && !g.Test(fn_instance_exists, objMerekCorpse))
        g.CallMethod(g.Get(var_StartMusic));
    }
    // Each request starts a new fade from the voice's gain, step after step.
    g.Line(15);
    if (Game_Less(g.Get(var_timerSeconds), Game_Real(60))) g.Call(fn_audio_sound_gain, g.Get(var_musClock), 1, 20000);
    g.Line(17);
    if (Game_Less(g.Get(var_timerSeconds), Game_Real(30))) g.Call(fn_audio_sound_gain, g.Get(var_musBeat), 1, 20000);
  } else {
    // The player hangs above the floor until Space starts the level.
    g.Line(21);
    for (CWith with(g, objPlayer); with.Pass();) {
      g.Set(var_z, -80);
      g.Set(var_zSpeed, 0);
    }
    g.Line(25);
    if (g.Test(fn_keyboard_check_pressed, 32)) {
      g.Line(27);
      g.Call(fn_SoundPlay, sndConfirm, 0.4, g.Call(fn_random_range, 0.95, 1.05));
      g.Line(28);
      g.Set(var_started, true);
      g.Line(29);
      g.ObjectSet(objRecipeHud, var_opened, false);
    }
  }
  g.Line(34);
  Game_SetGlobal(var_remainingTime, g.Get(var_timerSeconds));
  g.Line(35);
  g.Set(var_damageFlashTimer, g.Call(fn_max, 0, Game_ToReal(g.Get(var_damageFlashTimer)) - 1));
}
