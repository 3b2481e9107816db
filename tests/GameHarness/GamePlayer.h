// What the tests of the player share: a room without the level's objects,
// a run state and the game's level controller (passive outside the level
// room) whose start and timer the tests set and which gets its own back
// afterwards, and a player placed where a test wants it.
#pragma once

#include "GameHarness/GameEntities.h"

class PlayerTest : public EntityTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A player at (x, y) on the ground (the create's random shift undone),
  // its controls active or not.
  CLocal MakePlayer(double x, double y, bool active = true);
  // The pointer at a room position as the steps see it: the move reaches
  // them a frame later, so two frames run.
  void PointAt(double x, double y);
  // Holds a key for the next steps, and lets it go at the end of the test.
  void Hold(int32_t key);
  // The left button down or up at the pointer; like a move, the steps see
  // it a frame later.
  void HoldLeft();
  void ReleaseLeft();

  CLocal level;

 private:
  std::vector<int32_t> m_held;
  int32_t m_windowX = 0, m_windowY = 0;
  bool m_buttonHeld = false;
  std::vector<CLocal> m_saved;
};
