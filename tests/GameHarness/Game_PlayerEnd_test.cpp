// The player's end step (push-out, beam hand-over, fade, invincibility and
// death), its hazards, footsteps and drawing, and the tractor beam object.
#include <cmath>
#include <string>

#include "GameHarness/GamePlayer.h"

namespace {

// Each test makes a player, and where needed a wall, hazard, crate or beam, sets its timers and
// speeds by hand, runs whole steps and reads back the state or the recorded engine calls. Coast
// fixes the speed a step will leave, so the push-out and the fade can be checked without input.
// DrawnSprites turns a recording into a list of sprites, so a test has to start recording before
// the step it looks at. Tests that reuse one level across several cases destroy their instances in
// between, since leftovers would collide or draw in the next round.
class PlayerEndTest : public PlayerTest {
 protected:
  // Invincible, the player coasts and keeps clear of the level's time: the
  // speed given is what the step leaves.
  void Coast(const CLocal& player, double xSpeed) {
    game.Set(player, "invincibilityTimer", 10);
    // The step brakes a coasting player by 0.1 towards zero, so that much is added beforehand:
    // -0.2 goes in as -0.3 and comes out as -0.2. Zero stays as it is, because there is nothing to
    // brake.
    game.Set(player, "xSpeed", xSpeed + (xSpeed > 0 ? 0.1 : xSpeed < 0 ? -0.1 : 0));
    game.Set(player, "ySpeed", 0);
  }
  // The draw_sprite_ext calls of one frame, by sprite.
  std::vector<int> DrawnSprites() {
    std::vector<int> sprites;
    // Calls are kept in the order they were made and repeats stay in, so the position in the list
    // tells what lies over what. The number conversion stops at the comma after the first
    // argument, which is the sprite.
    for (const std::string& call : CallsOf("draw_sprite_ext("))
      sprites.push_back(std::stoi(call.substr(std::string("draw_sprite_ext(").size())));
    return sprites;
  }
};

TEST_F(PlayerEndTest, APlayerInASolidIsPushedOutAPixelAtATimeTenAtMost) {
  // A wall's box starts at its position (16 x 16); the player's is x - 4 to
  // x + 3 and y to y + 11.
  struct CCase {
    const char* what;
    double wallX, wallY, x, y;
    double xAfter, yAfter;
  };
  // At x 117 the player's box starts at 113 and the wall's ends at 115, so three pixels right
  // clear it. Straight above the wall, rows 70 and 71 overlap and two pixels up are enough. With
  // equal origins, clearing the wall to the right would take 20 pixels, so the step stops at its
  // limit of ten, still overlapping.
  const CCase cases[] = {
      {"clear: not moved", 100, 100, 60, 60, 60, 60},
      {"the wall's origin to the left", 100, 60, 117, 60, 120, 60},
      {"the wall's origin straight below", 110, 70, 110, 60, 110, 58},
      {"equal origins: to the right, ten pixels", 110, 60, 110, 60, 120, 60},
  };
  for (const CCase& c : cases) {
    Make(objWall, c.wallX, c.wallY);
    const CLocal player = MakePlayer(c.x, c.y);
    Coast(player, 0);
    Step();
    EXPECT_EQ(Num(player, "x"), c.xAfter) << c.what;
    EXPECT_EQ(Num(player, "y"), c.yAfter) << c.what;
    game.Call("instance_destroy", {player});
    game.Call("instance_destroy", {objWall});
  }
}

TEST_F(PlayerEndTest, TheBeamFollowsTheArmAndRunsToTheHeldEntity) {
  const CLocal player = MakePlayer(60, 60);
  const CLocal beam = game.Get(player, "beam");
  const CLocal crate = Make(objBigCrate, 120, 66);
  game.Set(player, "beamedEntity", crate);
  HoldLeft();  // kept while the button is down
  Step(2);
  ASSERT_TRUE(Game_True(game.Get(beam, "beaming")));
  EXPECT_EQ(Num(beam, "startX"), Num(player, "armX"));
  EXPECT_EQ(Num(beam, "startY"), Num(player, "armY"));
  EXPECT_EQ(Num(beam, "endX"), Num(crate, "x"));
  EXPECT_EQ(Num(beam, "endY"), Num(crate, "y"));
  // The end point is remembered before the crate goes, so the last check can tell a beam that
  // keeps its old end from one that is reset.
  const double endX = Num(beam, "endX");
  game.Call("instance_destroy", {crate});
  Step();
  EXPECT_FALSE(Game_True(game.Get(beam, "beaming")));
  EXPECT_EQ(Num(beam, "endX"), endX) << "kept";
}

TEST_F(PlayerEndTest, UnderInvisibilityAMovingPlayerFadesOutAndTheCarriedIngredientsWithIt) {
  game.CallMethod(Game_Real(objRun), "SetSideEffect", {game.Global("SE_Invisibility")});
  const CLocal player = MakePlayer(60, 60);
  const CLocal carried = Make(objCaneFresh, 60, 60);
  const CLocal lying = Make(objCaneFresh, 200, 100);
  game.Set(carried, "collected", true);
  // The ingredient that is not collected starts away from 1, so the check below shows that the
  // step sets it back to opaque rather than merely leaving it alone.
  game.Set(lying, "image_alpha", 0.3);
  struct CCase {
    double xSpeed, alphaAfter;
  };
  // A speed of 0.2 either way counts as moving and halves the alpha: 1, 0.5, 0.25. A speed of 0.1
  // counts as standing and closes a tenth of the gap to 1: 0.25 + 0.075 = 0.325.
  const CCase cases[] = {{-0.2, 0.5}, {-0.2, 0.25}, {0.1, 0.325}};
  for (const CCase& c : cases) {
    Coast(player, c.xSpeed);
    Step();
    EXPECT_NEAR(Num(player, "image_alpha"), c.alphaAfter, 1e-6) << c.xSpeed;  // kept in single precision
    EXPECT_EQ(Num(carried, "image_alpha"), Num(player, "image_alpha"));
    EXPECT_EQ(Num(lying, "image_alpha"), 1);
  }
  game.CallMethod(Game_Real(objRun), "RemoveSideEffect", {game.Global("SE_Invisibility")});
  game.Set(player, "image_alpha", 0);
  // Without the side effect even a fast player fades in, by a tenth of what is left to 1: 0 + 0.1,
  // then 0.1 + 0.09.
  const double fadeIn[] = {0.1, 0.19};
  for (double expected : fadeIn) {
    Coast(player, -3);
    Step();
    EXPECT_NEAR(Num(player, "image_alpha"), expected, 1e-6);
  }
}

TEST_F(PlayerEndTest, OutOfTimeThePlayerDiesOnceItsInvincibilityIsOver) {
  // The count runs before the check for death within one step: a timer of 1 reaches 0 and the
  // player dies at once, while a timer of 2 leaves one more step to live.
  for (double invincibility : {1.0, 2.0}) {
    const CLocal player = MakePlayer(60, 60);
    game.Set(level, "timerSeconds", 0);
    game.Set(player, "invincibilityTimer", invincibility);
    Step();
    EXPECT_EQ(Game_True(game.Call("instance_exists", {player})), invincibility == 2) << invincibility;
    Step();
    EXPECT_FALSE(Game_True(game.Call("instance_exists", {player}))) << invincibility;
    game.Call("instance_destroy", {objMerekCorpse});
    game.Call("instance_destroy", {objStaticAnimation});
  }
}

TEST_F(PlayerEndTest, TheDeathLeavesTheCorpseBetweenTwoAnimationsStopsTheSoundAndSwitchesTheBeamOff) {
  const CLocal player = MakePlayer(60, 60);
  const CLocal beam = game.Get(player, "beam");
  const CLocal crate = Make(objBigCrate, 120, 66);
  PointAt(120, 66);
  HoldLeft();
  Step(2);
  ASSERT_TRUE(Game_True(game.Get(beam, "beaming")));
  game.Set(level, "timerSeconds", 0);
  game.RecordCalls({"instance_create_depth", "audio_stop_all", "audio_play_sound", "draw_sprite_ext"});
  // The position is read before the step, because the player is gone after it and the corpse and
  // both animations are placed by it.
  const double x = Num(player, "x"), y = Num(player, "y");
  Step();
  const double depth = -y;
  EXPECT_EQ(Game_Made(game.Calls()),
            (std::vector<CGameMade>{{objMerekCorpse, x, y}, {objStaticAnimation, x, y + 5}, {objStaticAnimation, x, y + 5}}));
  const std::vector<CLocal> effects = game.Instances(objStaticAnimation);
  ASSERT_EQ(effects.size(), 2u);
  double back = 0, front = 0;
  // The two animations share one object, so only their sprite tells which is the back one. A
  // larger depth is drawn further behind, which puts the corpse, at minus y, between them.
  for (const CLocal& effect : effects)
    (Num(effect, "sprite_index") == sprFxBack ? back : front) = Num(effect, "depth");
  EXPECT_EQ(back, depth + 1);
  EXPECT_EQ(front, depth - 1);
  const std::vector<std::string> stops = CallsOf("audio_stop_all");
  const std::vector<std::string> deathSound = CallsOf("audio_play_sound(" + std::to_string(sndDeath) + ", 3,");
  ASSERT_EQ(stops.size(), 1u);
  ASSERT_EQ(deathSound.size(), 1u);
  // Stopping all audio after the death sound had begun would cut that sound off too, so it must
  // not appear ahead of the stop in the recording.
  for (const std::string& call : game.Calls()) {
    if (call == stops.front()) break;
    EXPECT_NE(call, deathSound.front()) << "the sound is stopped first";
  }
  EXPECT_FALSE(Game_True(game.Get(beam, "beaming")));
  game.ClearCalls();
  Step(3);
  for (int sprite : DrawnSprites()) {
    EXPECT_NE(sprite, sprTractorBeam);
    EXPECT_NE(sprite, sprBeamSource);
  }
  game.Call("instance_destroy", {crate});
}

TEST_F(PlayerEndTest, HazardsHurtOnTheGroundOnceAndNeverThroughInvincibility) {
  struct CCase {
    const char* what;
    bool spikes, lava, plank;
    double spikeFrame, zSpeed;
    double secondsLost;
  };
  // Of the spike frames tried, only 4 hurts; 3 and 5.5 do not. In the last column but one just the
  // sign counts: a negative value starts the player 5 above the ground and moving up.
  const CCase cases[] = {
      {"spikes at frame 4", true, false, false, 4, 0, 5},
      {"spikes at frame 3", true, false, false, 3, 0, 0},
      {"spikes at frame 5", true, false, false, 5.5, 0, 0},
      {"lava", false, true, false, 0, 0, 3},
      {"lava under a plank", false, true, true, 0, 0, 0},
      {"spikes while rising", true, false, false, 4, -1, 0},
  };
  for (const CCase& c : cases) {
    game.Set(level, "timerSeconds", 60);
    if (c.plank) Make(objMetalPlankHor, 56, 64);
    if (c.spikes) {
      const CLocal spikes = Make(objSpikes, 60, 66);
      // With the animation halted, the step sees exactly the frame set on the next line.
      game.Set(spikes, "image_speed", 0);
      game.Set(spikes, "image_index", c.spikeFrame);
    }
    if (c.lava) Make(objLava, 56, 60);
    const CLocal player = MakePlayer(60, 60);
    game.Set(player, "z", c.zSpeed < 0 ? -5 : 0);
    game.Set(player, "zSpeed", c.zSpeed < 0 ? -1.2 : 0);  // still rising after the step's gravity
    Step();
    EXPECT_NEAR(Num(level, "timerSeconds"), 60 - c.secondsLost, 1e-6) << c.what;
    EXPECT_EQ(Num(player, "invincibilityTimer"), c.secondsLost > 0 ? 29 : 0) << c.what;
    if (c.secondsLost > 0) {
      // Only the length of the knock-back is fixed, at 2 pixels a step; its direction is left
      // open.
      EXPECT_NEAR(std::hypot(Num(player, "xSpeed"), Num(player, "ySpeed")), 2, 1e-5) << c.what;
      Step(5);
      EXPECT_NEAR(Num(level, "timerSeconds"), 60 - c.secondsLost, 1e-6) << c.what << ": invincible";
    }
    game.Call("instance_destroy", {player});
    for (int32_t object : {objSpikes, objLava, objMetalPlankHor}) game.Call("instance_destroy", {object});
  }
}

TEST_F(PlayerEndTest, TwoHazardsInOneStepHitOnce) {
  game.Set(level, "timerSeconds", 60);
  const CLocal spikes = Make(objSpikes, 60, 66);
  game.Set(spikes, "image_speed", 0);
  game.Set(spikes, "image_index", 4);
  Make(objLava, 56, 60);
  MakePlayer(60, 60);
  Step();
  const double lost = 60 - Num(level, "timerSeconds");
  // Which of the two hazards is met first is not fixed, so a loss of 5 or of 3 will do. A loss of
  // 8 would mean that both had hit.
  EXPECT_TRUE(std::fabs(lost - 5) < 1e-6 || std::fabs(lost - 3) < 1e-6) << lost;
  game.Call("instance_destroy", {objSpikes});
  game.Call("instance_destroy", {objLava});
}

TEST_F(PlayerEndTest, FootstepsAlternateUpAndDownAndOnlyWalkingSpritesHaveThem) {
  const CLocal player = MakePlayer(60, 60);
  game.RecordCalls({"audio_play_sound", "audio_sound_pitch"});
  Step(120);
  EXPECT_TRUE(CallsOf("audio_play_sound(" + std::to_string(sndFootstep) + ",").empty()) << "standing";
  game.ClearCalls();
  Hold(68);
  Step(120);
  std::vector<double> pitches;
  std::string voice = "none";
  // A recorded call ends in its result, which for a played sound is the voice. Only pitch changes
  // naming the latest footstep's voice are collected, and until a footstep has played, "none"
  // matches no call.
  for (const std::string& call : game.Calls()) {
    if (call.rfind("audio_play_sound(" + std::to_string(sndFootstep) + ",", 0) == 0)
      voice = call.substr(call.find(" = ") + 3);
    else if (call.rfind("audio_sound_pitch(" + voice + ", ", 0) == 0)
      pitches.push_back(std::stod(call.substr(call.find(", ") + 2)));
  }
  // Alternation needs at least one pair, and with an empty list the loop below would pass without
  // checking anything.
  ASSERT_GE(pitches.size(), 2u);
  for (size_t i = 0; i < pitches.size(); ++i) {
    const double middle = i % 2 == 0 ? 1.15 : 0.85;
    // Pitches may stray by 0.1 from their middle, with 0.005 more for the rounding in the recorded
    // text. The bands, about 1.05 to 1.25 and 0.75 to 0.95, do not meet, so two equal steps in a
    // row would fail.
    EXPECT_NEAR(pitches[i], middle, 0.1 + 0.005) << i;
  }
}

TEST_F(PlayerEndTest, TheArmIsDrawnBehindWhilePointingUpAndTheFlashIsOnInPairs) {
  const CLocal player = MakePlayer(120, 60);
  struct CCase {
    double mouseX, mouseY;
    bool behind;
  };
  const CCase cases[] = {{120, 20, true}, {200, 60, false}, {40, 60, false}};  // 90, 0 and 180 degrees
  for (const CCase& c : cases) {
    PointAt(c.mouseX, c.mouseY);
    game.RecordCalls({"draw_sprite_ext"});
    Step();
    const std::vector<int> drawn = DrawnSprites();
    ASSERT_EQ(drawn.size(), 2u) << c.mouseX;
    EXPECT_EQ(drawn[c.behind ? 0 : 1], sprPlayerArm0) << c.mouseX;
    EXPECT_EQ(drawn[c.behind ? 1 : 0], sprPlayerIdle0) << c.mouseX;
    game.StopRecording();
    game.ClearCalls();
  }
  struct CFlash {
    double timer;  // as the draw sees it, after the end step's count
    bool on;
  };
  // The flash is on for two counts and off for two: 29 and 28 on, 27 off, 25 and 24 on again. Zero
  // stays off, as the player is no longer invincible.
  const CFlash flashes[] = {{29, true}, {28, true}, {25, true}, {24, true}, {30, false}, {27, false}, {0, false}};
  for (const CFlash& f : flashes) {
    // The end step counts the timer down before the draw, so one more is set: 30 to have 29 drawn.
    // Zero is not counted further and is set as it is.
    game.Set(player, "invincibilityTimer", f.timer + (f.timer > 0 ? 1 : 0));
    game.RecordCalls({"shader_set"});
    Step();
    EXPECT_EQ(CallsOf("shader_set(" + std::to_string(shFlash) + ")").size(), f.on ? 1u : 0u) << f.timer;
    game.StopRecording();
    game.ClearCalls();
  }
  game.Set(player, "controlsActive", false);
  // In a started level the step would switch the controls of a landed player straight back on, and
  // the arm would be drawn again.
  game.Set(level, "started", false);
  game.RecordCalls({"draw_sprite_ext"});
  Step();
  EXPECT_EQ(DrawnSprites().size(), 1u) << "inactive: the body only";
}

TEST_F(PlayerEndTest, TheBeamDrawsNothingAtZeroLengthAndRestartsAStoppedLoopSilently) {
  const CLocal beam = Make(objTractorBeam, 50, 50);
  game.Set(beam, "beaming", true);
  game.RecordCalls({"draw_sprite_ext", "audio_play_sound", "audio_sound_gain"});
  Step();
  const std::vector<std::string> beams = CallsOf("draw_sprite_ext(" + std::to_string(sprTractorBeam) + ",");
  ASSERT_EQ(beams.size(), 1u);
  // Start and end are both at 50, 50, so the beam sprite is still drawn once, but with a
  // horizontal scale of 0. Its source keeps its own draw.
  EXPECT_NE(beams.front().find(", 50, 50, 0, 1, 0, "), std::string::npos) << beams.front();
  EXPECT_EQ(CallsOf("draw_sprite_ext(" + std::to_string(sprBeamSource) + ",").size(), 1u);
  game.ClearCalls();
  // The loop is stopped from outside while the beam stays on, so the next step has to notice it
  // and start a new voice.
  game.Call("audio_stop_sound", {game.Get(beam, "beamingSound")});
  Step();
  const std::vector<std::string> started = CallsOf("audio_play_sound(" + std::to_string(sndBeamLoop) + ", 1, 1)");
  ASSERT_EQ(started.size(), 1u);
  const std::string voice = started.front().substr(started.front().find(" = ") + 3);
  EXPECT_EQ(CallsOf("audio_sound_gain(" + voice + ", 0, 0)").size(), 1u) << "silent at first";
  EXPECT_EQ(CallsOf("audio_sound_gain(" + voice + ", 1, 500)").size(), 1u) << "then gliding in";
}

}  // namespace

namespace {

TEST_F(PlayerEndTest, BothBeamSpritesTakeTheirFrameFromTheClockTwentyASecond) {
  // 30 pixels long on a 16-pixel sprite: a scale of 1.875 (shown rounded).
  const CLocal beam = Make(objTractorBeam, 50, 50);
  game.Set(beam, "beaming", true);
  game.Set(beam, "endX", 80);
  game.RecordCalls({"draw_sprite_ext"});
  // Past 200 ms the four frames come round again.
  for (int i = 0; i < 16; ++i) {
    game.ClearCalls();
    const double now = Num(game.Global("global"), "current_time");  // the coming frame's
    Step();
    // Each frame lasts 50 ms: at 130 ms the clock gives 2.6 and so frame 2, at 210 ms it gives
    // 4.2, which wraps round to frame 0.
    const int expected = static_cast<int>(std::fmod(now / 1000 * 20, 4));  // 4 frames each
    for (int32_t sprite : {sprTractorBeam, sprBeamSource}) {
      const std::vector<std::string> drawn = CallsOf("draw_sprite_ext(" + std::to_string(sprite) + ", ");
      ASSERT_EQ(drawn.size(), 1u);
      EXPECT_EQ(drawn.front().rfind("draw_sprite_ext(" + std::to_string(sprite) + ", " + std::to_string(expected) + ",", 0), 0u)
          << now << ": " << drawn.front();
      // Only the beam is stretched to its length; the source keeps a scale of 1 however far the
      // beam reaches.
      const std::string scale = sprite == sprTractorBeam ? ", 50, 50, 1.88, 1, 0, " : ", 50, 50, 1, 1, 0, ";
      EXPECT_NE(drawn.front().find(scale), std::string::npos) << drawn.front();
    }
  }
}

}  // namespace
