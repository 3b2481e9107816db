#include "GameHarness/GameEntities.h"

namespace {

void CaptureArgs(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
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
  Captured().clear();
  game.Replace(builtin, CaptureArgs);
}

void EntityTest::SetUp() {
  GameTest::SetUp();
  game.EnterRoom(rmGameOver);  // 240 x 135, none of the level's objects
}

void EntityTest::TearDown() {
  game.StopRecording();
  for (int32_t object : {objEntity, objShadow, objPlayer}) game.Call("instance_destroy", {object});
  GameTest::TearDown();
}

CLocal EntityTest::Make(int32_t object, double x, double y) {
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
