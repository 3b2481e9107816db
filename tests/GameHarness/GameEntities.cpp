/*
 * Puts single entities into a room cleared of the level's objects, steps them by whole frames and
 * reads their variables back as numbers. Builtin calls are observed in two ways: as text from the
 * harness's call log, or as unrounded arguments in one list that all tests share.
 */
#include "GameHarness/GameEntities.h"

namespace {

void CaptureArgs(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  // The real builtin does not run, so its caller gets undefined and nothing is made or changed.
  std::vector<double> values;
  for (int i = 0; i < argc; ++i) values.push_back(Game_ToReal(args[i]));
  EntityTest::Captured().push_back(values);
  RValue_SetUndefined(&result);
}

}  // namespace

std::vector<std::vector<double>>& EntityTest::Captured() {
  static std::vector<std::vector<double>> captured;
  return captured;
}

void EntityTest::Capture(const char* builtin) {
  // Drops what an earlier test left in the shared list.
  Captured().clear();
  game.Replace(builtin, CaptureArgs);
}

void EntityTest::SetUp() {
  GameTest::SetUp();
  game.EnterBareRoom(rmGameOver);  // 240 x 135, none of the level's objects
}

void EntityTest::TearDown() {
  game.StopRecording();
  for (int32_t object : {objPlayer, objEntity, objShadow, objTractorBeam, objStaticAnimation})
    game.Call("instance_destroy", {object});
  GameTest::TearDown();
}

CLocal EntityTest::Make(int32_t object, double x, double y) {
  // A player also needs a run and a level with time left, which Game_MakePlayer sets up.
  if (object == objPlayer) return Game_MakePlayer(x, y);
  return game.Call("instance_create_depth", {x, y, 0, object});
}

CLocal EntityTest::MakeEntity(double x, double y) {
  const CLocal entity = Make(objEntity, x, y);
  game.Set(entity, "sprite_index", sprBigCrate);
  return entity;
}

std::vector<std::string> EntityTest::CallsOf(const std::string& start) const {
  std::vector<std::string> found;
  for (const std::string& call : game.Calls())
    if (call.rfind(start, 0) == 0) found.push_back(call);
  return found;
}

void EntityTest::ExpectCreepUpToTheWall(const CLocal& mover) {
  const double x = Num(mover, "x"), y = Num(mover, "y");
  game.Set(mover, "xSpeed", 25);
  Step();
  EXPECT_EQ(Num(mover, "x"), x + 10) << "ten pixels";
  EXPECT_NEAR(Num(mover, "xSpeed"), 24.9, 1e-5) << "the collision keeps the speed; friction takes 0.1";
  // Speed 24.9 would again allow ten pixels, but only 5 of the 15 are left.
  Step();
  EXPECT_EQ(Num(mover, "x"), x + 15) << "up to the last pixel that does not touch the wall";
  game.Set(mover, "xSpeed", 3);
  game.Set(mover, "ySpeed", 2);
  Step();
  EXPECT_EQ(Num(mover, "x"), x + 15);
  EXPECT_EQ(Num(mover, "y"), y + 2);
  // The sign points away from the wall, so only the epsilon can hold the mover still here.
  game.Set(mover, "xSpeed", -0.000005);
  game.Set(mover, "ySpeed", 0);
  Step();
  EXPECT_EQ(Num(mover, "x"), x + 15);
}
