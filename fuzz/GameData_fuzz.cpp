// Fuzz target: any bytes as a game data file through both loading passes,
// and through the writer's dump. Nothing may crash or trip a sanitizer;
// refusing the file, or ending the load with its error, is fine.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Runner_Hooks.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Linux/Linux_Dialog.h"
#include "tools/pack/Pack.h"

namespace {

struct ExitRequested {
  int code;
};

struct Silent : ILinuxDialog {
  bool ShowError(const char*, bool canContinue) override { return !canContinue; }
};

DummyConsole s_quiet;
Silent s_dialog;

void Nothing(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) {}

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  Console_SetDebug(&s_quiet);
  Console_SetTrace(&s_quiet);
  Console_SetOutput(&s_quiet);
  Error_SetOutputConsole(&s_quiet);
  LinuxDialog_Set(&s_dialog);
  Runner_SetExitFunction([](int code) { throw ExitRequested{code}; });
  g_Headless = false;  // a headless run skips the collections that free each input's objects
  GC_SetMultithreaded(false);
}

void TearDown() {
  GR_Texture_FreeAll();
  Runner_UnloadGame();
  Error_ResetState();
  g_DataVersion2 = g_BytecodeV15 = g_ScriptObjectMode = g_SteamEnabled = false;
}

}  // namespace

// Every hook the runner's layers reach upward through, as the game's start-up does.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpOnce();
  (void)Pack_Dump(data, size);
  std::vector<uint8_t> image(data, data + size);
  GC_SetEnabled(true);
  Runner_TakeLinkRecord();
  Function_Add("show_debug_message", Nothing, -1, 0);  // a name files may use
  try {
    PreScanGameData(image.data(), image.size());
    ProcessChunks(image.data(), image.size());
  } catch (const QZVRSException&) {
  } catch (const ExitRequested&) {
  }
  TearDown();
  return 0;
}
