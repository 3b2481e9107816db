// The game the evaluator's calls run against (--game): the runner's own
// start-up chain up to the first room. Its messages are kept back, so that
// the output holds only the results.
#include "Eval_Game.h"

#include <cstdio>
#include <string>

#include "Eval_Device.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Runner/Runner_Start.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Linux/Linux_Paths.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// The run's messages while the game starts and ends; shown on standard
// error only when the start fails.
struct CaptureConsole : tagIConsole {
  std::string text;
  void Write(const char* t) override { text += t; }
};

class CQuietRunner {
 public:
  CQuietRunner() {
    m_debug = Console_SetDebug(&m_capture);
    m_output = Console_SetOutput(&m_capture);
  }
  ~CQuietRunner() {
    Console_SetOutput(m_output);
    Console_SetDebug(m_debug);
  }
  CQuietRunner(const CQuietRunner&) = delete;
  CQuietRunner& operator=(const CQuietRunner&) = delete;
  const std::string& Text() const { return m_capture.text; }

 private:
  CaptureConsole m_capture;
  tagIConsole* m_debug;
  tagIConsole* m_output;
};

bool s_started = false;

// The frames' clock: only their waits move it.
int64_t s_clock = 0;
int64_t EvalNow() { return s_clock; }
void EvalSleep(int64_t microseconds) { s_clock += microseconds > 0 ? microseconds : 0; }

// Runs a part of the game's run; a script exception that escapes it (the
// runner's shell would report it and end the process) is told on standard
// error and answers false.
template <typename Part>
bool Guarded(const char* what, Part&& part) {
  try {
    return part();
  } catch (const QZVRSException& exception) {
    std::fprintf(stderr, "quillory-eval: %s: %s\n", what, exception.Message());
    return false;
  }
}

}  // namespace

bool Eval_StartGame(const char* path, bool device) {
  if (std::FILE* file = std::fopen(path, "rb")) {
    std::fclose(file);
  } else {
    std::fprintf(stderr, "quillory-eval: %s: cannot be read\n", path);
    return false;
  }
  g_Headless = true;
  CQuietRunner quiet;
  InitSubsystems();
  char* absolute = File_MakeAbsolute(path);
  SetGameFilePath(absolute);
  MemoryManager_Free(absolute);
  RunnerLoadGame();
  PreScanGameData(g_pGameFile, g_GameFileLength);
  if (device && !Eval_CreateDevice()) return false;
  const std::string starting = std::string(path) + ": the game did not start";
  bool loaded = false;
  s_started = Guarded(starting.c_str(), [&] {
    loaded = LoadGameData();
    if (!loaded || !PrepareGame()) return false;
    Run_Start();
    return true;
  });
  if (!s_started && !loaded) std::fprintf(stderr, "%squillory-eval: %s: the game did not load\n", quiet.Text().c_str(), path);
  // This program holds no game's compiled code: it runs scripts only as the
  // file's bytecode.
  if (!s_started && loaded && !Code_HasChunk())
    std::fprintf(stderr, "quillory-eval: %s holds no bytecode: its scripts are compiled into its game's program\n", path);
  return s_started;
}

void Eval_EndGame() {
  CQuietRunner quiet;
  if (s_started) {
    Run_End();
    FinishGame();
  }
  // Also without a game: the calls may have made paths, grids and the like.
  ShutdownGame();
  // A headless run leaves its objects to the end of the process; the
  // evaluator starts its game that way, but frees what the calls made.
  GC_FreeAll();
  s_started = false;
}

CInstance* Eval_FindInstance(int id) { return Instance_Find(id); }

bool Eval_RunSteps(long n) {
  if (!s_started) {
    std::fprintf(stderr, "quillory-eval: --steps needs --game\n");
    return false;
  }
  CQuietRunner quiet;
  RunLoopHooks hooks = Run_GetLoopHooks();
  const RunLoopHooks saved = hooks;
  hooks.now = EvalNow;
  hooks.sleep = EvalSleep;
  Run_SetLoopHooks(hooks);
  const bool ran = Guarded("--steps", [n] {
    for (long i = 0; i < n && g_PendingRoom != ROOM_PENDING_END_GAME && g_PendingRoom != ROOM_PENDING_ABORT; ++i)
      Run_Frame();
    return true;
  });
  Run_SetLoopHooks(saved);
  return ran;
}
