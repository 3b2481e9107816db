// A scripted scene of merged walls, crates and planks, pushed and dropped
// by the game's own random draws for 600 steps: the same seed gives the
// same end, down to the last landing sound, with the collision queries
// answered through the spatial index or without it.
#include <string>
#include <vector>

#include "Files/Object/World/Object_CollisionQuery.h"
#include "GameHarness/GameEntities.h"

namespace {

class EntitySceneTest : public EntityTest {
 protected:
  void TearDown() override {
    for (int32_t object : {objMetalPlankParent, objBigCrate, objWall}) game.Call("instance_destroy", {object});
    EntityTest::TearDown();
  }

  struct CEnd {
    std::vector<double> state;  // x, y, z and the three speeds of every crate and plank, in the order made
    std::vector<std::string> sounds;
    bool operator==(const CEnd& o) const { return state == o.state && sounds == o.sounds; }
  };

  // A room-wide frame of walls with two blocks inside, merged; six crates
  // and four planks between them, in the order made.
  std::vector<CLocal> Build() {
    const std::vector<std::string> picture = {
        "###############", "#.............#", "#..##.....#...#", "#..##.....#...#",
        "#.............#", "#......###....#", "#.............#", "###############",
    };
    for (size_t r = 0; r < picture.size(); ++r)
      for (size_t c = 0; c < picture[r].size(); ++c)
        if (picture[r][c] == '#') Make(objWall, 16.0 * c, 16.0 * r + 4);
    game.Call("vrs_Script_ChunkifyWalls");
    std::vector<CLocal> movable;
    for (double x : {40, 104, 136, 184, 200}) movable.push_back(Make(objBigCrate, x, 40));
    movable.push_back(Make(objBigCrate, 120, 107));
    for (double x : {48, 168}) movable.push_back(Make(objMetalPlankHor, x, 78));
    for (double x : {96, 216}) movable.push_back(Make(objMetalPlankVer, x, 96));
    return movable;
  }

  double Draw(double low, double high) { return Game_ToReal(game.Call("random_range", {low, high})); }

  // Every 7 steps one movable entity is pushed, every 45 one is dropped.
  CEnd RunScene(uint32_t seed) {
    game.Seed(seed);
    const std::vector<CLocal> movable = Build();
    game.ClearCalls();
    game.RecordCalls({"audio_play_sound", "audio_sound_pitch"});
    game.Call("draw_enable_drawevent", {false});  // the frames' drawing is not what this compares
    for (int step = 0; step < 600; ++step) {
      if (step % 7 == 0) {
        const CLocal& e = movable[static_cast<size_t>(Draw(0, static_cast<double>(movable.size()) - 0.01))];
        game.CallMethod(e, "AddSpeedTowards", {Draw(1, 6), Draw(0, 360)});
      }
      if (step % 45 == 0) game.Set(movable[static_cast<size_t>(Draw(0, 9.99))], "z", -Draw(5, 30));
      Step();
    }
    game.StopRecording();
    game.Call("draw_enable_drawevent", {true});
    CEnd end;
    for (const CLocal& e : movable)
      for (const char* v : {"x", "y", "z", "xSpeed", "ySpeed", "zSpeed"}) end.state.push_back(Num(e, v));
    // Without the sound instances' ids, which the two runs do not share.
    for (const std::string& call : game.Calls()) {
      const std::string plain = call.substr(0, call.find(") = ") + 1);
      end.sounds.push_back(plain.rfind("audio_sound_pitch(", 0) == 0 ? plain.substr(plain.find(',')) : plain);
    }
    for (int32_t object : {objMetalPlankParent, objBigCrate, objWall}) game.Call("instance_destroy", {object});
    return end;
  }
};

TEST_F(EntitySceneTest, OneSeedGivesOneEnd) {
  const CEnd first = RunScene(11);
  const CEnd second = RunScene(11);
  EXPECT_EQ(first.state, second.state);
  EXPECT_EQ(first.sounds, second.sounds);
  EXPECT_GT(first.sounds.size(), 4u) << "entities landed audibly";
  EXPECT_FALSE(RunScene(12) == first) << "the scene depends on its draws";
  // The collision queries answer alike through the spatial index and
  // without it.
  Command_SetSpatialIndexUse(false);
  const CEnd withoutIndex = RunScene(11);
  Command_SetSpatialIndexUse(true);
  EXPECT_EQ(withoutIndex.state, first.state);
  EXPECT_EQ(withoutIndex.sounds, first.sounds);
}

}  // namespace
