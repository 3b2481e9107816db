// The game's utility scripts: a sound effect in one call, array
// membership, the in-place shuffle and the random pick, with the draws
// each makes.
#include "GameHarness/GameHarness.h"

namespace {

// Runs the utility scripts inside a recording harness and checks both what they return and which
// built-in functions they call, in what order and with which arguments. A test names the functions
// to record, clears the log, calls the script and stops recording before it reads the log. A log
// entry is the call, then " = " and its result: Draws keeps the part before that, while the
// shuffle and pick tests parse the part after it to learn what was drawn. Numbers builds a script
// array and Values reads one back, so contents can be compared as plain doubles.
class UtilityTest : public GameTest {
 protected:
  // The calls recorded, without their results.
  std::vector<std::string> Draws() {
    std::vector<std::string> draws;
    // An entry without " =" is kept whole, since find then gives npos and substr runs to the end.
    for (const std::string& call : game.Calls()) draws.push_back(call.substr(0, call.find(" =")));
    return draws;
  }
  CLocal Numbers(std::initializer_list<double> values) {
    CLocal array = game.Call("array_create", {0});
    for (double v : values) game.Call("array_push", {array, v});
    return array;
  }
  std::vector<double> Values(const RValue& array) {
    std::vector<double> values;
    for (int32_t i = 0; i < Game_Length(array); ++i) values.push_back(Game_ToReal(Game_Item(array, i)));
    return values;
  }
};

TEST_F(UtilityTest, SoundPlayFillsInPitchGainAndLoop) {
  struct CRow {
    std::vector<const char*> given;  // after the sound and the priority; "u" is undefined
    const char* play;                // loop flag passed on
    const char* pitch;
    const char* gain;
  };
  // The rows cover arguments left out, a pitch alone, and a gain and loop flag behind an undefined
  // pitch. The order after the priority is pitch, gain, loop.
  const CRow rows[] = {
      {{}, "0", "1", "1"},
      {{"1.5", "u", "u"}, "0", "1.50", "1"},
      {{"u", "0.25", "1"}, "1", "1", "0.25"},
  };
  const double sound = Game_ToReal(game.Call("asset_get_index", {"sndType"}));
  for (const CRow& row : rows) {
    game.RecordCalls({"audio_play_sound", "audio_sound_pitch", "audio_sound_gain"});
    game.ClearCalls();
    CLocal args[3];
    for (size_t i = 0; i < row.given.size(); ++i) {
      if (std::string(row.given[i]) == "u")
        RValue_SetUndefined(args[i].get());
      else
        args[i] = std::stod(row.given[i]);
    }
    CLocal voice;
    // The empty row passes two arguments only, so the script meets missing arguments. The other
    // rows pass all five, with undefined in the gaps, and both ways must end in the same defaults.
    if (row.given.empty())
      voice = game.Call("vrs_Script_SoundPlay", {sound, 10});
    else
      voice = game.Call("vrs_Script_SoundPlay", {sound, 10, args[0], args[1], args[2]});
    game.StopRecording();
    const std::string id = Game_Text(voice);
    const std::string s = Game_Text(Game_Real(sound));
    const std::string loop = std::string(row.play) == "1" ? "1" : "0";
    // The order is part of the check: pitch and gain are set on the voice that audio_play_sound
    // returned, not on the sound asset, so playing has to come first.
    const std::vector<std::string> want = {
        "audio_play_sound(" + s + ", 10, " + loop + ")",
        "audio_sound_pitch(" + id + ", " + row.pitch + ")",
        "audio_sound_gain(" + id + ", " + row.gain + ", 0)",
    };
    EXPECT_EQ(Draws(), want);
  }
}

TEST_F(UtilityTest, ArrayContainsComparesAsTheScriptDoes) {
  // Structs are found by identity: the array holds this very struct, so it is found, while one
  // built separately is not.
  const CLocal effect = game.Global("SE_NearSight");
  const CLocal lookalike = game.New("SideEffect", {"Nearsightedness"});
  const CLocal withEffect = game.Call("array_create", {1, effect});
  const std::pair<CLocal, CLocal> cases[] = {
      {Numbers({}), Game_Real(0)},
      {Numbers({1, 3}), Game_Real(3.000001)},
      {Numbers({1, 3}), Game_Real(3.01)},
      {withEffect, effect},
      {withEffect, lookalike},
  };
  // One answer per case, in the same order. 3.000001 counts as 3 but 3.01 does not, so numbers are
  // compared with a small tolerance.
  const bool found[] = {false, true, false, true, false};
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Game_True(game.Call("vrs_Script_ArrayContains", {cases[i].first, cases[i].second})), found[i])
        << "case " << i;
}

TEST_F(UtilityTest, ArrayShuffleDrawsOncePerElementOverTheWholeArray) {
  // Length 0 must draw nothing, and length 1 still draws once, from the single index 0.
  for (int n : {0, 1, 2, 5, 8}) {
    CLocal array = game.Call("array_create", {0});
    for (int i = 0; i < n; ++i) game.Call("array_push", {array, i});
    game.Seed(n);
    game.RecordCalls({"irandom", "irandom_range", "random", "choose"});
    game.ClearCalls();
    game.Call("vrs_Script_ArrayShuffle", {array});
    game.StopRecording();
    // With 5 elements this wants "irandom(4)" five times. The upper bound stays n - 1 instead of
    // shrinking as positions are settled.
    EXPECT_EQ(Draws(), std::vector<std::string>(n, "irandom(" + std::to_string(n - 1) + ")")) << n << " elements";
    // The swaps replayed on the drawn partners give the shuffled array.
    std::vector<double> want;
    for (int i = 0; i < n; ++i) want.push_back(i);
    for (int i = 0; i < n; ++i) {
      const std::string& call = game.Calls()[i];
      // From "irandom(4) = 2" this takes the 2, the partner of position i.
      const int j = std::stoi(call.substr(call.find("= ") + 2));
      // Swaps must be replayed from position 0 up, as each acts on the result of the one before.
      // For two elements, drawing 1 and then 0 gives {1, 0} and then {0, 1}.
      std::swap(want[i], want[j]);
    }
    EXPECT_EQ(Values(array), want) << n << " elements, in the caller's array";
  }
}

TEST_F(UtilityTest, TheLastPositionsPartnerIsDrawnFromEveryPosition) {
  // Not a Fisher-Yates shuffle: the last position's partner is any position.
  std::vector<bool> partners(4, false);
  // A shuffle that narrowed its range would leave the last position one partner, itself. With even
  // draws, the chance that 64 of them miss one of four partners is tiny.
  for (uint32_t seed = 0; seed < 64; ++seed) {
    CLocal array = Numbers({0, 1, 2, 3});
    game.Seed(seed);
    game.RecordCalls({"irandom"});
    game.ClearCalls();
    game.Call("vrs_Script_ArrayShuffle", {array});
    game.StopRecording();
    // The final record is the draw for position 3, because positions are handled in rising order.
    const std::string& last = game.Calls().back();
    partners[std::stoi(last.substr(last.find("= ") + 2))] = true;
  }
  EXPECT_EQ(partners, std::vector<bool>(4, true));
}

TEST_F(UtilityTest, ArrayGetRandomElementIsOneDrawOverEveryIndex) {
  const CLocal one = Numbers({42});
  game.RecordCalls({"irandom", "irandom_range", "random", "choose"});
  game.ClearCalls();
  EXPECT_EQ(Game_ToReal(game.Call("vrs_Script_ArrayGetRandomElement", {one})), 42);
  const CLocal three = Numbers({10, 11, 12});
  const double picked = Game_ToReal(game.Call("vrs_Script_ArrayGetRandomElement", {three}));
  game.StopRecording();
  // The log is not cleared between the two picks, so it holds both. The check is fatal because the
  // second entry is indexed next.
  ASSERT_EQ(Draws(), (std::vector<std::string>{"irandom(0)", "irandom(2)"}));
  const std::string& call = game.Calls()[1];
  // Element k of the array is 10 + k, so the picked value reveals its index, which must be the one
  // drawn.
  EXPECT_EQ(picked, 10 + std::stoi(call.substr(call.find("= ") + 2)));
  const CLocal empty = Numbers({});
  // An empty array has no valid index, so the pick ends in the array read's index error rather
  // than a default value.
  EXPECT_NE(game.CallForError("vrs_Script_ArrayGetRandomElement", {empty}).find("array_get :: Index ["), std::string::npos);
}

}  // namespace
