// The game test harness: the game's own code (scripts/, objects/) on the
// data file the build writes, started in this process as -headless starts
// it (loaded, the first room entered) and kept for the whole binary. A test
// enters a room, seeds the generator, calls scripts and builtins by name,
// runs frames on a clock that advances one frame's time (1,000,000 / game
// speed microseconds) per frame, and reads what was written to the debug
// output and which builtins were called with what (the random draws, the
// audio calls), and what the frames drew (a recording graphics device). A
// run-time error fails the test with its report.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Linux/Linux_DisplayWindow.h"
#include "Linux/Linux_RecordingDevice.h"
#include "scripts/Game_Code.h"

class CGameHarness {
 public:
  // The one game of the process, started on first use.
  static CGameHarness& Game();

  // Leaves the current room for room (its instances made, room start run).
  void EnterRoom(int32_t room);
  // The same room with its screen object (menu, intro, game over,
  // leaderboards) gone: a bare stage for tests of other objects.
  void EnterBareRoom(int32_t room);
  // random_set_seed(seed)
  void Seed(uint32_t seed);
  // A full collection, as a frame's end would make: calls outside frames
  // leave their garbage until one. Nothing the test holds in a CLocal may
  // be an object then.
  void CollectGarbage();
  // A builtin or a script (by its entry name, vrs_Script_...) with the
  // global object as self; a run-time error fails the test and answers
  // undefined.
  CLocal Call(const char* name, std::initializer_list<CGameArg> args = {});
  // The same call expected to fail: the run-time error's message, empty
  // (with a test failure) when it ran through.
  std::string CallForError(const char* name, std::initializer_list<CGameArg> args = {});
  // holder.method(args...), the method read from a struct or instance.
  CLocal CallMethod(const RValue& holder, const char* method, std::initializer_list<CGameArg> args = {});
  // new constructor(args...), the constructor a global (Inventory, SideEffect).
  CLocal New(const char* constructor, std::initializer_list<CGameArg> args = {});
  // Frames of the main loop, unpaced; after each the harness clock moves on
  // by one frame's time (1,000,000 / game speed microseconds) and the sound
  // (the dummy device) is mixed up to it.
  void RunFrames(int count);
  // One frame expected to raise a run-time error: the error's report,
  // empty (with a test failure) when the frame ran through.
  std::string RunFrameForError();
  int64_t Clock() const;
  // The frame loop's clock (current_time) held at a time, until UnpinClock
  // (GameTest's TearDown unpins it): a frame's time-driven drawing at a
  // chosen moment. The harness clock, the sound's, runs on.
  void PinClock(int64_t microseconds);
  void UnpinClock();
  // The graphics device the frames draw on: every call and draw recorded.
  CRecordingDevice& Device();

  // The window the game runs in: a null window of the harness, its client
  // size and the window record set together; and the display's size.
  void SetWindowSize(int32_t width, int32_t height);
  void SetDisplaySize(int32_t width, int32_t height);
  CNullDisplayWindow& Window();

  // Input as the window's messages bring it, folded into the next frame's
  // step: a key tapped (down and up) is pressed in that step; a click is a
  // button down and up at a window position.
  void TapKey(int32_t key);
  void HoldKey(int32_t key);
  void ReleaseKey(int32_t key);
  void MoveMouse(int32_t x, int32_t y);
  void Click(int32_t button, int32_t x, int32_t y);
  // A mouse button held down at the window position, and let go.
  void HoldButton(int32_t button, int32_t x, int32_t y);
  void ReleaseButton(int32_t button, int32_t x, int32_t y);

  // A variable of a struct, of an instance or (by number) of an object's
  // first instance or an instance id; a global when holder is the global
  // object. Built-in variables by their names too.
  CLocal Get(const RValue& holder, const char* variable);
  void Set(const RValue& holder, const char* variable, const CGameArg& value);
  CLocal Global(const char* variable);
  // The instances of an object, in the order a with-statement visits them.
  std::vector<CLocal> Instances(int32_t object);

  // Everything written to the debug output (and the output console) since
  // the last Clear.
  const std::string& Output() const;
  void ClearOutput();

  // Each call of these builtins from now on is logged as name(arguments)
  // with the arguments as text, until StopRecording.
  void RecordCalls(std::initializer_list<const char*> builtins);
  // Stops the recording and puts back every builtin Replace stood in for.
  void StopRecording();
  // The builtin's calls go to a stand-in until StopRecording.
  void Replace(const char* builtin, BuiltinFunction standIn);
  const std::vector<std::string>& Calls() const { return m_calls; }
  void ClearCalls() { m_calls.clear(); }
  // Logs a call; the recorder's own use.
  void LogCall(const std::string& call) { m_calls.push_back(call); }

 private:
  CGameHarness();
  std::vector<std::string> m_calls;
};

// A test of the game: the harness with an objRun instance at a level (the
// run state the generator reads), and the debug output cleared.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Makes the objRun of a run at this level, replacing any before it.
  void StartRun(double level);
  CGameHarness& game = CGameHarness::Game();
};

// A player at (x, y) on the current room's "Instances" layer (its random
// shift undone), its controls on, with what its step reads: a run state, and a level
// controller (the game's own, made when there is none) started with a full
// timer when it has no time left. The controller of a room other than the
// level room stays passive.
CLocal Game_MakePlayer(double x, double y);

// The ingredients the player carries, as its step counts them into the
// run's inventory: that many collected instances of the type (and no other
// of it) at the first player's feet.
void Game_Carry(int32_t type, int units);

// An instance made by instance_create_depth, as the recorder logged it.
struct CGameMade {
  int32_t object;
  double x, y;
  double id = 0;  // not compared
};
inline bool operator==(const CGameMade& a, const CGameMade& b) {
  return a.object == b.object && a.x == b.x && a.y == b.y;
}
inline std::ostream& operator<<(std::ostream& out, const CGameMade& m) {
  return out << "{object " << m.object << " at " << m.x << ", " << m.y << "}";
}
// The instance_create_depth calls among recorded calls, in order, but for
// the shadows the entities make for themselves.
std::vector<CGameMade> Game_Made(const std::vector<std::string>& calls);

