// Outlined text and padded strings, the colour-outline shader's set-up,
// the floating text popups, the one-shot effects and the level-end icons
// that ease into their slots or leave the room with a popup.
#include <string>
#include <vector>

#include "GameHarness/GameHarness.h"

namespace {

// Fixture for the tests below. Each test starts in the bare rmGameOver room, and TearDown clears
// the three object kinds the tests create. Several tests assert an exact number of popups or
// effects in the room, so an instance left over from an earlier test would break their counts.
class EffectsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game.EnterBareRoom(rmGameOver);
  }
  void TearDown() override {
    // Given an object index instead of an instance, instance_destroy removes every instance of
    // that object, so a test that stops early at an ASSERT still leaves none behind.
    for (int32_t object : {objTextPopup, objStaticAnimation, objEndIngredient}) game.Call("instance_destroy", {object});
    GameTest::TearDown();
  }
  double Num(const RValue& holder, const char* variable) { return Game_ToReal(game.Get(holder, variable)); }
  bool Exists(const RValue& instance) { return Game_True(game.Call("instance_exists", {instance})); }
  // The object comes first here, unlike in instance_create_depth, so that depth can default to 0.
  CLocal Make(int32_t object, double x, double y, double depth = 0) {
    return game.Call("instance_create_depth", {x, y, depth, object});
  }
  // The text draws of the calls run by what.
  template <typename What>
  std::vector<std::string> TextDraws(What what) {
    // Recording starts before the list is cleared, so the returned list holds what ran inside the
    // callable and nothing earlier. Each entry is the call with its arguments and result as text,
    // in call order, which lets tests check the drawing order too.
    game.RecordCalls({"draw_text_color", "draw_text_transformed_color"});
    game.ClearCalls();
    what();
    game.StopRecording();
    return game.Calls();
  }
};

TEST_F(EffectsTest, AnOutlineIsFourAxisCopiesUnderTheText) {
  // The fourth argument is the text's colour and the fifth the outline's. The text has to be drawn
  // last, or the copies would cover it. Each draw repeats one colour four times because the
  // builtin takes one per corner.
  const std::vector<std::string> plain =
      TextDraws([&] { game.Call("vrs_Script_DrawTextOutline", {10, 20, "hi", 255, 6827068, 1}); });
  const std::vector<std::string> expected = {
      "draw_text_color(11, 20, hi, 6827068, 6827068, 6827068, 6827068, 1) = undefined",
      "draw_text_color(9, 20, hi, 6827068, 6827068, 6827068, 6827068, 1) = undefined",
      "draw_text_color(10, 21, hi, 6827068, 6827068, 6827068, 6827068, 1) = undefined",
      "draw_text_color(10, 19, hi, 6827068, 6827068, 6827068, 6827068, 1) = undefined",
      "draw_text_color(10, 20, hi, 255, 255, 255, 255, 1) = undefined"};
  EXPECT_EQ(plain, expected);
  // Turned text: the copies still sit along the screen's axes, scale away.
  const std::vector<std::string> turned =
      TextDraws([&] { game.Call("vrs_Script_DrawTextOutlineTransformed", {10, 20, "hi", 255, 0, 1, 2, 90}); });
  // The offset equals the scale: with x 10 and scale 2 the copies land at 12 and 8. The angle 90
  // is passed on to each draw but does not turn the offsets.
  const std::vector<std::string> expectedTurned = {
      "draw_text_transformed_color(12, 20, hi, 2, 2, 90, 0, 0, 0, 0, 1) = undefined",
      "draw_text_transformed_color(8, 20, hi, 2, 2, 90, 0, 0, 0, 0, 1) = undefined",
      "draw_text_transformed_color(10, 22, hi, 2, 2, 90, 0, 0, 0, 0, 1) = undefined",
      "draw_text_transformed_color(10, 18, hi, 2, 2, 90, 0, 0, 0, 0, 1) = undefined",
      "draw_text_transformed_color(10, 20, hi, 2, 2, 90, 255, 255, 255, 255, 1) = undefined"};
  EXPECT_EQ(turned, expectedTurned);
}

// The copies' places are the script's x + 1, x - 1, y + 1 and y - 1 (or
// the scale): a position given as text is refused by the first +, as the
// script refuses it, and nothing is drawn after the refusal.
TEST_F(EffectsTest, AnOutlinesPositionIsAddedToAsTheScriptAdds) {
  struct CCase {
    const char* what;
    const char* script;
    bool transformed, textX;
    // How many copies are drawn before the error. A text x fails in the very first x + 1, giving
    // 0. A text y passes unchanged through the two x copies and fails at y + 1, giving 2.
    size_t drawnFirst;
  };
  const CCase cases[] = {
      {"x as text", "vrs_Script_DrawTextOutline", false, true, 0},
      {"y as text", "vrs_Script_DrawTextOutline", false, false, 2},
      {"x as text, turned", "vrs_Script_DrawTextOutlineTransformed", true, true, 0},
      {"y as text, turned", "vrs_Script_DrawTextOutlineTransformed", true, false, 2},
  };
  for (const CCase& c : cases) {
    std::string error;
    const std::vector<std::string> drawn = TextDraws([&] {
      CLocal x, y;
      x = 10;
      y = 20;
      // One coordinate per case becomes text. The text looks like a number on purpose: an addition
      // that quietly converted "10" would draw all five and fail the case.
      if (c.textX) {
        x = "10";
      } else {
        y = "20";
      }
      // The error leaves through the captured variable because TextDraws returns just the draws.
      // The turned script takes two more arguments, scale 2 and angle 0.
      error = c.transformed ? game.CallForError(c.script, {x, y, "hi", 255, 0, 1, 2, 0})
                            : game.CallForError(c.script, {x, y, "hi", 255, 0, 1});
    });
    EXPECT_NE(error.find("unable to add a number to string"), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(drawn.size(), c.drawnFirst) << c.what << ": the copies before the refused one";
  }
}

TEST_F(EffectsTest, PaddingGrowsATextToALengthAndNeverCutsIt) {
  struct CCase {
    const char* script;
    CLocal text, length, pad;
    std::string expected;
  };
  // Turns a plain literal into a CLocal, so that numbers, strings and undefined can share one
  // table.
  auto value = [](const CGameArg& v) {
    CLocal local;
    local = *v.get();
    return local;
  };
  const CLocal none = Game_Undefined();
  // Whole pads are added while the text is shorter than the length: "5" to length 4 with "ab" goes
  // to "5ab", then "5abab". Length counts characters, not bytes: two accented letters take four
  // bytes yet still get two spaces. An empty or undefined pad means spaces, and an undefined
  // length leaves the text alone.
  const CCase cases[] = {
      {"vrs_Script_StringPadRight", value("ab"), value(5), none, "ab   "},
      {"vrs_Script_StringPadLeft", value(7), value(3), value("0"), "007"},
      {"vrs_Script_StringPadRight", value(5), value(4), value("ab"), "5abab"},  // overshoots
      {"vrs_Script_StringPadLeft", value("abcdef"), value(3), none, "abcdef"},
      {"vrs_Script_StringPadRight", value("x"), value(3), value(""), "x  "},
      {"vrs_Script_StringPadLeft", value("x"), value(3), value(""), "  x"},
      {"vrs_Script_StringPadRight", value("abc"), none, value("-"), "abc"},
      {"vrs_Script_StringPadRight", value("\xc3\xa9\xc3\xa9"), value(4), none, "\xc3\xa9\xc3\xa9  "},
      {"vrs_Script_StringPadLeft", value("\xc3\xa9"), value(3), value("\xc3\xa9"), "\xc3\xa9\xc3\xa9\xc3\xa9"},
  };
  for (const CCase& c : cases) {
    const CLocal padded = game.Call(c.script, {c.text, c.length, c.pad});
    // The kind is checked apart from the text because two rows pass a number as the text, and the
    // result must still be a string.
    EXPECT_EQ(RValue_Kind(padded.get()), static_cast<uint32_t>(RVK_STRING)) << c.script << " " << c.expected;
    EXPECT_EQ(Game_Text(padded), c.expected) << c.script;
  }
  // A numeric pad is not converted. "a" is shorter than 3, so the pad is reached and adding 5 to a
  // string raises the error.
  for (const char* script : {"vrs_Script_StringPadRight", "vrs_Script_StringPadLeft"})
    EXPECT_NE(game.CallForError(script, {"a", 3, 5}).find("unable to add a number to string"), std::string::npos)
        << script;
}

TEST_F(EffectsTest, TheFilesTopLevelCodeBindsItsFunctionsToGlobals) {
  for (const char* global : {"DrawTextOutline", "DrawTextOutlineTransformed", "StringPadRight", "StringPadLeft",
                             "SetColorOutlineShader", "FxStaticAnimation"})
    EXPECT_TRUE(Game_True(game.Call("is_method", {game.Global(global)}))) << global;
  CLocal global;
  // The global object is wrapped as a value so that CallMethod can use it as the holder of the
  // function.
  RValue_SetObject(global.get(), g_GlobalObject);
  EXPECT_EQ(Game_Text(game.CallMethod(global, "StringPadLeft", {1, 2, "0"})), "01");
}

// The uniforms' values as the shader builtin received them.
std::vector<std::vector<double>> g_uniforms;
void RecordUniform(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  std::vector<double> values;
  for (int i = 0; i < argc; ++i) values.push_back(Game_ToReal(args[i]));
  g_uniforms.push_back(values);
  RValue_SetUndefined(&result);
}

TEST_F(EffectsTest, TheOutlineShaderGetsThePagesTexelSizeAndTheColourOver256) {
  const CLocal texture = game.Call("sprite_get_texture", {sprCaneFresh, 0});
  const double texelWidth = Game_ToReal(game.Call("texture_get_texel_width", {texture}));
  const double texelHeight = Game_ToReal(game.Call("texture_get_texel_height", {texture}));
  // A texel's width is 1 divided by the texture's width, so a page wider than the sprite gives a
  // smaller value than the sprite's own width would.
  EXPECT_LT(texelWidth, 1 / Game_ToReal(game.Call("sprite_get_width", {sprCaneFresh}))) << "the page, not the frame";
  struct CCase {
    double colour, red, green, blue;
  };
  // Red is the low byte, then green, then blue: 6827068 is 104 * 65536 + 44 * 256 + 60. Dividing
  // by 256 means a full channel gives 255 / 256 = 0.99609375, not 1. The 255.7 row shows that a
  // fraction is dropped before the split.
  const CCase cases[] = {{16777215, 0.99609375, 0.99609375, 0.99609375},
                         {255, 0.99609375, 0, 0},
                         {255.7, 0.99609375, 0, 0},
                         {6827068, 60 / 256.0, 44 / 256.0, 104 / 256.0}};
  // Without this call the first case could record shader_get_uniform and fail the exact list
  // compared below.
  game.Call("vrs_Script_SetColorOutlineShader", {texture, 0});  // the handles looked up, whenever first
  for (const CCase& c : cases) {
    g_uniforms.clear();
    game.RecordCalls({"shader_get_uniform", "shader_set"});
    game.ClearCalls();
    game.Replace("shader_set_uniform_f", RecordUniform);
    game.Call("vrs_Script_SetColorOutlineShader", {texture, c.colour});
    game.StopRecording();
    EXPECT_EQ(game.Calls(), std::vector<std::string>{"shader_set(1) = undefined"}) << "nothing looked up again";
    ASSERT_EQ(g_uniforms.size(), 2u);
    // The handles are fetched here after recording has stopped, so these lookups do not show up in
    // the calls checked above. The order is fixed as well: texel size first, colour second.
    EXPECT_EQ(g_uniforms[0], (std::vector<double>{Game_ToReal(game.Call("shader_get_uniform", {1, "u_texelSize"})),
                                                  texelWidth, texelHeight}));
    EXPECT_EQ(g_uniforms[1], (std::vector<double>{Game_ToReal(game.Call("shader_get_uniform", {1, "u_color"})), c.red,
                                                  c.green, c.blue}))
        << c.colour;
    EXPECT_EQ(Game_ToReal(game.Call("shader_current")), 1) << "left current";
  }
  // The script leaves its shader current, so it is reset here to keep it from applying to later
  // drawing.
  game.Call("shader_reset");
}

// Up at 3 to 4.5 pixels a step, 0.5 less each step, at rest after 6 to 9
// steps; the alarm removes it in the 70th step after the one that made it.
TEST_F(EffectsTest, APopupRisesStopsAndGoesSeventyStepsLater) {
  // The starting speed differs by seed, so the checks are ranges. A start of -4 loses 0.5 a step
  // and reaches 0 after 8 steps, inside the 7 to 10 accepted below.
  for (uint32_t seed : {1u, 2u, 3u}) {
    game.Seed(seed);
    const CLocal popup = Make(objTextPopup, 100, 200);
    EXPECT_EQ(Game_Text(game.Get(popup, "text")), "");
    EXPECT_EQ(Num(popup, "image_blend"), 15987199);
    EXPECT_EQ(Num(popup, "friction"), 0.5);
    const double start = Num(popup, "vspeed");
    EXPECT_LT(start, -3);
    EXPECT_GE(start, -4.5);
    // Stays 0 while the popup rises, then holds the first step without a rise. Any later rise
    // fails the check in the loop, and a popup that never stopped would leave 0 and fail the lower
    // bound.
    int still = 0;
    double y = 200;
    // The popup must survive 69 steps and be gone after one more, which pins the removal to step
    // 70 exactly.
    for (int step = 1; step <= 69; ++step) {
      game.RunFrames(1);
      if (Num(popup, "y") < y) {
        EXPECT_EQ(still, 0) << "rises only at first";
      } else if (!still) {
        still = step;
      }
      y = Num(popup, "y");
    }
    EXPECT_GE(still, 7) << seed;  // the first step without a rise
    EXPECT_LE(still, 10) << seed;
    EXPECT_TRUE(Exists(popup));
    game.RunFrames(1);
    EXPECT_FALSE(Exists(popup)) << seed;
  }
}

TEST_F(EffectsTest, APopupDrawsItsOutlinedTextOverTheLayers) {
  const CLocal popup = Make(objTextPopup, 100, 200);
  game.Set(popup, "text", "+5");
  // Setting speed to 0 stops the rise, so the text is drawn at exactly y 200.
  game.Set(popup, "speed", 0);
  // The debug text's outlined block is drawn the same way: out of the way.
  const CLocal debugText = Game_Real(objDebugTextDisplay);
  game.Set(debugText, "visible", false);
  std::vector<std::string> drawn = TextDraws([&] { game.RunFrames(1); });
  game.Set(debugText, "visible", true);
  // Four outline copies and the text itself. The ASSERT also guards the indexing of entries 0 and
  // 4.
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(drawn[0], "draw_text_color(101, 200, +5, 6827068, 6827068, 6827068, 6827068, 1) = undefined");
  EXPECT_EQ(drawn[4], "draw_text_color(100, 200, +5, 15987199, 15987199, 15987199, 15987199, 1) = undefined");
  // Read after the frame, these show the alignment left set by the drawing: 1 is centre
  // horizontally and middle vertically.
  EXPECT_EQ(Game_ToReal(game.Call("draw_get_halign")), 1);
  EXPECT_EQ(Game_ToReal(game.Call("draw_get_valign")), 1);
  EXPECT_EQ(Game_ToReal(game.Call("draw_get_font")), 0);
}

// The effect plays its sprite once: it goes in the step whose advance
// passes the last frame.
TEST_F(EffectsTest, AnEffectGoesWhenItsAnimationPassesTheLastFrame) {
  game.Call("vrs_Script_FxStaticAnimation", {50, 60, -3, sprFxFront});
  std::vector<CLocal> made = game.Instances(objStaticAnimation);
  ASSERT_EQ(made.size(), 1u);
  const CLocal effect = made[0];
  EXPECT_EQ(Num(effect, "sprite_index"), sprFxFront);
  EXPECT_EQ(Num(effect, "depth"), -3);
  const double frames = Num(effect, "image_number");
  // The bound of 400 ends the loop if the effect never goes; the check after the loop then fails.
  for (int step = 1; step < 400 && Exists(effect); ++step) {
    const double before = Num(effect, "image_index");
    // Frames advanced per step. Speed type 0 is in frames per second and is divided by the game's
    // speed: 30 a second at 60 steps a second is half a frame. The other type is already per step.
    // Both values are read before the step, since the instance may be gone after it.
    const double advance = Num(effect, "image_speed") * Game_ToReal(game.Call("sprite_get_speed", {sprFxFront})) /
                           (Game_ToReal(game.Call("sprite_get_speed_type", {sprFxFront})) == 0
                                ? Game_ToReal(game.Call("game_get_speed", {0}))
                                : 1);
    game.RunFrames(1);
    EXPECT_EQ(Exists(effect), before + advance < frames) << step << " at " << before;
  }
  EXPECT_FALSE(Exists(effect));
}

// Steps after SetTarget until the icon's popup is made.
int StepsToPopup(CGameHarness& game, const RValue& icon) {
  for (int step = 1; step <= 60; ++step) {
    game.RunFrames(1);
    if (!game.Instances(objTextPopup).empty()) return step;
  }
  return -1;
}

TEST_F(EffectsTest, ATargetedIconPopsOnceWithinTwoPixelsOfItsSlot) {
  struct CCase {
    double distance;
    int step;
  };
  // The approach is eased: three times the distance, 300 against 100, takes 10 more steps, not
  // three times as many. At distance 0 the popup comes in the first step.
  for (const CCase& c : {CCase{300, 48}, CCase{100, 38}, CCase{0, 1}}) {
    const CLocal icon = Make(objEndIngredient, 100, 150);
    EXPECT_EQ(Num(icon, "lerpSpd"), 0);
    EXPECT_EQ(Num(icon, "gravity"), 0.25);
    game.CallMethod(icon, "SetTarget", {100 + c.distance, 150});
    // SetTarget clears the icon's own motion, so from here the easing moves it rather than speed.
    EXPECT_EQ(Num(icon, "speed"), 0);
    EXPECT_EQ(StepsToPopup(game, icon), c.step) << c.distance;
    const std::vector<CLocal> popups = game.Instances(objTextPopup);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(Game_Text(game.Get(popups[0], "text")), "+100");
    EXPECT_EQ(Num(popups[0], "image_blend"), 15987199);
    EXPECT_EQ(Num(popups[0], "depth"), -10);
    // The icon still rests at its slot during these steps, so a missing once-only guard would show
    // up as more popups.
    game.RunFrames(3);
    EXPECT_EQ(game.Instances(objTextPopup).size(), 1u) << "one popup only";
    // Both are removed before the next case, because StepsToPopup would otherwise find the old
    // popup at once.
    game.Call("instance_destroy", {objTextPopup});
    game.Call("instance_destroy", {icon});
  }
}

// Outside the room an untargeted icon shows its text rising fast from the
// bottom edge and goes; a targeted one (made below the room) stays.
TEST_F(EffectsTest, AnUntargetedIconLeavingTheRoomPopsAtTheBottomEdge) {
  const double bottom = Num(game.Global("global"), "room_height");
  // It starts below the room like the loose icon but has a slot inside it. Running both through
  // the same step shows that having a target makes the difference, and the single popup afterwards
  // proves this one made none.
  const CLocal targeted = Make(objEndIngredient, 100, bottom + 16);
  game.Set(targeted, "sprite_index", sprCaneFresh);
  game.CallMethod(targeted, "SetTarget", {100, bottom - 60});
  const CLocal loose = Make(objEndIngredient, 40, bottom + 40);
  game.Set(loose, "sprite_index", sprCaneFresh);
  // Replaces the default "+100" seen in the previous test, showing that the popup takes its text
  // from the icon.
  game.Set(loose, "effectText", "+400");
  game.RunFrames(1);
  EXPECT_TRUE(Exists(targeted));
  EXPECT_FALSE(Exists(loose));
  const std::vector<CLocal> popups = game.Instances(objTextPopup);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(Game_Text(game.Get(popups[0], "text")), "+400");
  EXPECT_EQ(Num(popups[0], "depth"), -10);
  EXPECT_LT(Num(popups[0], "x"), 40) << "where the icon was, after its leftward jump";
  EXPECT_GT(Num(popups[0], "x"), 34);
  // The popup is placed on the room's edge, not at the icon's height 40 pixels lower, where it
  // would start out of view.
  EXPECT_EQ(Num(popups[0], "y"), bottom);
  EXPECT_LE(Num(popups[0], "vspeed"), -4) << "faster than its own Create's";
  EXPECT_GT(Num(popups[0], "vspeed"), -7);
}

}  // namespace
