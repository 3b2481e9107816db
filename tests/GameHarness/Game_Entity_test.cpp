// The entity base: height, velocity, default movement, room confinement,
// depth, drawing and the shadow it owns; and the shadow's own drawing.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "GameHarness/GameEntities.h"

namespace {

using EntityBaseTest = EntityTest;

// Each step adds 0.2 to zSpeed and then zSpeed to z, so after n steps z is -10 + 0.1 * n * (n +
// 1): -1 on step 9, and a computed 1 on step 10, which is held at 0 with zSpeed left at 2. The
// step after a landing replaces gravity with a rebound of -0.4 times the landing speed. All the
// step numbers below follow from these constants.
TEST_F(EntityBaseTest, ADroppedEntityBouncesOnceAudiblyThenRests) {
  const CLocal e = MakeEntity(100, 60);
  game.Set(e, "z", -10);
  game.RecordCalls({"audio_play_sound", "audio_sound_pitch"});
  std::vector<double> z, zSpeed;
  std::vector<size_t> sounds;
  for (int step = 1; step <= 21; ++step) {
    Step();
    z.push_back(Num(e, "z"));
    zSpeed.push_back(Num(e, "zSpeed"));
    // The count runs on over the whole test, so an unchanged 1 at the end shows that the second
    // landing was silent.
    sounds.push_back(CallsOf("audio_play_sound(").size());
  }
  // Steps count from 1 and the vectors from 0; sounds is indexed directly, so sounds[9] belongs to
  // step 10.
  auto at = [](const std::vector<double>& v, int step) { return v[static_cast<size_t>(step - 1)]; };
  EXPECT_NEAR(at(z, 9), -1, 1e-9);
  EXPECT_NEAR(at(z, 10), 0, 1e-9);
  EXPECT_NEAR(at(zSpeed, 10), 2, 1e-9) << "landed on step 10";
  EXPECT_EQ(sounds[9], 0u);
  // 2 * -0.4 = -0.8, and z moves by that in the same step, without gravity being added to it.
  EXPECT_NEAR(at(zSpeed, 11), -0.8, 1e-9);
  EXPECT_NEAR(at(z, 11), -0.8, 1e-9);
  ASSERT_EQ(sounds[10], 1u) << "the landing sounds in the step after it";
  EXPECT_EQ(CallsOf("audio_play_sound(")[0].rfind("audio_play_sound(" + std::to_string(sndLand) + ", 0.50, 0) = ", 0),
            0u)
      << CallsOf("audio_play_sound(")[0];
  // The pitch is drawn at random and this test sets no seed, so a range is checked. The scan skips
  // the sound instance's id, which is the first argument.
  double pitch = 0;
  ASSERT_EQ(CallsOf("audio_sound_pitch(").size(), 1u);
  ASSERT_EQ(std::sscanf(CallsOf("audio_sound_pitch(")[0].c_str(), "audio_sound_pitch(%*[^,], %lf)", &pitch), 1);
  EXPECT_GE(pitch, 0.9);
  EXPECT_LE(pitch, 1.1);
  double peak = 0;
  // From -0.8 the height goes -1.4, -1.8, -2, -2, -1.8, -1.4, -0.8 and reaches 0 on step 19; the
  // speed passes through 0 on step 15, which is why the peak holds for two steps.
  for (int step = 11; step <= 19; ++step) peak = std::min(peak, at(z, step));
  EXPECT_NEAR(peak, -2, 1e-9);
  EXPECT_LT(at(z, 18), -0.5) << "still up before step 19";
  EXPECT_NEAR(at(z, 19), 0, 1e-9);
  EXPECT_NEAR(at(zSpeed, 19), 0.8, 1e-9) << "landed again on step 19";
  EXPECT_EQ(at(zSpeed, 20), 0) << "a rebound of 0.32 is cut off";
  EXPECT_EQ(at(z, 20), 0);
  EXPECT_EQ(at(z, 21), 0);
  EXPECT_EQ(sounds[20], 1u) << "no second landing sound";
}

// An entity at z 0 with a height speed is treated as one that has just landed: the speed is
// multiplied by -0.4, and a result smaller than 0.5 in size becomes 0 without a sound.
TEST_F(EntityBaseTest, AGroundedEntityTurnsItsHeightSpeedIntoABounce) {
  struct CCase {
    const char* what;
    double zSpeed;
    bool silent;  // hitGroundSound undefined
    double zSpeedAfter, zAfter;
    size_t sounds;
  };
  // 1.25 gives -0.5, which still counts, while 1.2 gives -0.48 and is cut off. The upward -2 turns
  // into a downward 0.8: big enough to sound, but the ground keeps z at 0. The silent case bounces
  // like the others, 5 to -2.
  const CCase cases[] = {
      {"a rebound of exactly 0.5 sounds", 1.25, false, -0.5, -0.5, 1},
      {"a rebound just under 0.5 is cut off", 1.2, false, 0, 0, 0},
      {"an upward speed at z 0 stays on the ground", -2, false, 0.8, 0, 1},
      {"at rest it stays at rest", 0, false, 0, 0, 0},
      {"an undefined sound lands silently", 5, true, -2, -2, 0},
  };
  for (const CCase& c : cases) {
    const CLocal e = MakeEntity(100, 60);
    game.Set(e, "zSpeed", c.zSpeed);
    if (c.silent) game.Set(e, "hitGroundSound", Game_Undefined());
    game.ClearCalls();
    game.RecordCalls({"audio_play_sound"});
    Step();
    game.StopRecording();
    EXPECT_NEAR(Num(e, "zSpeed"), c.zSpeedAfter, 1e-9) << c.what;
    EXPECT_NEAR(Num(e, "z"), c.zAfter, 1e-9) << c.what;
    EXPECT_EQ(game.Calls().size(), c.sounds) << c.what;
    // An entity left over from one case would go on bouncing in the next one's step, where its
    // landing sound could be counted.
    game.Call("instance_destroy", {e});
  }
}

// Directions are in degrees with y growing downwards, so 90 gives a negative ySpeed. No step runs
// here, which keeps friction and movement out of the numbers. The tolerance is 1e-6 because single
// precision cannot hold values such as 2.4 more closely.
TEST_F(EntityBaseTest, PushAndBrakeChangeTheVelocityThroughTheSinglePrecisionBuiltins) {
  struct CCase {
    const char* what;
    double xSpeed, ySpeed;
    const char* method;
    std::vector<double> args;
    double xAfter, yAfter;
  };
  // The brake shortens the velocity and keeps its direction: (3, 4) has length 5, a brake of 1
  // leaves 4, and 4/5 of each part is (2.4, 3.2). The length stops at 0 and does not turn
  // negative, as the brake of 7 shows.
  const CCase cases[] = {
      {"a negative brake at rest pushes along direction 0", 0, 0, "Decelerate", {-1}, 1, 0},
      {"a push up the screen", 0, 0, "AddSpeedTowards", {2, 90}, 0, -2},
      {"a push to the right", 0, 0, "AddSpeedTowards", {2, 0}, 2, 0},
      {"a push adds to what is there", 1, 1, "AddSpeedTowards", {2, 180}, -1, 1},
      {"a brake keeps the direction", 3, 4, "Decelerate", {1}, 2.4, 3.2},
      {"a brake larger than the speed stops", 3, 4, "Decelerate", {7}, 0, 0},
      {"a brake at rest leaves it at rest", 0, 0, "Decelerate", {0.1}, 0, 0},
  };
  const CLocal e = MakeEntity(100, 60);
  for (const CCase& c : cases) {
    game.Set(e, "xSpeed", c.xSpeed);
    game.Set(e, "ySpeed", c.ySpeed);
    if (c.args.size() == 1)
      game.CallMethod(e, c.method, {c.args[0]});
    else
      game.CallMethod(e, c.method, {c.args[0], c.args[1]});
    EXPECT_NEAR(Num(e, "xSpeed"), c.xAfter, 1e-6) << c.what;
    EXPECT_NEAR(Num(e, "ySpeed"), c.yAfter, 1e-6) << c.what;
  }
  // Called from elsewhere, the method still acts on its own entity.
  const CLocal other = MakeEntity(50, 60);
  // With e at rest, a push that reached it in place of the other entity would show as an xSpeed of
  // 1.
  game.Set(e, "xSpeed", 0);
  game.Set(e, "ySpeed", 0);
  game.CallMethod(other, "AddSpeedTowards", {1, 0});
  EXPECT_EQ(Num(other, "xSpeed"), 1);
  EXPECT_EQ(Num(e, "xSpeed"), 0);
}

// A wall's box starts at its x: at 128 it is 128 to 143 (and 48 to 63).
TEST_F(EntityBaseTest, TheDefaultMovementCreepsUpToSolidsAtMostTenPixelsAStep) {
  Make(objWall, 128, 48);
  const CLocal e = MakeEntity(128 - 7 - 15, 55);  // 15 free pixels before the wall
  ExpectCreepUpToTheWall(e);
  // The wall's first pixel is 128, so the box ends at 127 and x, 6 less, is 121. The free move
  // below starts from there: 121 - 2.5 = 118.5.
  EXPECT_EQ(Num(e, "bbox_right"), 127);
  // A free path takes the whole move, fraction included.
  game.Set(e, "xSpeed", -2.5);
  game.Set(e, "ySpeed", 0);
  Step();
  EXPECT_EQ(Num(e, "x"), 118.5);
}

// Switching the default movement off leaves the velocity alone, yet depth is still set to -y. An
// immovable entity is put back at 60, 60, where it was made, and loses its speed and height even
// though all of them were changed from outside.
TEST_F(EntityBaseTest, MovementSwitchedOffOrHeldStillConfinesAndOrders) {
  const CLocal off = MakeEntity(100, 60);
  game.Set(off, "useDefaultMovementCode", false);
  game.Set(off, "xSpeed", 5);
  const CLocal held = MakeEntity(60, 60);
  game.Set(held, "immovable", true);
  game.Set(held, "x", 70);
  game.Set(held, "y", 80);
  game.Set(held, "xSpeed", 3);
  game.Set(held, "z", -4);
  Step();
  EXPECT_EQ(Num(off, "x"), 100);
  EXPECT_EQ(Num(off, "xSpeed"), 5) << "no friction either";
  EXPECT_EQ(Num(off, "depth"), -60);
  EXPECT_EQ(Num(held, "x"), 60);
  EXPECT_EQ(Num(held, "y"), 60);
  EXPECT_EQ(Num(held, "xSpeed"), 0);
  EXPECT_EQ(Num(held, "z"), 0);
  // With depthIsY off the depth belongs to whoever sets it; y moves to 90 so that a depth still
  // taken from y would read -90 and not 7.
  game.Set(off, "depthIsY", false);
  game.Set(off, "depth", 7);
  game.Set(off, "y", 90);
  Step();
  EXPECT_EQ(Num(off, "depth"), 7);
}

// The 240 x 135 room: each edge of the 14-pixel box ends a pixel inside.
TEST_F(EntityBaseTest, BoxesAtTheRoomsEdgesAreKeptAPixelInside) {
  struct CCase {
    const char* what;
    double x, y;
    const char* edge;
    double after;
  };
  // The box runs from 7 pixels before the origin to 6 after it. At x 234 it would end at 240 and
  // is moved back to 239; at y 129 it would end at 135 and is moved back to 134.
  const CCase cases[] = {
      {"left edge at 0", 7, 60, "bbox_left", 1},          {"right edge at the width", 234, 60, "bbox_right", 239},
      {"top edge at 0", 100, 7, "bbox_top", 1},           {"bottom edge at the height", 100, 129, "bbox_bottom", 134},
      {"far outside to the left", -50, 60, "bbox_left", 1}, {"inside stays", 100, 60, "bbox_left", 93},
  };
  for (const CCase& c : cases) {
    const CLocal e = MakeEntity(c.x, c.y);
    Step();
    EXPECT_EQ(Num(e, c.edge), c.after) << c.what;
    game.Call("instance_destroy", {e});
  }
}

TEST_F(EntityBaseTest, TheSpriteIsDrawnAtWholePixelsRaisedByTheHeight) {
  const CLocal e = MakeEntity(50.5, 100);
  game.Set(e, "z", -2.6);  // -2.4 after the step's gravity
  game.RecordCalls({"draw_sprite_ext"});
  Step();
  EXPECT_NEAR(Num(e, "z"), -2.4, 1e-9);
  // The height is added to y before rounding: 100 - 2.4 = 97.6 gives 98, and 50.5 gives 50. The
  // expected text spells out the sprite's index as 39, so it has to change if sprBigCrate is
  // renumbered.
  EXPECT_EQ(CallsOf("draw_sprite_ext(" + std::to_string(sprBigCrate)),
            std::vector<std::string>{"draw_sprite_ext(39, 0, 50, 98, 1, 1, 0, 16777215, 1) = undefined"})
      << "halves to the even neighbour";
}

// Hovering wins over holding when both apply. The outline shader is set just before the sprite and
// reset just after it, so that later drawing is not outlined too.
TEST_F(EntityBaseTest, HeldEntitiesAreOutlinedGreenAndHoveredOnesWhite) {
  const CLocal player = Make(objPlayer, 30, 100);

  struct CCase {
    const char* what;
    bool held, hovered;
    std::vector<double> colour;  // empty: no outline
  };
  // Fractions of 256 are exact in single and double precision, so the captured colours can be
  // compared without a tolerance.
  const double green[] = {140.0 / 256, 255.0 / 256, 155.0 / 256};
  const double white = 255.0 / 256;
  const CCase cases[] = {
      {"neither", false, false, {}},
      {"held by the beam", true, false, {green[0], green[1], green[2]}},
      {"hovered", false, true, {white, white, white}},
      {"held and hovered", true, true, {white, white, white}},
  };
  for (const CCase& c : cases) {
    const CLocal e = MakeEntity(100, 60);
    // -4 stands in the player's beamedEntity when the beam holds nothing.
    game.Set(player, "beamedEntity", c.held ? Game_ToReal(game.Get(e, "id")) : -4.0);
    game.Set(e, "hoveredWithMouse", c.hovered);
    game.ClearCalls();
    Capture("shader_set_uniform_f");
    // The player keeps what its beam holds while the button is down.
    game.Replace("mouse_check_button", [](RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
      RValue_SetBool(&result, true);
    });
    game.RecordCalls({"shader_set", "shader_reset", "draw_sprite_ext"});
    const CLocal camera = game.Call("instance_find", {objCamera, 0});
    game.Set(camera, "visible", false);  // its post-process pass sets its own shader and uniform
    Step();
    game.Set(camera, "visible", true);
    game.StopRecording();
    std::vector<std::string> sequence;
    for (const std::string& call : game.Calls()) {
      bool players = false;  // the player's own drawing and its beam's
      // The comma after the index matters: without it a short sprite number would also match
      // longer ones that begin with the same digits, and the crate's own drawing could be dropped
      // from the sequence.
      for (int32_t sprite : {sprPlayerIdle0, sprPlayerArm0, sprTractorBeam, sprBeamSource})
        players = players || call.rfind("draw_sprite_ext(" + std::to_string(sprite) + ",", 0) == 0;
      if (!players) sequence.push_back(call.substr(0, call.find('(')));
    }
    if (c.colour.empty()) {
      EXPECT_EQ(sequence, std::vector<std::string>{"draw_sprite_ext"}) << c.what;
      EXPECT_TRUE(Captured().empty()) << c.what;
    } else {
      ASSERT_EQ(sequence, (std::vector<std::string>{"shader_set", "draw_sprite_ext", "shader_reset"})) << c.what;
      EXPECT_EQ(CallsOf("shader_set(")[0], "shader_set(" + std::to_string(shOutline) + ") = undefined") << c.what;
      // Two uniforms are set, in this order: the texel size, then the colour. The first value of
      // each capture is not part of the data, hence the index 1 and the begin() + 1 below.
      ASSERT_EQ(Captured().size(), 2u) << c.what;
      const double texelWidth = Game_ToReal(
          game.Call("texture_get_texel_width", {game.Call("sprite_get_texture", {sprBigCrate, 0})}));
      EXPECT_EQ(Captured()[0][1], texelWidth) << c.what;
      const std::vector<double> colour(Captured()[1].begin() + 1, Captured()[1].end());
      EXPECT_EQ(colour, c.colour) << c.what;
    }
    EXPECT_FALSE(Game_True(game.Get(e, "hoveredWithMouse"))) << "hovering lasts one frame: " << c.what;
    game.Call("instance_destroy", {e});
  }
  game.Call("instance_destroy", {player});
}

// The shadow is made at the entity's origin and from the first step on sits at the centre of its
// box. It takes height and height speed as they are after that step's movement.
TEST_F(EntityBaseTest, TheShadowFollowsTheBoxCentreAndGoesWithItsEntity) {
  const CLocal e = MakeEntity(100, 60);
  const CLocal shadow = game.Get(e, "shadow");
  ASSERT_TRUE(Game_True(game.Call("instance_exists", {shadow})));
  EXPECT_EQ(Num(shadow, "object_index"), objShadow);
  EXPECT_EQ(Num(shadow, "x"), 100) << "made at the entity's position";
  EXPECT_EQ(Num(shadow, "radius"), 10);
  game.Set(e, "z", -10);
  game.Set(e, "xSpeed", 2);
  Step();
  EXPECT_EQ(Num(shadow, "x"), (Num(e, "bbox_left") + Num(e, "bbox_right")) / 2);
  EXPECT_EQ(Num(shadow, "y"), (Num(e, "bbox_top") + Num(e, "bbox_bottom")) / 2);
  // x is 102 after the move, so the box spans 95 to 108 and its middle is 101.5.
  EXPECT_EQ(Num(shadow, "x"), 101.5) << "the middle of the box, not the origin";
  EXPECT_EQ(Num(shadow, "z"), Num(e, "z"));
  EXPECT_EQ(Num(shadow, "zSpeed"), Num(e, "zSpeed"));
  // Destroying the entity must take its shadow along; the handle read earlier still serves to ask
  // whether the shadow exists.
  game.Call("instance_destroy", {e});
  EXPECT_FALSE(Game_True(game.Call("instance_exists", {shadow})));
  EXPECT_TRUE(game.Instances(objShadow).empty());
}

TEST_F(EntityBaseTest, AShadowIsDrawnOnlyUpInTheAirOrMovingUpOrDown) {
  struct CCase {
    double z, zSpeed;
    bool drawn;
  };
  // Height and speed count separately, and the speed in either direction. The rows with -0.999995
  // and 0.099995 are 0.000005 short of 1 and 0.1 and are still drawn, so the comparisons have a
  // small tolerance.
  const CCase cases[] = {
      {-1, 0, true},    {-0.5, 0, false}, {-0.5, 0.2, true},  {-0.5, -0.8, true},      {0, 0.05, false},
      {0, 0, false},    {-5, 0, true},    {-0.999995, 0, true}, {0, 0.099995, true}, {0, -0.1, true},
  };
  // The debug text sets the same state when it draws: out of the way.
  const CLocal debugText = Game_Real(objDebugTextDisplay);
  game.Set(debugText, "visible", false);
  for (const CCase& c : cases) {
    // This shadow has no entity to follow, so the values set here are still in place when it
    // draws.
    const CLocal shadow = Make(objShadow, 40, 50);
    game.Set(shadow, "z", c.z);
    game.Set(shadow, "zSpeed", c.zSpeed);
    game.Set(shadow, "radius", 8);
    // Neither value is what a drawn shadow leaves behind (alpha 1, colour 16777215), so the checks
    // below can tell a reset state from an untouched one.
    game.Call("draw_set_alpha", {0.5});
    game.Call("draw_set_colour", {255});
    const double alphaBefore = Game_ToReal(game.Call("draw_get_alpha"));  // kept in 255ths
    game.ClearCalls();
    game.RecordCalls({"draw_set_alpha", "draw_set_colour", "draw_circle"});
    Step();
    game.StopRecording();
    const std::string what = "z " + std::to_string(c.z) + ", zSpeed " + std::to_string(c.zSpeed);
    if (c.drawn) {
      // Drawing ends by setting fixed values and does not bring back the earlier 0.5 and 255, so
      // code that draws after a shadow cannot count on its own alpha or colour surviving.
      EXPECT_EQ(game.Calls(), (std::vector<std::string>{"draw_set_alpha(0.30) = undefined",
                                                        "draw_set_colour(0) = undefined",
                                                        "draw_circle(40, 50, 8, 0) = undefined",
                                                        "draw_set_alpha(1) = undefined",
                                                        "draw_set_colour(16777215) = undefined"}))
          << what;
      EXPECT_EQ(Game_ToReal(game.Call("draw_get_alpha")), 1) << what;
      EXPECT_EQ(Game_ToReal(game.Call("draw_get_colour")), 16777215) << what;
    } else {
      EXPECT_TRUE(game.Calls().empty()) << what;
      EXPECT_EQ(Game_ToReal(game.Call("draw_get_alpha")), alphaBefore) << "the draw state untouched: " << what;
      EXPECT_EQ(Game_ToReal(game.Call("draw_get_colour")), 255) << what;
    }
    game.Call("instance_destroy", {shadow});
  }
  // The last case draws nothing different from these defaults, but an undrawn one leaves 0.5 and
  // 255 in place; setting both here keeps the outcome independent of the order of the cases.
  game.Set(debugText, "visible", true);
  game.Call("draw_set_alpha", {1});
  game.Call("draw_set_colour", {16777215});
}

}  // namespace
