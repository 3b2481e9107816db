// What the tests of the moving entities share: a room with none of the
// level's objects, entities made and stepped there, and their variables
// read as numbers.
#pragma once

#include <string>
#include <vector>

#include "GameHarness/GameHarness.h"

class EntityTest : public GameTest {
 public:
  static std::vector<std::vector<double>>& Captured();

 protected:
  void SetUp() override;
  void TearDown() override;
  // An instance of the object at (x, y), depth 0; a player as
  // Game_MakePlayer makes it.
  CLocal Make(int32_t object, double x, double y);
  // A bare entity that looks like a crate: a 14-pixel box around its
  // origin (x - 7 to x + 6), with the base's default movement.
  CLocal MakeEntity(double x, double y);
  double Num(const RValue& instance, const char* variable) { return Game_ToReal(game.Get(instance, variable)); }
  void Step(int frames = 1) { game.RunFrames(frames); }
  // The recorded calls that begin with this text.
  std::vector<std::string> CallsOf(const std::string& start) const;
  // A mover 15 free pixels left of a wall, with movement that stops only
  // there, given xSpeed 25: ten pixels with the speed kept but for
  // friction, then the rest of the gap; pressed against the wall it still
  // moves vertically; a speed within the epsilon moves nothing.
  void ExpectCreepUpToTheWall(const CLocal& mover);
  // The builtin's calls from now on go to a stand-in that keeps their
  // arguments as numbers (the call log shows them rounded) in Captured(),
  // until StopRecording; one builtin at a time.
  void Capture(const char* builtin);
};
