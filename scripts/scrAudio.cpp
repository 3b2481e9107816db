// The script file scrAudio: a sound effect with pitch, gain and loop flag
// in one call.
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_GLOBAL_SCRIPT(vrs_GlobalScript_scrAudio);
QZ_SCRIPT(vrs_Script_SoundPlay);
QZ_FUNCTION(fn_audio_sound_pitch, "audio_sound_pitch");
QZ_VARIABLE(var_SoundPlay, "SoundPlay");

RValue* vrs_GlobalScript_scrAudio(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_GlobalScript_scrAudio", self, other, result, argc, args);
  g.Line(1);
  Game_SetGlobal(var_SoundPlay, g.Method(vrs_Script_SoundPlay, g_GlobalObject));
  return g.Return();
}

// SoundPlay(sound, priority, pitch = 1, gain = 1, loop = false) -> voice.
// The voice is not tested: every sound the game plays is in its data.
RValue* vrs_Script_SoundPlay(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_SoundPlay", self, other, result, argc, args);
  const CLocal undefined = Game_Undefined();
  CLocal pitch, gain, loop;
  pitch = g.Arg(2);
  gain = g.Arg(3);
  loop = g.Arg(4);
  g.Line(2);
  if (Game_Equal(pitch, undefined)) pitch = 1;
  if (Game_Equal(gain, undefined)) gain = 1;
  if (Game_Equal(loop, undefined)) loop = Game_Bool(false);
  g.Line(5);
  CLocal voice = g.Call(fn_audio_play_sound, g.Arg(0), g.Arg(1), loop);
  g.Call(fn_audio_sound_pitch, voice, pitch);
  g.Call(fn_audio_sound_gain, voice, gain, 0);
  return g.Return(voice);
}
