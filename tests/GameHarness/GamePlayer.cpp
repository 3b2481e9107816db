#include "GameHarness/GamePlayer.h"

#include <cmath>

#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"

void PlayerTest::SetUp() {
  EntityTest::SetUp();
  StartRun(1);
  if (!Game_True(game.Call("instance_exists", {objLevel}))) game.Call("instance_create_depth", {0, 0, 0, objLevel});
  level = game.Call("instance_find", {objLevel, 0});
  for (const char* name : {"started", "maxTimerSeconds", "timerSeconds"}) m_saved.push_back(game.Get(level, name));
  game.Set(level, "started", true);
  game.Set(level, "maxTimerSeconds", 90);
  game.Set(level, "timerSeconds", 90);
}

void PlayerTest::TearDown() {
  game.StopRecording();
  for (int32_t object : {objPlayer, objTractorBeam, objIngredientParent, objMerekCorpse, objWall})
    game.Call("instance_destroy", {object});
  for (int32_t key : m_held) game.ReleaseKey(key);
  if (m_buttonHeld) ReleaseLeft();
  game.RunFrames(1);  // the keys' release folded in
  const char* names[] = {"started", "maxTimerSeconds", "timerSeconds"};
  for (size_t i = 0; i < m_saved.size(); ++i) game.Set(level, names[i], m_saved[i]);
  m_saved.clear();
  EntityTest::TearDown();
}

CLocal PlayerTest::MakePlayer(double x, double y, bool active) {
  const CLocal player = Game_MakePlayer(x, y);
  game.Set(player, "controlsActive", active);
  return player;
}

// The window position of a room point, through the drawn area of the back
// buffer the room fills (the inverse of the runner's mapping, rounded up so
// that its truncation lands on the point). The back buffer may still change
// size in a room's first frames: the move is made again until it lands.
void PlayerTest::PointAt(double x, double y) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    Window_GetDrawRect(&left, &top, &right, &bottom);
    const double width = GR_D3D_MaxTextureWidth() - 2.0 * left, height = GR_D3D_MaxTextureHeight() - 2.0 * top;
    const double roomWidth = Num(game.Global("global"), "room_width");
    const double roomHeight = Num(game.Global("global"), "room_height");
    m_windowX = left + static_cast<int32_t>(std::ceil(x * width / roomWidth));
    m_windowY = top + static_cast<int32_t>(std::ceil(y * height / roomHeight));
    game.MoveMouse(m_windowX, m_windowY);
    game.RunFrames(1);
    if (Num(game.Global("global"), "mouse_x") == std::floor(x) && Num(game.Global("global"), "mouse_y") == std::floor(y))
      break;
  }
  game.RunFrames(1);
}

void PlayerTest::HoldLeft() {
  game.HoldButton(1, m_windowX, m_windowY);
  m_buttonHeld = true;
}

void PlayerTest::ReleaseLeft() {
  game.ReleaseButton(1, m_windowX, m_windowY);
  m_buttonHeld = false;
}

void PlayerTest::Hold(int32_t key) {
  game.HoldKey(key);
  m_held.push_back(key);
}
