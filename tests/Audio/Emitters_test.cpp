// Emitters (slots, their voices, gain, pitch and falloff), the listener,
// listener masks and the master gain.
#include "tests/Audio/FrontEndTest.h"

#include "Files/Sound/Audio_Emitter.h"

namespace {
using EmittersTest = FrontEndTest;

TEST_F(EmittersTest, ACreateTakesTheLowestFreeSlotAndTheTableGrowsByEight) {
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Call("audio_emitter_create"), i);
  EXPECT_EQ(g_AudioEmitters.Length(), 8);
  Call("audio_emitter_free", {R(1)});
  EXPECT_EQ(Call("audio_emitter_exists", {R(1)}), 0);
  EXPECT_EQ(Call("audio_emitter_create"), 1) << "slot 1 again";
  EXPECT_EQ(Call("audio_emitter_create"), 8) << "the ninth";
  EXPECT_EQ(g_AudioEmitters.Length(), 16);
  EXPECT_EQ(Call("audio_emitter_exists", {R(8)}), 1);
  EXPECT_EQ(Call("audio_emitter_exists", {R(12)}), 0);
  EXPECT_EQ(Call("audio_emitter_get_gain", {R(12)}), 0) << "nothing in slot 12";
  EXPECT_EQ(Call("audio_emitter_get_pitch", {R(-1)}), 1);
  EXPECT_EQ(Audio_CountEmitters(), 9);
}

TEST_F(EmittersTest, AReusedSlotStartsFromTheDefaults) {
  const double e = Call("audio_emitter_create");
  Call("audio_emitter_position", {R(e), R(1), R(2), R(3)});
  Call("audio_emitter_velocity", {R(e), R(4), R(5), R(6)});
  Call("audio_emitter_gain", {R(e), R(0.5)});
  Call("audio_emitter_gain", {R(e), R(-1)});  // refused
  Call("audio_emitter_pitch", {R(e), R(2)});
  const char* kGetters[] = {"audio_emitter_get_x",  "audio_emitter_get_y",  "audio_emitter_get_z",
                            "audio_emitter_get_vx", "audio_emitter_get_vy", "audio_emitter_get_vz"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Call(kGetters[i], {R(e)}), i + 1) << kGetters[i];
  EXPECT_EQ(Call("audio_emitter_get_gain", {R(e)}), 0.5);
  EXPECT_EQ(Call("audio_emitter_get_pitch", {R(e)}), 2);
  Call("audio_emitter_free", {R(e)});
  ASSERT_EQ(Call("audio_emitter_create"), e);
  for (const char* getter : kGetters) EXPECT_EQ(Call(getter, {R(e)}), 0) << getter;
  EXPECT_EQ(Call("audio_emitter_get_gain", {R(e)}), 1);
}

// A voice on an emitter takes its place, falloff and mask, sounds at the
// sound's gain times the emitter's, follows the emitter each tick, and is
// let go once it ends.
TEST_F(EmittersTest, AVoiceOnAnEmitterFollowsIt) {
  ASSERT_TRUE(LoadWaves(1, 4410));
  const double e = Call("audio_emitter_create");
  Call("audio_emitter_position", {R(e), R(5), R(0), R(0)});
  Call("audio_emitter_gain", {R(e), R(0.5)});
  Call("audio_emitter_falloff", {R(e), R(10), R(200), R(2)});
  Call("audio_emitter_set_listener_mask", {R(e), R(3)});
  EXPECT_EQ(Call("audio_play_sound_on", {R(e + 1), R(0), R(0), R(1)}), -1) << "an inactive emitter";
  const double voice = Call("audio_play_sound_on", {R(e), R(0), R(0), R(1)});
  ASSERT_GE(voice, 400001);
  const ALsource* s = Source(Audio_GetSourceId(0));
  EXPECT_EQ(s->position[0], 5.0f);
  EXPECT_EQ(s->referenceDistance, 10.0f);
  EXPECT_EQ(s->maxDistance, 200.0f);
  EXPECT_EQ(s->rolloffFactor, 2.0f);
  EXPECT_FLOAT_EQ(s->gain, 0.5f);
  EXPECT_EQ(Call("audio_sound_get_listener_mask", {R(voice)}), 3);
  Call("audio_emitter_position", {R(e), R(-7), R(1), R(0)});
  Tick();
  EXPECT_EQ(s->position[0], -7.0f);
  EXPECT_EQ(s->position[1], 1.0f);
  Mix(9600);  // past the sound's end
  Tick();
  EXPECT_EQ(Audio_GetEmitter(int32_t(e))->voices.Get(0), nullptr);
  EXPECT_EQ(g_AudioVoices.Get(0)->emitter, nullptr);
}

TEST_F(EmittersTest, FreeingAnEmitterStopsItsVoices) {
  ASSERT_TRUE(LoadWaves(1));
  const double e = Call("audio_emitter_create");
  const double voice = Call("audio_play_sound_on", {R(e), R(0), R(1), R(1)});
  Call("audio_emitter_free", {R(e)});
  EXPECT_EQ(Call("audio_is_playing", {R(voice)}), 0);
  Tick();
  Tick();
  EXPECT_EQ(State(Audio_GetSourceId(0)), AL_STOPPED);
}

TEST_F(EmittersTest, TheListenerAndItsMasks) {
  Call("audio_listener_position", {R(1), R(2), R(3)});
  Call("audio_listener_set_velocity", {R(0), R(4), R(5), R(6)});
  Call("audio_listener_orientation", {R(1), R(0), R(0), R(0), R(0), R(1)});
  const int32_t data = int32_t(Call("audio_listener_get_data", {R(0)}));
  const CDS_Map* map = DSMap_Get(data);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Size(), 12);
  EXPECT_EQ(Call("audio_listener_get_data", {R(1)}), -1);
  EXPECT_EQ(Call("audio_get_listener_count"), 1);
  // Registered without arguments, the info reads its listener only when passed one.
  EXPECT_EQ(Call("audio_get_listener_info"), -1);
  const int32_t info = int32_t(Call("audio_get_listener_info", {R(0)}));
  ASSERT_NE(DSMap_Get(info), nullptr);
  EXPECT_EQ(Call("audio_get_listener_info", {R(1)}), -1);
  EXPECT_EQ(Call("audio_get_listener_mask"), 1);
  Call("audio_set_listener_mask", {R(6)});
  EXPECT_EQ(Call("audio_get_listener_mask"), 6);
  EXPECT_EQ(Call("audio_emitter_get_listener_mask", {R(Call("audio_emitter_create"))}), 6);
  Call("audio_master_gain", {R(0.25)});
  EXPECT_EQ(Call("audio_get_master_gain", {R(0)}), 0.25);
  Call("audio_set_master_gain", {R(0), R(-2)});
  EXPECT_EQ(Call("audio_get_master_gain", {R(0)}), 0);
  EXPECT_EQ(m_context->listenerGain, 0.0f);
}

TEST_F(EmittersTest, TheFalloffModelGoesToPositionalVoices) {
  ASSERT_TRUE(LoadWaves(1));
  Call("audio_falloff_set_model", {R(3)});
  Call("audio_play_sound_at", {R(0), R(1), R(0), R(0), R(1), R(50), R(1), R(0), R(1)});
  EXPECT_EQ(Source(Audio_GetSourceId(0))->distanceModel, Audio_GetFalloffModel());
  EXPECT_NE(Audio_GetFalloffModel(), 0);
  Call("audio_play_sound", {R(0), R(1), R(0)});
  EXPECT_EQ(Source(Audio_GetSourceId(1))->relative, 1) << "a plain play sits on the listener";
}
}  // namespace
