// The game the evaluator's calls run against (--game): the runner's own
// start-up chain up to the first room, with the run's messages on standard
// error so that standard output holds only the results.
#include "Eval_Game.h"

#include <cstdio>

#include "Files/Debug/Debug_Console.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Run/Run_Loop.h"
#include "Files/Runner/Runner_GameFile.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Runner/Runner_Start.h"
#include "Files/Runner/Runner_State.h"
#include "Linux/Linux_Paths.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

struct ErrorConsole : tagIConsole {
  void Write(const char* text) override { std::fputs(text, stderr); }
};
ErrorConsole s_errorConsole;
bool s_started = false;

}  // namespace

bool Eval_StartGame(const char* path) {
  g_Headless = true;
  tagIConsole* output = Console_SetOutput(&s_errorConsole);
  InitSubsystems();
  char* absolute = File_MakeAbsolute(path);
  SetGameFilePath(absolute);
  MemoryManager_Free(absolute);
  RunnerLoadGame();
  PreScanGameData(g_pGameFile, g_GameFileLength);
  const bool loaded = LoadGameData() && PrepareGame();
  if (loaded) Run_Start();
  Console_SetOutput(output == &s_errorConsole ? nullptr : output);
  if (!loaded) std::fprintf(stderr, "quillory-eval: %s: the game did not load\n", path);
  s_started = loaded;
  return loaded;
}

void Eval_EndGame() {
  if (!s_started) return;
  tagIConsole* output = Console_SetOutput(&s_errorConsole);
  Run_End();
  FinishGame();
  ShutdownGame();
  Console_SetOutput(output == &s_errorConsole ? nullptr : output);
  s_started = false;
}

CInstance* Eval_FindInstance(int id) { return Instance_Find(id); }
