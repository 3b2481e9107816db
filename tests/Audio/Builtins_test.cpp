// The audio builtins: the registration (names, counts and order), what
// -noaudio leaves alone, the deprecated music builtins, the debug views'
// switches, MCI_command and the status event of the start.
#include "tests/Audio/FrontEndTest.h"

#include "Common/RunnerState.h"
#include "Files/Base/Common_TimingBars.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Sound/Audio_Debug.h"
#include "Files/Sound/Audio_Ogg.h"

namespace {
using BuiltinsTest = FrontEndTest;

// Drives the audio builtins by name and checks the result, the debug text and the global state
// they leave. One table of names and argument counts serves two tests: the first holds it against
// the records a registration appends, the second calls its rows with audio switched off. The
// fixture has already registered the audio builtins when a test body starts, so the tests that
// register again work from the count they found and set it back at their end.
struct CRow {
  const char* name;
  int count;
};
// The registration, in order.
const CRow kRows[] = {
    {"MCI_command", 1},
    {"audio_play_sound", 3}, {"audio_play_sound_at", 9}, {"audio_play_sound_on", 4}, {"audio_stop_sound", 1},
    {"audio_pause_sound", 1}, {"audio_resume_sound", 1}, {"audio_pause_all", 0}, {"audio_resume_all", 0},
    {"audio_stop_all", 0}, {"audio_is_playing", 1}, {"audio_is_paused", 1}, {"audio_exists", 1},
    {"audio_sound_is_playable", 1}, {"audio_get_type", 1}, {"audio_get_name", 1}, {"audio_sound_gain", 3},
    {"audio_sound_pitch", 2}, {"audio_sound_get_gain", 1}, {"audio_sound_get_pitch", 1},
    {"audio_sound_length", 1}, {"audio_sound_set_track_position", 2}, {"audio_sound_get_track_position", 1},
    {"audio_sound_get_listener_mask", 1}, {"audio_sound_set_listener_mask", 2}, {"audio_channel_num", 1},
    {"audio_system", 0}, {"audio_system_is_available", 0}, {"audio_falloff_set_model", 1},
    {"audio_emitter_create", 0}, {"audio_emitter_free", 1}, {"audio_emitter_exists", 1},
    {"audio_emitter_position", 4}, {"audio_emitter_velocity", 4}, {"audio_emitter_gain", 2},
    {"audio_emitter_pitch", 2}, {"audio_emitter_falloff", 4}, {"audio_emitter_get_gain", 1},
    {"audio_emitter_get_pitch", 1}, {"audio_emitter_get_x", 1}, {"audio_emitter_get_y", 1},
    {"audio_emitter_get_z", 1}, {"audio_emitter_get_vx", 1}, {"audio_emitter_get_vy", 1},
    {"audio_emitter_get_vz", 1}, {"audio_emitter_get_listener_mask", 1}, {"audio_emitter_set_listener_mask", 2},
    {"audio_listener_position", 3}, {"audio_listener_velocity", 3}, {"audio_listener_orientation", 6},
    {"audio_listener_set_position", 4}, {"audio_listener_set_velocity", 4}, {"audio_listener_set_orientation", 7},
    {"audio_listener_get_data", 1}, {"audio_get_listener_count", 0}, {"audio_get_listener_info", 0},
    {"audio_get_listener_mask", 0}, {"audio_set_listener_mask", 1}, {"audio_master_gain", 1},
    {"audio_set_master_gain", 2}, {"audio_get_master_gain", 1},
    {"audio_group_load", 1}, {"audio_group_unload", 1}, {"audio_group_is_loaded", 1},
    {"audio_group_load_progress", 1}, {"audio_group_name", 1}, {"audio_group_stop_all", 1},
    {"audio_group_set_gain", 3}, {"audio_create_buffer_sound", 6}, {"audio_free_buffer_sound", 1},
    {"audio_create_play_queue", 3}, {"audio_free_play_queue", 0}, {"audio_queue_sound", 4},
    {"audio_create_stream", 1}, {"audio_destroy_stream", 1}, {"audio_start_recording", 1},
    {"audio_stop_recording", 1}, {"audio_get_recorder_count", 0}, {"audio_get_recorder_info", 1},
    {"audio_create_sync_group", 1}, {"audio_destroy_sync_group", 1}, {"audio_play_in_sync_group", 4},
    {"audio_start_sync_group", 1}, {"audio_pause_sync_group", 1}, {"audio_resume_sync_group", 1},
    {"audio_stop_sync_group", 1}, {"audio_sync_group_get_track_pos", 1}, {"audio_sync_group_is_playing", 1},
    {"audio_sync_group_debug", 1},
    {"audio_play_music", 2}, {"audio_stop_music", 0}, {"audio_pause_music", 0}, {"audio_resume_music", 0},
    {"audio_music_gain", 2}, {"audio_music_is_playing", 0},
    {"audio_debug", 1},
};

TEST_F(BuiltinsTest, TheRegistrationAddsNinetySixBuiltinsInOrder) {
  ScopedSwitch countSwitch(g_BuiltinFunctions.count);
  // Asserted, not expected, because the loop below reads kRows up to index 95.
  ASSERT_EQ(std::size(kRows), 96u);
  // The earlier registration stays in the table, so the new records start at this index: row i of
  // kRows is compared with record before + i.
  const int32_t before = g_BuiltinFunctions.count;
  InitAudioFunctions();
  ASSERT_EQ(g_BuiltinFunctions.count - before, 96);
  for (int32_t i = 0; i < 96; ++i) {
    const BuiltinFunctionRecord& r = g_BuiltinFunctions.records[before + i];
    EXPECT_STREQ(r.name, kRows[i].name) << i;
    EXPECT_EQ(r.argumentCount, kRows[i].count) << r.name;
  }
  // Setting the count back takes the 96 repeated records out of the table's counted range, so
  // later tests find one set.
  countSwitch.Set(before);
}

// Under -noaudio every builtin but four returns at once, its result as the
// call prepared it (undefined).
TEST_F(BuiltinsTest, NoAudioLeavesTheResultAloneButForFour) {
  ScopedSwitch noAudioSwitch(g_CommandLine.noAudio);
  // Sound 0 is loaded while the switch is still untouched. The play calls below pass 0 as their
  // sound and so name one that exists, which leaves the switch as the reason that no voice
  // appears.
  ASSERT_TRUE(LoadWaves(1));
  noAudioSwitch.Set(true);
  for (const CRow& row : kRows) {
    std::vector<RValue> args;
    for (int i = 0; i < row.count; ++i) args.push_back(R(0));
    // The start value -7 is none of the answers expected below (1, 0, -1, an empty text or
    // undefined), so a result that nobody wrote fails the check.
    RValue result = RValue_MakeReal(-7.0);
    EXPECT_EQ(Test_CallBuiltin(row.name, args, &result), "") << row.name;
    const std::string name = row.name;
    if (name == "MCI_command") {
      EXPECT_STREQ(RValue_GetCString(&result), "");
    } else if (name == "audio_system_is_available") {
      EXPECT_EQ(result.real, 1.0);
    } else if (name == "audio_sound_is_playable") {
      EXPECT_EQ(result.real, 0.0);
    } else if (name == "audio_stop_recording") {
      EXPECT_EQ(result.real, -1.0);
    } else {
      EXPECT_EQ(RValue_Kind(&result), RVK_UNDEFINED) << row.name;
    }
    // MCI_command leaves a text in the result, so the result is released on every pass.
    RValue_Free(&result);
  }
  EXPECT_EQ(g_AudioVoices.Length(), 0) << "nothing played";
  // The debug text has gathered over the whole loop. The six music builtins were among the calls,
  // so their message too is held back when audio is off.
  EXPECT_EQ(debug.Text().find("deprecated"), std::string::npos);
}

TEST_F(BuiltinsTest, TheMusicBuiltinsOnlySayTheyAreDeprecated) {
  const struct {
    const char* name;
    int count;
  } kMusic[] = {{"audio_play_music", 2}, {"audio_stop_music", 0},  {"audio_pause_music", 0},
                {"audio_resume_music", 0}, {"audio_music_gain", 2}, {"audio_music_is_playing", 0}};
  for (const auto& m : kMusic) {
    // The text gathers from call to call and is compared whole, so it has to be empty before each
    // call. For audio_stop_music it must then read "audio_stop_music :: deprecated function" and a
    // line end, nothing more.
    debug.text.clear();
    RValue result = RValue_MakeReal(0);
    EXPECT_EQ(Test_CallBuiltin(m.name, std::vector<RValue>(size_t(m.count), R(1)), &result), "");
    EXPECT_EQ(debug.Text(), std::string(m.name) + " :: deprecated function\n");
    // One of the six gives a real, 0 for "not playing"; the others leave the result undefined.
    const bool answers = std::string(m.name) == "audio_music_is_playing";
    EXPECT_EQ(RValue_Kind(&result), answers ? RVK_REAL : RVK_UNDEFINED) << m.name;
    if (answers) {
      EXPECT_EQ(result.real, 0.0);
    }
  }
}

TEST_F(BuiltinsTest, TheDebugBuiltinsReplaceTheWholeOverlayWord) {
  // The word starts with the FPS bit set. After audio_debug(1) it equals the audio bit alone,
  // which shows that the builtin assigns the word and does not add its bit to it.
  ScopedSwitch debugOverlayFlags(g_DebugOverlayFlags, DEBUG_OVERLAY_FPS);
  Call("audio_debug", {R(1)});
  EXPECT_EQ(g_DebugOverlayFlags, DEBUG_OVERLAY_AUDIO);
  Call("audio_debug", {R(0)});
  EXPECT_EQ(g_DebugOverlayFlags, 0u);
  Call("audio_sync_group_debug", {R(2)});
  EXPECT_EQ(g_DebugOverlayFlags, DEBUG_OVERLAY_STREAMS);
  // The builtin's argument goes to two places: the overlay word shows the streams view, and
  // g_OggAudio keeps the group to be shown. A call with -1 resets both, so the view and its group
  // go together.
  EXPECT_EQ(g_OggAudio.DebugSyncGroup(), 2);
  Call("audio_sync_group_debug", {R(-1)});
  EXPECT_EQ(g_DebugOverlayFlags, 0u);
  EXPECT_EQ(g_OggAudio.DebugSyncGroup(), -1);
}

// debug_event's resource report counts the emitter table's filled slots.
TEST_F(BuiltinsTest, TheResourceReportCountsTheEmitters) {
  ScopedSwitch countSwitch(g_BuiltinFunctions.count);
  const int32_t before = g_BuiltinFunctions.count;
  // The table of audio builtins has no debug_event, so the misc builtins are registered here. The
  // count is set back only after the call, since the builtin is looked up by name.
  InitMiscFunctions();
  Call("audio_emitter_create", {});
  Call("audio_emitter_create", {});
  debug.text.clear();
  RValue command = RValue_MakeReal(0);
  RValue_CreateString(&command, "ResourceCounts");
  Call("debug_event", {command});
  RValue_Free(&command);
  // The line ends on both sides of the pattern pin the whole line, so a count of 20 would not pass
  // for 2.
  EXPECT_NE(debug.Text().find("\nAudio Emitters: 2\n"), std::string::npos) << debug.Text();
  countSwitch.Set(before);
}

TEST_F(BuiltinsTest, MciCommandAnswersAnEmptyText) {
  RValue command = RValue_MakeReal(0);
  RValue_CreateString(&command, "play cdaudio");
  // CallText gives "<not a text>" for a result of another kind, so an empty string here means that
  // a text really came back.
  EXPECT_EQ(CallText("MCI_command", {command}), "");
  RValue_Free(&command);
}

TEST_F(BuiltinsTest, TheStartPostsTheSystemStatus) {
  Audio_PostSystemStatus();
  const std::vector<CPostedEvent> events = TakeEvents();
  // The fixture empties the request list before it starts the front end. An event posted by that
  // start would therefore be counted here as well, and the size must be known before events[0] is
  // read.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].number, 75);
  EXPECT_EQ(events[0].text.at("event_type"), "audio_system_status");
  EXPECT_EQ(events[0].text.at("status"), "available");
  EXPECT_EQ(Call("audio_system"), 1);
  // audio_system reads the availability at the time of the call: the same builtin that gave 1
  // gives 0 right after the change, with no restart between.
  Audio_SetAvailable(false);
  EXPECT_EQ(Call("audio_system"), 0);
  EXPECT_EQ(Call("audio_play_sound", {R(0), R(1), R(0)}), -1);
}
}  // namespace
