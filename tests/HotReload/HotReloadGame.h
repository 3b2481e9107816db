// A small game for the hot-reload client's tests, started in this process
// once for the binary (loaded as -headless loads it, on a recording device,
// the first room entered): the client's listing as its scripts (so that
// asset_get_index finds them and the hooks hold their ids) with one script
// of the tests' own, a sprite, three rooms (rmBlank empty), a save area in a
// folder of its own. Each test starts the interpreter afresh, with the log
// sink recording, and shuts it down again.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/CaptureConsole.h"
#include "Common/ErrorText.h"
#include "Files/Code/QZVRSException.h"
#include "extensions/interpreter/support/Support_Value.h"

// Asset indices of the game.
inline constexpr int kSprTarget = 0;
inline constexpr int kRmStart = 0;
inline constexpr int kRmLevel = 1;
inline constexpr int kRmBlank = 2;

// The game's folders and what its consoles were given.
struct CHotReloadGame {
  static CHotReloadGame& Get();
  std::string saveArea;  // with a trailing "/"
  CaptureConsole output;
};

class HotReloadTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // The logged lines since the start: "level|text", the stamp left out.
  std::vector<std::string> Log() const { return s_lines; }
  void ClearLog() { s_lines.clear(); }
  // The stamp of the first logged line, "" when none was stamped.
  static std::string FirstStamp() { return s_firstStamp; }
  // The message of the script exception f raised, "" when none.
  template <typename F>
  static std::string Thrown(F&& f);
  // A builtin by name with these arguments (the interpreter's helper).
  static CTessValue Call(const char* builtin, std::initializer_list<RValue> args);
  // The id of a new event map as the HTTP event fills async_load: its id,
  // status and (when given) result.
  static double EventMap(double id, double status, const char* result = nullptr);
  // The number of maps and lists alive.
  static int32_t LiveStructures();
  // A callable for a hook that records each call's arguments as one line
  // of their texts joined by "|" (HookCalls), and answers undefined.
  static CTessValue RecordingHook();
  static std::vector<std::string>& HookCalls() { return s_hookCalls; }

 private:
  static RValue* RecordLine(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args);
  static RValue* RecordCall(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args);
  static inline std::vector<std::string> s_hookCalls;
  static inline std::vector<std::string> s_lines;
  static inline std::string s_firstStamp;
};

std::string HotReload_ExceptionText(const QZVRSException& e);

template <typename F>
std::string HotReloadTest::Thrown(F&& f) {
  return Test_ErrorText(std::forward<F>(f), HotReload_ExceptionText);
}

inline CTessValue Text(const char* text) { return CTessValue::String(text); }
inline RValue Real(double d) { return RValue_MakeReal(d); }
