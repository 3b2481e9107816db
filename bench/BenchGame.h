// A whole game for the benchmarks that run a room: the file made from its
// description goes through both passes of the loader, every console kept
// quiet; everything the load made goes again with it, and the run-wide
// switches it set are put back.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "bench/BenchRunSwitches.h"
#include "tools/pack/Pack.h"

class CBenchGame {
 public:
  // Aborts when the writer or the loader refuses the description.
  explicit CBenchGame(const std::string& json) {
    m_debug = Console_SetDebug(&m_quiet);
    m_trace = Console_SetTrace(&m_quiet);
    m_output = Console_SetOutput(&m_quiet);
    GC_SetMultithreaded(false);
    GC_SetEnabled(true);
    Runner_TakeLinkRecord();
    std::string error;
    if (!Pack_BuildFromJson(json, &m_file, &error)) std::abort();
    PreScanGameData(m_file.data(), m_file.size());
    if (!ProcessChunks(m_file.data(), m_file.size())) std::abort();
  }
  ~CBenchGame() {
    Runner_UnloadGame();
    Console_SetDebug(m_debug);
    Console_SetTrace(m_trace);
    Console_SetOutput(m_output);
  }
  CBenchGame(const CBenchGame&) = delete;
  CBenchGame& operator=(const CBenchGame&) = delete;

 private:
  CBenchRunSwitches m_switches;  // made before the load, put back last
  DummyConsole m_quiet;
  std::vector<uint8_t> m_file;
  tagIConsole* m_debug;
  tagIConsole* m_trace;
  tagIConsole* m_output;
};
