// The client's own functions on the hot-reload test game: its entries run
// with the game's global object as self; builtins can be stood in for (by a
// test's function, restored after the test) and current_time pinned.
#pragma once

#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Compiled/Code_Compiled.h"
#include "Files/Code/RValue.h"
#include "HotReload/HotReloadGame.h"

class ClientTest : public HotReloadTest {
 protected:
  void TearDown() override;

  // The entry with the test's values; the message it raised, or "".
  static std::string Run(CompiledScriptFunction entry, std::vector<RValue> args = {}, RValue* result = nullptr);
  // The builtin runs the test's function instead, until the test ends.
  static void StandIn(const char* builtin, BuiltinFunction function);
  // current_time reads this many milliseconds, until the test ends.
  static void SetClock(double milliseconds);
  // The log sink (tess_log_script) records the self each line runs with,
  // from now on; SinkSelves gives what it recorded.
  static void RecordSinkSelves();
  static const std::vector<QZObjectBase*>& SinkSelves();
};
