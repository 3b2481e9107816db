// The run-wide switches a game load sets from its general information
// (bytecode and data versions, script-object mode), put back when the
// benchmark that loaded ends: the benchmarks after it read their chunks as
// files of the older layout.
#pragma once

#include "Files/Runner/Core/Runner_State.h"

class CBenchRunSwitches {
 public:
  CBenchRunSwitches() = default;
  ~CBenchRunSwitches() {
    g_BytecodeV15 = m_bytecodeV15;
    g_DataVersion2 = m_dataVersion2;
    g_ScriptObjectMode = m_scriptObjectMode;
  }
  CBenchRunSwitches(const CBenchRunSwitches&) = delete;
  CBenchRunSwitches& operator=(const CBenchRunSwitches&) = delete;

 private:
  bool m_bytecodeV15 = g_BytecodeV15, m_dataVersion2 = g_DataVersion2, m_scriptObjectMode = g_ScriptObjectMode;
};
