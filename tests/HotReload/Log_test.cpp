// The log's frame (the stamp, the sink read on every call, the level passed
// on) and the temporary file prefix, which python3 checks against its own
// clock.
#include <cmath>
#include <cstdlib>

#include "Common/Command.h"
#include "Common/Requires.h"
#include "HotReload/HotReloadGame.h"
#include "extensions/interpreter/core/Core_Startup.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Entries.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"

namespace {
using LogTest = HotReloadTest;

// vrs_Script_tess_log called as game code calls it, with these arguments.
void LogEntry(std::vector<CTessValue> args) {
  std::vector<RValue*> pointers;
  for (CTessValue& a : args) pointers.push_back(const_cast<RValue*>(a.Ptr()));
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  vrs_Script_tess_log(nullptr, nullptr, result.value(), static_cast<int>(pointers.size()), pointers.data());
}

double PythonMilliseconds() {
  int status = 0;
  const std::string out = Test_CommandOutput("python3 -c 'import time; print(repr(time.time() * 1000))'", &status);
  EXPECT_EQ(status, 0) << out;
  return std::strtod(out.c_str(), nullptr);
}

TEST_F(LogTest, TheDefaultSinkWritesTheStampedLine) {
  vrs_GlobalScript_Tesslet();  // the default sink again
  CHotReloadGame& game = CHotReloadGame::Get();
  game.output.text.clear();
  const std::string before = Tess_ValueText(Call("date_datetime_string", {Call("date_current_datetime", {}).Get()}).Get());
  tess_log("Ready!", 0);
  const std::string after = Tess_ValueText(Call("date_datetime_string", {Call("date_current_datetime", {}).Get()}).Get());
  const std::string line = game.output.text;
  EXPECT_TRUE(line == "[tess][" + before + "] Ready!\n" || line == "[tess][" + after + "] Ready!\n") << line;
}

TEST_F(LogTest, TheSinkGetsTheWholeMessageAndTheLevelAsGiven) {
  LogEntry({Text("Initializing..."), CTessValue::Real(0)});
  LogEntry({Text("only text")});
  LogEntry({Text("a level of any kind"), Text("warn")});
  EXPECT_EQ(Log(), (std::vector<std::string>{"0|Initializing...", "undefined|only text", "warn|a level of any kind"}));
  EXPECT_EQ(FirstStamp(), Tess_ValueText(Call("date_datetime_string", {Call("date_current_datetime", {}).Get()}).Get()))
      << "the same second, or this fails once in a long while at a second's turn";

  // The sink is read anew: the second line goes to the default.
  CHotReloadGame::Get().output.text.clear();
  tess_global_set("tess_log_script", Call("asset_get_index", {Text("tess_log_impl").Get()}).Get());
  LogEntry({Text("to the debug output"), CTessValue::Real(2)});
  EXPECT_EQ(Log().size(), 3u);
  EXPECT_NE(CHotReloadGame::Get().output.text.find("] to the debug output\n"), std::string::npos);
}

TEST_F(LogTest, WhatCannotBeLoggedFailsAsTheRunnerFails) {
  EXPECT_EQ(Thrown([] { LogEntry({CTessValue::Real(5)}); }), "unable to add a number to string");
  tess_global_set("tess_log_script", Text("not a function").Get());
  EXPECT_NE(Thrown([] { LogEntry({Text("x")}); }).find("argument is not a method"), std::string::npos);
  EXPECT_TRUE(Log().empty());
}

TEST_F(LogTest, TheTemporaryPrefixIsTheMomentInMilliseconds) {
  QZ_SKIP_UNLESS(std::system("python3 -c '' 2>/dev/null") == 0, "python3 checks the prefix's clock");
  const double before = PythonMilliseconds();
  const std::string prefix = tess_temp_path_init().Text();
  const double after = PythonMilliseconds();
  ASSERT_EQ(prefix.rfind("tesslet-", 0), 0u) << prefix;
  const std::string digits = prefix.substr(8);
  EXPECT_EQ(digits.find_first_not_of("0123456789."), std::string::npos) << prefix;
  const double ms = std::strtod(digits.c_str(), nullptr);
  // Both read the system clock from 1970; the runner's current date is the
  // middle of its second, kept to about a microsecond.
  EXPECT_GE(ms, std::floor(before / 1000) * 1000 + 500 - 1);
  EXPECT_LE(ms, std::floor(after / 1000) * 1000 + 500 + 1);
  EXPECT_EQ(std::string(Tess().tess_temp_path.Text()).rfind("tesslet-", 0), 0u);
  EXPECT_EQ(Tess_ValueText(tess_global("tess_temp_path").Get()), Tess().tess_temp_path.Text())
      << "the start-up's prefix is the game's global too";
}
}  // namespace
