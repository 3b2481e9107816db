// Emitters (slots, their voices, gain, pitch and falloff), the listener,
// listener masks and the master gain.
#include "tests/Audio/FrontEndTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "Files/Sound/Audio_Emitter.h"

namespace {
using EmittersTest = FrontEndTest;

// Exercises emitters and the listener through the builtins, then looks at the mixer's sources and
// context to see what arrived there. An emitter is a slot in a growing table; a voice played on it
// copies its settings to a source and stays linked to it until the sound ends or the emitter is
// freed. Changes thus travel from builtin to emitter record to source, some at once and some
// checked after a Tick. Listener masks, the master gain and the falloff model are kept by the
// front end, and the last two are handed to the mixer's context too.
TEST_F(EmittersTest, ACreateTakesTheLowestFreeSlotAndTheTableGrowsByEight) {
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Call("audio_emitter_create"), i);
  EXPECT_EQ(g_AudioEmitters.Length(), 8);
  Call("audio_emitter_free", {R(1)});
  EXPECT_EQ(Call("audio_emitter_exists", {R(1)}), 0);
  EXPECT_EQ(Call("audio_emitter_create"), 1) << "slot 1 again";
  EXPECT_EQ(Call("audio_emitter_create"), 8) << "the ninth";
  EXPECT_EQ(g_AudioEmitters.Length(), 16);
  EXPECT_EQ(Call("audio_emitter_exists", {R(8)}), 1);
  // The table has 16 slots by now, but 12 was never filled: being inside the table is not enough
  // to exist.
  EXPECT_EQ(Call("audio_emitter_exists", {R(12)}), 0);
  EXPECT_EQ(Call("audio_emitter_get_gain", {R(12)}), 0) << "nothing in slot 12";
  // Without an emitter the getters still answer, and differently: the gain is 0 and the pitch 1.
  EXPECT_EQ(Call("audio_emitter_get_pitch", {R(-1)}), 1);
  // Filled slots are counted (0 to 8), not the table's length of 16.
  EXPECT_EQ(Audio_CountEmitters(), 9);
}

TEST_F(EmittersTest, AReusedSlotStartsFromTheDefaults) {
  const double e = Call("audio_emitter_create");
  // Six different values, 1 to 6, so that a getter reading a neighbour's field would be caught by
  // the i + 1 below.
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
  // Asserted because the checks after it mean something only if the freed slot itself came back.
  ASSERT_EQ(Call("audio_emitter_create"), e);
  for (const char* getter : kGetters) EXPECT_EQ(Call(getter, {R(e)}), 0) << getter;
  EXPECT_EQ(Call("audio_emitter_get_gain", {R(e)}), 1);
}

// A voice on an emitter takes its place, falloff and mask, sounds at the
// sound's gain times the emitter's, follows the emitter each tick, and is
// let go once it ends.
TEST_F(EmittersTest, AVoiceOnAnEmitterFollowsIt) {
  // 4410 samples at 44100 Hz last a tenth of a second, short enough for the mix further down to
  // run to the end.
  ASSERT_TRUE(LoadWaves(1, 4410));
  const double e = Call("audio_emitter_create");
  Call("audio_emitter_position", {R(e), R(5), R(0), R(0)});
  Call("audio_emitter_gain", {R(e), R(0.5)});
  Call("audio_emitter_falloff", {R(e), R(10), R(200), R(2)});
  Call("audio_emitter_set_listener_mask", {R(e), R(3)});
  // The slot after e was never created, so the play is refused with -1 and takes no source; the
  // next voice is still found on source 0.
  EXPECT_EQ(Call("audio_play_sound_on", {R(e + 1), R(0), R(0), R(1)}), -1) << "an inactive emitter";
  const double voice = Call("audio_play_sound_on", {R(e), R(0), R(0), R(1)});
  ASSERT_GE(voice, 400001);
  const ALsource* s = Source(Audio_GetSourceId(0));
  EXPECT_EQ(s->position[0], 5.0f);
  EXPECT_EQ(s->referenceDistance, 10.0f);
  EXPECT_EQ(s->maxDistance, 200.0f);
  EXPECT_EQ(s->rolloffFactor, 2.0f);
  // The sound's own gain is untouched at 1, so 1 * 0.5 = 0.5.
  EXPECT_FLOAT_EQ(s->gain, 0.5f);
  EXPECT_EQ(Call("audio_sound_get_listener_mask", {R(voice)}), 3);
  Call("audio_emitter_position", {R(e), R(-7), R(1), R(0)});
  Tick();
  EXPECT_EQ(s->position[0], -7.0f);
  EXPECT_EQ(s->position[1], 1.0f);
  Mix(9600);  // past the sound's end
  // Mixing brings the source to its end, and the tick then notices it and undoes the link on both
  // sides. The emitter's list and the voice's pointer have to be cleared together, or one would go
  // on naming a partner that has moved on.
  Tick();
  EXPECT_EQ(Audio_GetEmitter(int32_t(e))->voices.Get(0), nullptr);
  EXPECT_EQ(g_AudioVoices.Get(0)->emitter, nullptr);
}

TEST_F(EmittersTest, FreeingAnEmitterStopsItsVoices) {
  ASSERT_TRUE(LoadWaves(1));
  const double e = Call("audio_emitter_create");
  const double voice = Call("audio_play_sound_on", {R(e), R(0), R(1), R(1)});
  Call("audio_emitter_free", {R(e)});
  // To the script the voice has stopped as soon as its emitter is freed, before any tick. The
  // mixer's source is looked at two ticks later.
  EXPECT_EQ(Call("audio_is_playing", {R(voice)}), 0);
  Tick();
  Tick();
  EXPECT_EQ(State(Audio_GetSourceId(0)), AL_STOPPED);
}

// A map's entries as texts ("default") or numbers, in the order listed.
std::vector<std::string> Entries(int32_t id, std::initializer_list<const char*> keys) {
  std::vector<std::string> out;
  const CDS_Map* map = DSMap_Get(id);
  // An unknown map gives an empty list, so the comparison fails with a readable difference instead
  // of a crash.
  if (!map) return out;
  for (const char* key : keys) {
    RValue k = RValue_MakeUnset();
    RValue_CreateString(&k, key);
    const DSMapElement* e = map->Find(&k);
    // The key is needed for the search alone. The element found belongs to the map, so it stays
    // valid after the key is released.
    RValue_Release(&k);
    if (!e) {
      // A missing key gets an entry of its own, which keeps the list in step with the keys and
      // names the absent one.
      out.push_back(std::string(key) + " missing");
    } else if (RValue_Kind(&e->value) == RVK_STRING) {
      out.push_back(std::string(key) + "=" + RValue_GetCString(&e->value));
    } else {
      out.push_back(std::string(key) + "=" + std::to_string(e->value.real));
    }
  }
  return out;
}

TEST_F(EmittersTest, TheListenerAndItsMasks) {
  Call("audio_listener_position", {R(1), R(2), R(3)});
  Call("audio_listener_set_velocity", {R(0), R(4), R(5), R(6)});
  Call("audio_listener_orientation", {R(1), R(0), R(0), R(0), R(0), R(1)});
  // The builtin returns the id of a map it made; the twelve entries checked by name together with
  // the size of 12 rule out extra ones.
  const int32_t data = int32_t(Call("audio_listener_get_data", {R(0)}));
  const CDS_Map* map = DSMap_Get(data);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Size(), 12);
  EXPECT_EQ(Entries(data, {"x", "y", "z", "vx", "vy", "vz", "lookat_x", "lookat_y", "lookat_z", "up_x", "up_y", "up_z"}),
            (std::vector<std::string>{"x=1.000000", "y=2.000000", "z=3.000000", "vx=4.000000", "vy=5.000000",
                                      "vz=6.000000", "lookat_x=1.000000", "lookat_y=0.000000", "lookat_z=0.000000",
                                      "up_x=0.000000", "up_y=0.000000", "up_z=1.000000"}));
  // There is one listener, index 0, so index 1 is answered with -1.
  EXPECT_EQ(Call("audio_listener_get_data", {R(1)}), -1);
  EXPECT_EQ(Call("audio_get_listener_count"), 1);
  // Registered without arguments, the info reads its listener only when passed one.
  EXPECT_EQ(Call("audio_get_listener_info"), -1);
  const int32_t info = int32_t(Call("audio_get_listener_info", {R(0)}));
  EXPECT_EQ(Entries(info, {"name", "mask", "index"}),
            (std::vector<std::string>{"name=default", "mask=1.000000", "index=0.000000"}));
  EXPECT_EQ(Call("audio_get_listener_info", {R(1)}), -1);
  EXPECT_EQ(Call("audio_get_listener_mask"), 1);
  Call("audio_set_listener_mask", {R(6)});
  EXPECT_EQ(Call("audio_get_listener_mask"), 6);
  // A new emitter takes the listener mask in force when it is created: 6 here, not the 1 from the
  // start.
  EXPECT_EQ(Call("audio_emitter_get_listener_mask", {R(Call("audio_emitter_create"))}), 6);
  Call("audio_master_gain", {R(0.25)});
  EXPECT_EQ(Call("audio_get_master_gain", {R(0)}), 0.25);
  EXPECT_EQ(m_context->listenerGain, 0.25f);
  Call("audio_set_master_gain", {R(0), R(-2)});
  // A negative gain is stored as 0, not refused as an emitter's negative gain is.
  EXPECT_EQ(Call("audio_get_master_gain", {R(0)}), 0);
  EXPECT_EQ(m_context->listenerGain, 0.0f);
  // A gain that is no number is taken as 0 too: the record and the mixer,
  // which refuses it, stay in agreement.
  Call("audio_master_gain", {R(0.5)});
  // The gain was first raised to 0.5, so the 0 read below cannot be left over from the -2 before
  // it. NaN needs its own care, as a test for "less than 0" is false for it.
  Call("audio_set_master_gain", {R(0), R(std::nan(""))});
  EXPECT_EQ(Call("audio_get_master_gain", {R(0)}), 0);
  EXPECT_EQ(m_context->listenerGain, 0.0f);
}

// A voice on an emitter sounds at the emitter's pitch times its sound's,
// and follows a later emitter pitch at once.
TEST_F(EmittersTest, AnEmittersPitchMultipliesItsSoundsPitch) {
  ASSERT_TRUE(LoadWaves(1));
  Call("audio_sound_pitch", {R(0), R(1.5)});
  const double e = Call("audio_emitter_create");
  Call("audio_play_sound_on", {R(e), R(0), R(1), R(1)});
  const ALsource* s = Source(Audio_GetSourceId(0));
  EXPECT_FLOAT_EQ(s->pitch, 1.5f);
  Call("audio_emitter_pitch", {R(e), R(2)});
  // 1.5 * 2 = 3, and no Tick lies between the call and the check, so the builtin itself must reach
  // the playing source.
  EXPECT_FLOAT_EQ(s->pitch, 3.0f);
  Call("audio_emitter_pitch", {R(e), R(-1)});  // refused
  EXPECT_FLOAT_EQ(s->pitch, 3.0f);
  EXPECT_EQ(Call("audio_emitter_get_pitch", {R(e)}), 2);
}

// Each script model is its mixer distance model on the positional voices;
// a model the module does not know is kept, logged, and gives them -1.
TEST_F(EmittersTest, TheFalloffModelGoesToPositionalVoices) {
  ASSERT_TRUE(LoadWaves(1));
  // The source a voice plays on.
  const auto sourceOf = [this](double voice) {
    const CAudioVoice* v = Audio_FindVoice(int32_t(voice));
    return v ? Source(Audio_GetSourceId(v->sourceIndex)) : nullptr;
  };
  const auto playAt = [this] { return Call("audio_play_sound_at", {R(0), R(1), R(0), R(0), R(1), R(50), R(1), R(0), R(1)}); };
  // The index is the script's model and the value the mixer's, so model 3 must arrive as 0xD003.
  const int32_t kMixerModels[] = {0, 0xD001, 0xD002, 0xD003, 0xD004, 0xD005, 0xD006};
  for (int32_t model = 0; model < 7; ++model) {
    Call("audio_falloff_set_model", {R(model)});
    EXPECT_EQ(m_context->distanceModel, kMixerModels[model]) << model;
    // A new voice is played for every model, since what is checked is the model a source receives
    // when its play begins.
    const ALsource* s = sourceOf(playAt());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->distanceModel, kMixerModels[model]) << model;
  }
  debug.text.clear();
  Call("audio_falloff_set_model", {R(9)});
  EXPECT_EQ(debug.Text(), "Attempting to set audio falloff to unknown model\n");
  EXPECT_EQ(m_context->distanceModel, 0xD006) << "the mixer keeps its model";
  debug.text.clear();
  // The refusal above left 9 as the script's model, so this play logs a message of its own,
  // different from the one at the setting.
  const ALsource* unknown = sourceOf(playAt());
  EXPECT_EQ(debug.Text(), "Audio falloff is an unknown model\n");
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->distanceModel, -1);
  const ALsource* plain = sourceOf(Call("audio_play_sound", {R(0), R(1), R(0)}));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->relative, 1) << "a plain play sits on the listener";
}
}  // namespace
