// The ingredients: a new one's set-up and value kinds, the pick-up sounds
// rising with the carried count, and cooking into the baked kind (the
// collection state and the beam's hold carried over, the effect, the
// sound; a baked one left alone).
#include <algorithm>
#include <string>
#include <vector>

#include "GameHarness/GamePlayer.h"

namespace {

// Drives ingredient instances through the harness: a test makes an instance, sets its variables,
// then runs a step or calls its Cook method, and reads the result back from the variables and the
// recorded calls. Recording has to be started and the log cleared right before the action, since
// the sound checks count what the log holds. PlayedWithPitch pairs a played sound with its pitch
// from that log. The table tests destroy their ingredients at the end of a case, because carried
// counts and instance lists take in whatever is still in the room.
class IngredientTest : public PlayerTest {
 protected:
  void TearDown() override {
    game.Call("instance_destroy", {objStaticAnimation});
    PlayerTest::TearDown();
  }
  bool Exists(const RValue& instance) { return Game_True(game.Call("instance_exists", {instance})); }
  // Reads the tag of the stored value and not its number, so a bool false, a real 0 and an int64
  // 0, which are equal as numbers, are told apart.
  uint32_t KindOf(const RValue& instance, const char* variable) { return RValue_Kind(game.Get(instance, variable).get()); }
  // The pitch each sound's voice was given, in play order.
  std::vector<std::pair<int, std::string>> PlayedWithPitch() {
    std::vector<std::pair<int, std::string>> played;
    std::string voice;
    // The log is text in call order. From "audio_play_sound(12, 0.90, 0) = 345" the 17 characters
    // of the prefix are skipped, stoi reads 12 up to the comma, and the voice is 345; a later
    // "audio_sound_pitch(345, 1.10)" then fills in "1.10". A pitch given to another voice than the
    // last one played is passed over, and a sound without a pitch keeps an empty text.
    for (const std::string& call : game.Calls()) {
      if (call.rfind("audio_play_sound(", 0) == 0) {
        played.push_back({std::stoi(call.substr(17)), ""});
        voice = call.substr(call.find(" = ") + 3);
      } else if (call.rfind("audio_sound_pitch(" + voice + ", ", 0) == 0 && !played.empty()) {
        played.back().second = call.substr(call.find(", ") + 2, call.find(')') - call.find(", ") - 2);
      }
    }
    return played;
  }
};

TEST_F(IngredientTest, ANewIngredientOfEachKindIsSetUpWithItsValueKinds) {
  struct CCase {
    int32_t kind;
    double cookedVersion;
    bool cooked;
  };
  const CCase cases[] = {{objCaneFresh, 35, false},      {objFocusLensFresh, 46, false}, {objVisionRootFresh, 15, false},
                         {objCaneBaked, -1, true},       {objFocusLensBaked, -1, true},  {objVisionRootBaked, -1, true}};
  for (const CCase& c : cases) {
    const CLocal i = Make(c.kind, 100, 60);
    EXPECT_EQ(KindOf(i, "cookedVersion"), static_cast<uint32_t>(RVK_REAL)) << c.kind;
    EXPECT_EQ(Num(i, "cookedVersion"), c.cookedVersion) << c.kind;
    EXPECT_EQ(KindOf(i, "isCooked"), static_cast<uint32_t>(RVK_BOOL)) << c.kind;
    EXPECT_EQ(Game_True(game.Get(i, "isCooked")), c.cooked) << c.kind;
    for (const char* flag : {"collected", "collectedPrevious"}) {
      EXPECT_EQ(KindOf(i, flag), static_cast<uint32_t>(RVK_BOOL)) << c.kind << " " << flag;
      EXPECT_FALSE(Game_True(game.Get(i, flag))) << c.kind << " " << flag;
    }
    EXPECT_EQ(Num(game.Get(i, "shadow"), "radius"), 5) << c.kind;
    EXPECT_TRUE(Game_IsUndefined(game.Get(i, "hitGroundSound"))) << c.kind << ": lands silently";
    EXPECT_GE(Num(i, "image_index"), 0) << c.kind;
    EXPECT_LE(Num(i, "image_index"), Num(i, "image_number")) << c.kind;
    EXPECT_GE(Num(i, "image_speed"), 0.75) << c.kind;
    EXPECT_LT(Num(i, "image_speed"), 1) << c.kind;
    EXPECT_TRUE(Game_True(game.Call("is_method", {game.Get(i, "Cook")}))) << c.kind;
    game.Call("instance_destroy", {i});
  }
  // No step runs between making the spawn point and destroying it, so the values read are those
  // its creation left.
  const CLocal spot = Make(objIngredientSpawn, 100, 60);
  EXPECT_EQ(KindOf(spot, "difficulty"), static_cast<uint32_t>(RVK_INT64));
  EXPECT_EQ(Num(spot, "difficulty"), 0);
  game.Call("instance_destroy", {spot});
}

// A pick-up counts every collected ingredient, itself included: 1 + 0.1 n
// and 1 + 0.05 n, once.
TEST_F(IngredientTest, APickUpSoundsTwiceHigherTheMoreAreCarried) {
  struct CCase {
    int alreadyCarried;
    const char* first;
    const char* second;
  };
  // With none carried the picked one makes n = 1, so 1.10 and 1.05; with two carried n = 3, so
  // 1.30 and 1.15.
  const CCase cases[] = {{0, "1.10", "1.05"}, {2, "1.30", "1.15"}};
  for (const CCase& c : cases) {
    for (int i = 0; i < c.alreadyCarried; ++i) {
      const CLocal held = Make(objFocusLensFresh, 40 + 20 * i, 100);
      game.Set(held, "collected", true);
      // With both flags set this one counts as carried but is no new pick-up; a sound comes when
      // collected is true and collectedPrevious still false.
      game.Set(held, "collectedPrevious", true);
    }
    const CLocal picked = Make(objCaneBaked, 150, 60);
    game.Set(picked, "collected", true);
    game.RecordCalls({"audio_play_sound", "audio_sound_pitch"});
    game.ClearCalls();
    Step();
    EXPECT_EQ(PlayedWithPitch(), (std::vector<std::pair<int, std::string>>{{sndPickup1, c.first}, {sndPickup2, c.second}}))
        << c.alreadyCarried;
    EXPECT_EQ(CallsOf("audio_play_sound(" + std::to_string(sndPickup1) + ", 0.90, 0)").size(), 1u);
    game.ClearCalls();
    Step();
    EXPECT_TRUE(PlayedWithPitch().empty()) << "answered once";
    game.StopRecording();
    // The parent object stands for ingredients of either kind. Were the first case's still here,
    // the second would count four collected and sound at 1.40, not 1.30.
    game.Call("instance_destroy", {objIngredientParent});
  }
}

TEST_F(IngredientTest, CookingPutsTheBakedKindAtRestInTheFreshOnesPlace) {
  struct CCase {
    int32_t fresh, baked;
    bool held, collected, collectedPrevious;
    double z, xSpeed;
    bool pickUpSounds;  // in the step after
  };
  const CCase cases[] = {
      {objCaneFresh, objCaneBaked, true, false, false, 0, 0, false},
      {objFocusLensFresh, objFocusLensBaked, false, true, true, -6, 1.5, false},  // carried: no new pick-up
      {objVisionRootFresh, objVisionRootBaked, false, true, false, 0, 0, true},   // its pick-up still to answer
  };
  const CLocal player = MakePlayer(30, 110, false);
  for (const CCase& c : cases) {
    const CLocal fresh = Make(c.fresh, 120, 60);
    game.Set(fresh, "depth", -60);
    game.Set(fresh, "z", c.z);
    game.Set(fresh, "xSpeed", c.xSpeed);
    game.Set(fresh, "collected", c.collected);
    game.Set(fresh, "collectedPrevious", c.collectedPrevious);
    // The player outlives the cases, so the beam is set in both branches; otherwise it would still
    // name an instance of the case before.
    if (c.held)
      game.Set(player, "beamedEntity", fresh);
    else
      game.Set(player, "beamedEntity", -4);
    game.RecordCalls({"audio_play_sound", "audio_sound_pitch"});
    game.ClearCalls();
    EXPECT_TRUE(Game_IsUndefined(game.CallMethod(fresh, "Cook")));
    EXPECT_FALSE(Exists(fresh)) << c.fresh;
    const std::vector<CLocal> baked = game.Instances(c.baked);
    ASSERT_EQ(baked.size(), 1u) << c.fresh;
    const CLocal& b = baked[0];
    EXPECT_EQ(Num(b, "x"), 120);
    EXPECT_EQ(Num(b, "y"), 60);
    EXPECT_EQ(Num(b, "depth"), -60);
    EXPECT_EQ(Num(b, "z"), 0) << c.fresh << ": on the ground";
    EXPECT_EQ(Num(b, "xSpeed"), 0) << c.fresh << ": at rest";
    EXPECT_EQ(Game_True(game.Get(b, "collected")), c.collected) << c.fresh;
    EXPECT_EQ(Game_True(game.Get(b, "collectedPrevious")), c.collectedPrevious) << c.fresh;
    EXPECT_TRUE(Game_True(game.Get(b, "isCooked")));
    EXPECT_EQ(Num(player, "beamedEntity"), c.held ? Game_ToReal(b) : -4) << c.fresh;
    EXPECT_EQ(CallsOf("audio_play_sound(" + std::to_string(sndCook) + ", 1, 0)").size(), 1u) << c.fresh;
    // The effect, 5 pixels lower: its back a depth behind, its front one before.
    std::vector<std::vector<double>> effects;
    for (const CLocal& e : game.Instances(objStaticAnimation))
      effects.push_back({Num(e, "sprite_index"), Num(e, "x"), Num(e, "y"), Num(e, "depth")});
    // The order of the instance list is not relied on. Sorting goes by sprite number first, so the
    // expected list needs sprFxBack to be lower than sprFxFront.
    std::sort(effects.begin(), effects.end());
    EXPECT_EQ(effects, (std::vector<std::vector<double>>{{sprFxBack, 120, 65, -59}, {sprFxFront, 120, 65, -61}}))
        << c.fresh;
    game.ClearCalls();
    // The step shows why Cook has to carry both flags over: with true and true the baked one stays
    // silent, with true and false it still answers its pick-up once.
    Step();
    const size_t pickUps = CallsOf("audio_play_sound(" + std::to_string(sndPickup1) + ",").size();
    EXPECT_EQ(pickUps, c.pickUpSounds ? 1u : 0u) << c.fresh;
    game.StopRecording();
    game.Call("instance_destroy", {objIngredientParent});
    game.Call("instance_destroy", {objStaticAnimation});
  }
}

TEST_F(IngredientTest, ABakedIngredientIsNotCookedAgain) {
  const CLocal baked = Make(objVisionRootBaked, 120, 60);
  game.Set(baked, "collected", true);
  game.RecordCalls({"audio_play_sound", "instance_create_depth", "instance_destroy"});
  game.ClearCalls();
  game.CallMethod(baked, "Cook");
  // The message is evaluated only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(game.Calls().empty()) << game.Calls().front();
  EXPECT_TRUE(Exists(baked));
  EXPECT_TRUE(Game_True(game.Get(baked, "collected")));
  EXPECT_EQ(game.Instances(objIngredientParent).size(), 1u);
}

}  // namespace
