// The camera: view 0 eased after the player with a look-ahead to the
// pointer, clamped near the room's edges and placed on whole pixels; the
// effect flags rebuilt from the run's side effects; the blind spot's start,
// drift and disc; the masks' drawing; the post-process pass's calls; the
// cursor. Events run one at a time on the game's own camera, in the level
// room (its build held back), with the pointer put where a case wants it
// (the harness's window maps the pointer through the whole room only).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Common/PointerStandIn.h"
#include "GameHarness/GameHarness.h"

void vrs_Object_objCamera_Step_0(QZObjectBase* self, QZObjectBase* other);
void vrs_Object_objCamera_Step_2(QZObjectBase* self, QZObjectBase* other);
void vrs_Object_objCamera_Other_4(QZObjectBase* self, QZObjectBase* other);
void vrs_Object_objCamera_Draw_0(QZObjectBase* self, QZObjectBase* other);
void vrs_Object_objCamera_Draw_73(QZObjectBase* self, QZObjectBase* other);
void vrs_Object_objCamera_Draw_75(QZObjectBase* self, QZObjectBase* other);

namespace {

using CEvent = void (*)(QZObjectBase*, QZObjectBase*);

class CameraTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartRun(1);
    EnterLevel();
    ASSERT_EQ(game.Instances(objCamera).size(), 1u) << "made once by the start-up object";
    camera = game.Instances(objCamera)[0];
    level = game.Call("instance_find", {objLevel, 0});
    for (const char* name : kLevelState) m_saved.push_back(game.Get(level, name));
    for (const char* flag : {"blackAndWhite", "nearSight", "mouseSight", "tunnelVision", "blindspot"})
      game.Set(camera, flag, false);
    for (const char* v : {"camX", "camY", "camFracX", "camFracY"}) game.Set(camera, v, 0);
    m_pointer = std::make_unique<CPointerStandIn>();
  }
  void TearDown() override {
    game.StopRecording();
    game.Call("instance_destroy", {objPlayer});
    game.EnterBareRoom(rmMainMenu);
    game.RunFrames(1);  // the runner shows the application surface again
    for (size_t i = 0; i < m_saved.size(); ++i) game.Set(level, kLevelState[i], m_saved[i]);
    m_pointer.reset();
    GameTest::TearDown();
  }
  // The level room as a frame has drawn it (its views on the window),
  // without its build.
  void EnterLevel() {
    game.EnterRoom(rmLevel);
    static const VariableNameRecord alarm = {"alarm", Variable_BuiltIn_Find("alarm")};
    CLocal result;
    CCompiledFrame frame("CameraTest", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
    for (CWith with(frame, objLevel); with.Pass();) Game_SetElementOn(frame.Self(), alarm, 0, -1);
    game.RunFrames(1);
  }
  void Perform(CEvent event) {
    CLocal result;
    CCompiledFrame frame("CameraTest", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
    for (CWith with(frame, camera); with.Pass();) event(frame.Self(), frame.Self());
  }
  double Num(const RValue& holder, const char* variable) { return Game_ToReal(game.Get(holder, variable)); }
  double ViewX() { return Game_ToReal(game.Call("camera_get_view_x", {ViewCamera()})); }
  double ViewY() { return Game_ToReal(game.Call("camera_get_view_y", {ViewCamera()})); }
  CLocal ViewCamera() { return game.Call("view_get_camera", {0}); }
  // The one player of the room, at (x, y) with its controls on.
  CLocal Player(double x, double y) {
    game.Call("instance_destroy", {objPlayer});
    return Game_MakePlayer(x, y);
  }
  // The pointer reads (x, y) in the room, with view 0 at (viewX, viewY)
  // (by default with the point in its middle).
  void PointerAt(double x, double y, double viewX, double viewY) {
    CPointerStandIn::Set(x, y);
    game.Call("camera_set_view_pos", {ViewCamera(), viewX, viewY});
  }
  void PointerAt(double x, double y) { PointerAt(x, y, x - 120, y - 67); }
  // The calls of these builtins that the work makes.
  template <typename Work>
  std::vector<std::string> CallsOf(std::initializer_list<const char*> builtins, Work work) {
    game.RecordCalls(builtins);
    game.ClearCalls();
    work();
    game.StopRecording();
    return game.Calls();
  }
  static constexpr const char* kLevelState[] = {"started", "maxTimerSeconds", "timerSeconds"};
  CLocal camera, level;
  std::vector<CLocal> m_saved;
  std::unique_ptr<CPointerStandIn> m_pointer;
};

// Room 2 is 960 x 640 with a 240 x 135 view.
TEST_F(CameraTest, TheViewEasesTowardsThePlayerWithALookAheadAndStopsNearTheEdges) {
  struct CCase {
    const char* name;
    double playerX, playerY, mouseX, mouseY, camX, camY;
    int steps;
    double wantCamX, wantCamY, wantViewX, wantViewY, wantFracX, wantFracY;
  };
  const CCase kCases[] = {
      {"one step", 500, 300, 700, 300, 0, 0, 1, 40, 23.25, 40, 23, 0, 0.25},
      {"two steps", 500, 300, 700, 300, 0, 0, 2, 76, 44.175, 76, 44, 0, 44.175 - 44},
      {"a negative corner floors down, its fraction negative", 0, 0, 0, 0, -2.5, 0, 1, -3.25, -1, -4, -1, -0.25, 0},
      {"the left edge settles 10 out", 50, 300, 50, 300, 0, 232.5, 200, -10, 232.5, -10, 232, 0, 0.5},
      {"the right and bottom edges too", 950, 630, 950, 630, 730, 515, 1, 730, 515, 730, 515, 0, 0},
  };
  for (const CCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Player(c.playerX, c.playerY);
    game.Set(camera, "camX", c.camX);
    game.Set(camera, "camY", c.camY);
    for (int i = 0; i < c.steps; ++i) {
      PointerAt(c.mouseX, c.mouseY);
      Perform(vrs_Object_objCamera_Step_0);
    }
    if (c.steps > 100) {  // settled: within a hair of the clamp
      EXPECT_NEAR(Num(camera, "camX"), c.wantCamX, 1e-6);
    } else {
      EXPECT_DOUBLE_EQ(Num(camera, "camX"), c.wantCamX);
      EXPECT_DOUBLE_EQ(Num(camera, "camY"), c.wantCamY);
      EXPECT_DOUBLE_EQ(Num(camera, "camFracX"), c.wantFracX);
      EXPECT_DOUBLE_EQ(Num(camera, "camFracY"), c.wantFracY);
    }
    EXPECT_EQ(ViewX(), c.wantViewX);
    EXPECT_EQ(ViewY(), c.wantViewY);
    EXPECT_TRUE(Game_True(game.Get(camera, "active")));
  }
}

TEST_F(CameraTest, OutsideTheLevelRoomNothingMovesAndTheRunnerShowsThePicture) {
  game.Set(camera, "blindspot", true);
  game.Set(camera, "blindSpotSpeedX", 1);
  game.Set(camera, "camX", 12.5);
  game.EnterBareRoom(rmGameOver);
  const std::vector<std::string> calls = CallsOf({"application_surface_draw_enable", "camera_set_view_pos"}, [&] {
    Perform(vrs_Object_objCamera_Step_0);
    Perform(vrs_Object_objCamera_Step_2);
  });
  EXPECT_FALSE(Game_True(game.Get(camera, "active")));
  EXPECT_EQ(Num(camera, "camX"), 12.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"application_surface_draw_enable(1) = undefined"}));
  // In the level room without a player: active, the runner's own drawing off, still.
  EnterLevel();
  game.Call("instance_destroy", {objPlayer});
  const double spot = Num(camera, "blindSpotX");
  const std::vector<std::string> level = CallsOf({"application_surface_draw_enable", "camera_set_view_pos"}, [&] {
    Perform(vrs_Object_objCamera_Step_0);
    Perform(vrs_Object_objCamera_Step_2);
  });
  EXPECT_TRUE(Game_True(game.Get(camera, "active")));
  EXPECT_EQ(Num(camera, "blindSpotX"), spot);
  EXPECT_EQ(level, (std::vector<std::string>{"application_surface_draw_enable(0) = undefined"}));
}

TEST_F(CameraTest, EachSideEffectTurnsOnItsOwnFlagOnlyInTheLevelRoom) {
  const char* kFlags[] = {"blackAndWhite", "nearSight", "mouseSight", "tunnelVision", "blindspot"};
  struct CCase {
    std::vector<const char*> effects;
    std::vector<const char*> on;
  };
  const CCase kCases[] = {
      {{"SE_BlackAndWhite"}, {"blackAndWhite"}},
      {{"SE_NearSight"}, {"nearSight"}},
      {{"SE_MouseSight"}, {"mouseSight"}},
      {{"SE_TunnelVision"}, {"tunnelVision"}},
      {{"SE_BlindSpot"}, {"blindspot"}},
      {{"SE_Invisibility"}, {}},
      {{}, {}},
      {{"SE_BlindSpot", "SE_Invisibility", "SE_NearSight"}, {"nearSight", "blindspot"}},
  };
  const CLocal run = game.Call("instance_find", {objRun, 0});
  for (const CCase& c : kCases) {
    CLocal effects = game.Call("array_create", {0});
    for (const char* effect : c.effects) game.Call("array_push", {effects, game.Global(effect)});
    game.Set(run, "sideEffects", effects);
    for (const char* flag : kFlags) game.Set(camera, flag, true);  // rebuilt from nothing
    Perform(vrs_Object_objCamera_Step_2);
    for (const char* flag : kFlags) {
      bool expected = false;
      for (const char* on : c.on) expected |= std::string(on) == flag;
      const CLocal value = game.Get(camera, flag);
      EXPECT_EQ(Game_True(value), expected) << flag << " with " << c.effects.size() << " effects";
    }
  }
  game.EnterBareRoom(rmGameOver);
  Perform(vrs_Object_objCamera_Step_2);
  for (const char* flag : kFlags) EXPECT_FALSE(Game_True(game.Get(camera, flag))) << flag << " outside the level";
}

TEST_F(CameraTest, TheBlindSpotStartsWholeInTheViewAndDriftsDiagonally) {
  bool signs[2][2] = {};
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    game.Seed(seed);
    Perform(vrs_Object_objCamera_Other_4);
    const double x = Num(camera, "blindSpotX"), y = Num(camera, "blindSpotY");
    EXPECT_EQ(x, std::floor(x));
    EXPECT_EQ(y, std::floor(y));
    EXPECT_TRUE(x >= 0 && x <= 240 && y >= 0 && y <= 135) << x << ", " << y;
    const double sx = Num(camera, "blindSpotSpeedX"), sy = Num(camera, "blindSpotSpeedY");
    for (double speed : {sx, sy}) {                     // cos 45 degrees, in single precision
      EXPECT_NEAR(std::fabs(speed), 0.70710677, 2e-7);  // a few single-precision steps
      EXPECT_EQ(static_cast<double>(static_cast<float>(speed)), speed);
    }
    signs[sx > 0][sy > 0] = true;
  }
  EXPECT_TRUE(signs[0][0] && signs[0][1] && signs[1][0] && signs[1][1]) << "each of the four diagonals";
}

TEST_F(CameraTest, TheBlindSpotBouncesAtTheFixedBounds) {
  struct CCase {
    double x, y, speedX, speedY, wantX, wantY, wantSpeedX, wantSpeedY;
  };
  const CCase kCases[] = {
      {238, 50, 3, 0, 240, 50, -3, 0},                             // past the right bound: on it, turned
      {1, 2, -2, -3, 0, 0, 2, 3},                                  // past both near bounds
      {100, 134, 0, 2, 100, 135, 0, -2},                           // the bottom
      {240, 135, 0, 0, 240, 135, 0, 0},                            // on the bounds: no bounce
      {239.999999, 20, 0.000005, 0, 240.000004, 20, 0.000005, 0},  // within the epsilon: no bounce
  };
  Player(500, 300);
  game.Set(camera, "blindspot", true);
  for (const CCase& c : kCases) {
    game.Set(camera, "blindSpotX", c.x);
    game.Set(camera, "blindSpotY", c.y);
    game.Set(camera, "blindSpotSpeedX", c.speedX);
    game.Set(camera, "blindSpotSpeedY", c.speedY);
    PointerAt(500, 300);
    Perform(vrs_Object_objCamera_Step_0);
    EXPECT_NEAR(Num(camera, "blindSpotX"), c.wantX, 1e-9) << c.x;
    EXPECT_NEAR(Num(camera, "blindSpotY"), c.wantY, 1e-9) << c.y;
    EXPECT_EQ(Num(camera, "blindSpotSpeedX"), c.wantSpeedX) << c.x;
    EXPECT_EQ(Num(camera, "blindSpotSpeedY"), c.wantSpeedY) << c.y;
  }
}

TEST_F(CameraTest, TheBlindSpotDiscLiesAtTheRoundedViewOffset) {
  game.Call("camera_set_view_pos", {ViewCamera(), 10.25, 30});
  game.Set(camera, "blindSpotX", 0.25);
  game.Set(camera, "blindSpotY", 40.5);
  const auto draws = [&] { return CallsOf({"draw_circle_color"}, [&] { Perform(vrs_Object_objCamera_Draw_73); }); };
  EXPECT_TRUE(draws().empty()) << "no disc without the flag";
  game.Set(camera, "blindspot", true);
  // Halves go to the even neighbour: 10.5 -> 10, 70.5 -> 70.
  EXPECT_EQ(draws(), (std::vector<std::string>{"draw_circle_color(10, 70, 20, 0, 0, 0) = undefined"}));
}

TEST_F(CameraTest, TheMasksAreDrawnThroughTheViewAndRemadeAtTheSurfacesSize) {
  game.RunFrames(1);  // the application surface at its size
  Player(500, 300);
  PointerAt(500, 300);  // the pointer on the player: the band lies level
  game.Set(camera, "tunnelVision", true);
  const std::vector<std::string> tunnel =
      CallsOf({"surface_set_target", "surface_reset_target", "camera_apply", "draw_clear_alpha", "gpu_set_blendmode",
               "draw_line_width", "draw_circle_color"},
              [&] { Perform(vrs_Object_objCamera_Draw_0); });
  const double mask = Num(camera, "tunnelVisionMaskSurface");
  ASSERT_TRUE(Game_True(game.Call("surface_exists", {mask})));
  const std::string target = "surface_set_target(" + Game_Text(Game_Real(mask)) + ") = ";
  ASSERT_EQ(tunnel.size(), 7u);
  EXPECT_EQ(tunnel[0].rfind(target, 0), 0u) << tunnel[0];
  EXPECT_EQ(tunnel[2], "draw_clear_alpha(16777215, 1) = undefined");
  EXPECT_EQ(tunnel[3], "gpu_set_blendmode(3) = -1");
  EXPECT_EQ(tunnel[4], "draw_line_width(200, 300, 800, 300, 45) = undefined");
  EXPECT_EQ(tunnel[5], "gpu_set_blendmode(0) = -1");
  EXPECT_EQ(tunnel[6].rfind("surface_reset_target(", 0), 0u);

  // Near sight's hole at the player, mouse sight's disc at the pointer, last.
  game.Set(camera, "tunnelVision", false);
  game.Set(camera, "nearSight", true);
  game.Set(camera, "mouseSight", true);
  PointerAt(520, 310);
  const std::vector<std::string> near = CallsOf({"draw_clear_alpha", "gpu_set_blendmode", "draw_circle_color"},
                                                [&] { Perform(vrs_Object_objCamera_Draw_0); });
  EXPECT_EQ(near,
            (std::vector<std::string>{
                "draw_clear_alpha(0, 0) = undefined", "draw_clear_alpha(16777215, 1) = undefined",
                "gpu_set_blendmode(3) = -1", "draw_circle_color(500, 300, 65, 16777215, 16777215, 0) = undefined",
                "gpu_set_blendmode(0) = -1", "draw_circle_color(520, 310, 40, 16777215, 16777215, 0) = undefined"}));

  // A resized application surface: both masks made again at its new size
  // by the next frame, the old ones freed.
  const CLocal run = game.Call("instance_find", {objRun, 0});
  game.CallMethod(run, "SetSideEffect", {game.Global("SE_TunnelVision")});
  game.CallMethod(run, "SetSideEffect", {game.Global("SE_NearSight")});
  game.RunFrames(1);
  const CLocal app = game.Global("application_surface");
  const double width = Game_ToReal(game.Call("surface_get_width", {app}));
  const double height = Game_ToReal(game.Call("surface_get_height", {app}));
  const CLocal old = game.Get(camera, "nearSightMaskSurface");
  EXPECT_EQ(Game_ToReal(game.Call("surface_get_width", {old})), width);
  game.Call("surface_resize", {app, width / 2, 60});
  game.RunFrames(1);
  for (const char* v : {"tunnelVisionMaskSurface", "nearSightMaskSurface"}) {
    const CLocal made = game.Get(camera, v);
    EXPECT_EQ(Game_ToReal(game.Call("surface_get_width", {made})), width / 2) << v;
    EXPECT_EQ(Game_ToReal(game.Call("surface_get_height", {made})), 60) << v;
  }
  EXPECT_FALSE(Game_True(game.Call("surface_exists", {mask}))) << "the old ones freed";
  EXPECT_FALSE(Game_True(game.Call("surface_exists", {old})));
  game.Call("surface_resize", {app, width, height});
}

// A camera that goes frees the mask surfaces its Draw made (its Clean Up
// event), which would otherwise stay allocated for the rest of the run.
TEST_F(CameraTest, ACameraThatGoesFreesItsMasks) {
  game.RunFrames(1);
  Player(500, 300);
  const CLocal own = camera;
  camera = game.Call("instance_create_depth", {0, 0, 0, objCamera});
  game.Set(camera, "tunnelVision", true);
  game.Set(camera, "nearSight", true);
  Perform(vrs_Object_objCamera_Draw_0);
  const CLocal tunnel = game.Get(camera, "tunnelVisionMaskSurface");
  const CLocal near = game.Get(camera, "nearSightMaskSurface");
  ASSERT_TRUE(Game_True(game.Call("surface_exists", {tunnel})));
  ASSERT_TRUE(Game_True(game.Call("surface_exists", {near})));
  game.Call("instance_destroy", {camera});
  camera = own;
  EXPECT_FALSE(Game_True(game.Call("surface_exists", {tunnel})));
  EXPECT_FALSE(Game_True(game.Call("surface_exists", {near})));
}

// The pass's shader calls in a whole frame, from the run's side effects.
TEST_F(CameraTest, ThePostProcessPassSetsTheShaderFromTheFlagsAndLeavesTheDefaults) {
  const CLocal run = game.Call("instance_find", {objRun, 0});
  Player(500, 300);
  const auto frame = [&](std::initializer_list<const char*> effects) {
    CLocal list = game.Call("array_create", {0});
    for (const char* effect : effects) game.Call("array_push", {list, game.Global(effect)});
    game.Set(run, "sideEffects", list);
    return CallsOf({"shader_set", "shader_set_uniform_i", "texture_set_stage", "draw_surface_part_ext",
                    "gpu_set_blendmode", "shader_reset"},
                   [&] { game.RunFrames(1); });
  };
  const auto count = [](const std::vector<std::string>& calls, const std::string& start) {
    int n = 0;
    for (const std::string& call : calls) n += call.rfind(start, 0) == 0;
    return n;
  };
  const auto ints = [&](const std::vector<std::string>& calls) {
    std::vector<int> values;
    for (const std::string& call : calls) {
      int handle = 0, value = 0;
      if (std::sscanf(call.c_str(), "shader_set_uniform_i(%d, %d)", &handle, &value) == 2) values.push_back(value);
    }
    return values;
  };
  // Mouse sight alone: its mask (made in this frame's Draw) staged.
  const std::vector<std::string> mouse = frame({"SE_MouseSight"});
  EXPECT_EQ(count(mouse, "shader_set(0)"), 1);
  EXPECT_EQ(count(mouse, "texture_set_stage("), 1);
  EXPECT_EQ(ints(mouse), (std::vector<int>{0, 0, 0, 1})) << "black and white, near, tunnel, mouse";
  EXPECT_EQ(count(mouse, "draw_surface_part_ext("), 1);
  EXPECT_EQ(mouse.back(), "shader_reset() = undefined");

  // Tunnel vision: the mask subtracted with the picture's arguments.
  const std::vector<std::string> tunnel = frame({"SE_TunnelVision", "SE_BlackAndWhite"});
  EXPECT_EQ(ints(tunnel), (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(count(tunnel, "texture_set_stage("), 0);
  std::vector<std::string> parts;
  for (const std::string& call : tunnel)
    if (call.rfind("draw_surface_part_ext(", 0) == 0) parts.push_back(call.substr(call.find(',')));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], parts[1]);
  EXPECT_EQ(count(tunnel, "gpu_set_blendmode(3)"), 2) << "the mask's cut and the pass";
  EXPECT_EQ(Game_ToReal(game.Call("shader_current")), -1);
  std::string lastBlend;
  for (const std::string& call : tunnel)
    if (call.rfind("gpu_set_blendmode(", 0) == 0) lastBlend = call;
  EXPECT_EQ(lastBlend, "gpu_set_blendmode(0) = -1");

  // Tunnel vision before its mask exists: the switch, no subtraction.
  CLocal mask = game.Get(camera, "tunnelVisionMaskSurface");
  game.Call("surface_free", {mask});
  game.Call("instance_destroy", {objPlayer});  // no player: the mask is made, not drawn
  game.Replace("surface_create",
               [](RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetReal(&result, -1); });
  const std::vector<std::string> missing = frame({"SE_TunnelVision"});
  EXPECT_EQ(ints(missing), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(count(missing, "draw_surface_part_ext("), 1);
  EXPECT_EQ(count(missing, "gpu_set_blendmode("), 0);
}

TEST_F(CameraTest, TheCursorShowsOnlyWhileThePlayersControlsAreActive) {
  const CLocal player = Player(500, 300);
  PointerAt(520, 310, 500, 300);
  const auto draws = [&] { return CallsOf({"draw_sprite"}, [&] { Perform(vrs_Object_objCamera_Draw_75); }); };
  game.Set(player, "controlsActive", false);
  EXPECT_TRUE(draws().empty());
  game.Set(player, "controlsActive", true);
  game.Set(player, "cursorSprite", 11.7);
  EXPECT_EQ(draws(), (std::vector<std::string>{"draw_sprite(11, 0, 20, 10) = undefined"}));
  game.Set(player, "cursorSprite", sprCursorHover);
  EXPECT_EQ(draws(), (std::vector<std::string>{"draw_sprite(53, 0, 20, 10) = undefined"}));
  game.Call("instance_destroy", {objPlayer});
  EXPECT_TRUE(draws().empty()) << "no player, no cursor";
}

}  // namespace
