// The run state: objRun's Create in its order, its side-effect methods
// (side effects compare by identity, never by name), and the run flow's
// start.
#include "GameHarness/GameHarness.h"

namespace {

// The helpers look the run up again on each use, because StartNewRun replaces the instance and a
// kept one would be the old run.
class RunStateTest : public GameTest {
 protected:
  CLocal Run() { return game.Call("instance_find", {objRun, 0}); }
  CLocal Method(const char* method, std::initializer_list<CGameArg> args = {}) {
    return game.CallMethod(Run(), method, args);
  }
  bool Has(const RValue& effect) { return Game_True(Method("HasSideEffect", {effect})); }
  // The side effects in force, as their texts.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    const CLocal effects = game.Get(Run(), "sideEffects");
    // Reads a name from each entry, so the test that appends undefined looks at the array itself
    // from then on.
    for (int32_t i = 0; i < Game_Length(effects); ++i) names.push_back(Game_Text(game.Get(Game_Item(effects, i), "name")));
    return names;
  }
};

const char* const kSideEffects[][2] = {
    {"SE_BlackAndWhite", "Color Blindness"}, {"SE_NearSight", "Nearsightedness"}, {"SE_MouseSight", "Focus Loss"},
    {"SE_TunnelVision", "Tunnel Vision"},    {"SE_BlindSpot", "Blind Spot"},      {"SE_Invisibility", "Invisibility"},
};

TEST_F(RunStateTest, TheSixSideEffectsExistFromStartUpWithTheirTexts) {
  for (const auto& row : kSideEffects) {
    const CLocal effect = game.Global(row[0]);
    ASSERT_EQ(RValue_Kind(effect.get()), RVK_OBJECT) << row[0];
    EXPECT_EQ(Game_Text(game.Get(effect, "name")), row[1]);
    EXPECT_STREQ(effect.get()->obj->m_className, "vrs_Script_SideEffect");
  }
}

TEST_F(RunStateTest, ANewRunStartsAtLevelOneWithNothing) {
  // Written through the instance and read back through the global, which shows that both are one
  // variable. The 0 after the new run then means a real reset.
  game.Set(Run(), "score", 250);
  ASSERT_EQ(Game_ToReal(game.Global("score")), 250) << "the runner's one score";
  game.Call("vrs_Script_StartNewRun");
  ASSERT_EQ(Game_ToReal(game.Call("instance_number", {objRun})), 1);
  EXPECT_EQ(Game_ToReal(game.Get(Run(), "level")), 1);
  EXPECT_EQ(Game_ToReal(game.Global("maxLevelTime")), 90);
  EXPECT_EQ(Game_ToReal(game.Global("remainingTime")), 90);
  EXPECT_TRUE(Game_True(game.Global("atLeastOneRunStarted")));
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(Game_Length(game.Get(game.Get(Run(), "inventory"), "ingredients")), 0);
  EXPECT_EQ(Game_ToReal(game.Global("score")), 0);
  for (const auto& row : kSideEffects) EXPECT_FALSE(Has(game.Global(row[0]))) << row[0];
  // A second run replaces the first.
  game.Set(Run(), "level", 7);
  // The level was set to 7, so the 1 read below can only come from a fresh instance, not from the
  // first run left in place.
  game.Call("vrs_Script_StartNewRun");
  EXPECT_EQ(Game_ToReal(game.Call("instance_number", {objRun})), 1);
  EXPECT_EQ(Game_ToReal(game.Get(Run(), "level")), 1);
  // Two frames must advance the clock by 33332, twice a sixtieth of a second in whole
  // microseconds. The device's history is kept for just these frames, so the draws found belong to
  // them.
  const int64_t before = game.Clock();
  game.Device().ClearLog();
  game.Device().keepHistory = true;
  game.RunFrames(2);  // into the level room the run asked for
  game.Device().keepHistory = false;
  EXPECT_EQ(Game_ToReal(game.Global("room")), rmLevel);
  EXPECT_EQ(game.Clock() - before, 2 * 16666) << "one frame's time at speed 60 a frame";
  EXPECT_FALSE(game.Device().CallsOf(GPU_CALL_DRAW).empty()) << "the level room's floor drawn";
  game.Device().ClearLog();
}

TEST_F(RunStateTest, SideEffectsAreKeptOnceAndComparedByIdentity) {
  using Texts = std::vector<std::string>;
  StartRun(1);
  const CLocal near = game.Global("SE_NearSight"), blind = game.Global("SE_BlindSpot");
  Method("SetSideEffect", {near});
  Method("SetSideEffect", {near});
  EXPECT_EQ(Names(), Texts{"Nearsightedness"}) << "twice is once";
  // Has the text of the global effect but is an object of its own, so a comparison by name would
  // take it for a duplicate and keep the list at one entry.
  const CLocal lookalike = game.New("SideEffect", {"Nearsightedness"});
  Method("SetSideEffect", {lookalike});
  EXPECT_EQ(Names(), (Texts{"Nearsightedness", "Nearsightedness"})) << "the same text is another side effect";
  EXPECT_TRUE(Has(near));
  Method("RemoveSideEffect", {blind});
  EXPECT_EQ(Names().size(), 2u) << "removing an absent one changes nothing";
  // The list goes from near, look-alike to near, look-alike, blind; removing near then leaves the
  // look-alike first and blind second.
  Method("SetSideEffect", {blind});
  Method("RemoveSideEffect", {near});
  EXPECT_EQ(Names(), (Texts{"Nearsightedness", "Blind Spot"})) << "the look-alike stays, in its order";
  EXPECT_FALSE(Has(near));
  EXPECT_TRUE(Has(lookalike));
}

TEST_F(RunStateTest, RemovingTakesEveryOccurrenceAndUndefinedIsAValueLikeAnother) {
  StartRun(1);
  const CLocal tunnel = game.Global("SE_TunnelVision"), mouse = game.Global("SE_MouseSight");
  // Pushes past SetSideEffect, which would refuse the second tunnel. With the two on either side
  // of another effect, a removal that stopped at the first match would leave one behind.
  game.Call("array_push", {game.Get(Run(), "sideEffects"), tunnel, mouse, tunnel});
  Method("RemoveSideEffect", {tunnel});
  EXPECT_EQ(Names(), std::vector<std::string>{"Focus Loss"});
  // The missing argument reaches the method as undefined and is stored after the remaining effect,
  // giving two entries. The second such call finds it there and adds nothing.
  Method("SetSideEffect");
  const CLocal effects = game.Get(Run(), "sideEffects");
  ASSERT_EQ(Game_Length(effects), 2);
  EXPECT_TRUE(Game_IsUndefined(Game_Item(effects, 1))) << "no argument appends undefined";
  Method("SetSideEffect");
  EXPECT_EQ(Game_Length(game.Get(Run(), "sideEffects")), 2) << "once";
}

}  // namespace
