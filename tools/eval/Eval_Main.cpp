// quillory-eval: evaluates builtin calls with literal arguments, one call
// per command-line argument, and prints each result as the runner's value
// text, one line each. Errors go to standard error; the exit status is 1
// when any call failed.
//
//   quillory-eval 'string_format(3.14159, 5, 2)' 'string_upper("abc")'
//
// --game FILE loads the game data file and enters its first room before
// the calls (no window, no frame runs); --self ID makes that instance self
// and other of every call; --name NAME runs the calls as the game NAME: its
// save area is NAME's, the current folder is the game's folder and its
// options.ini is read, its [Limits] applied as the game applies them.
//
//   quillory-eval --game data.win --self 100001 'place_meeting(32, 0, -3)'
//
// --major N registers the builtins as for game data of major version N (the
// newer builtins and their set-up come with 2); a game sets it itself.
//
//   quillory-eval --major 2 'gpu_get_blendmode()'
//
// --async SECONDS then runs the network service, Steam and the asynchronous-event
// pass until nothing is pending or the time is up, printing each event
// (Eval_Async.h); the exit status is 1 when the time ran out. A server that
// a call made keeps it running until the time is up, taking clients.
//
//   quillory-eval --async 5 'http_get("http://127.0.0.1:8000/")'
//   quillory-eval --async 30 'network_create_server_raw(0, 6510, 4)'
//
// --steps N (with --game) runs N frames of the room in play, each its game
// step, where the option stands among the calls: on a clock of its own at
// the room's speed, with no window.
//
//   quillory-eval --game f.win --steps 10 'variable_instance_get(instance_find(0, 0), "x")'
//
// --wait between calls runs the same passes at that place until nothing is
// pending, for at most 5 seconds, so that the calls after it see the
// events' work done (a failed call when the time ran out).
//
//   quillory-eval --name G 'buffer_create(8, 1, 1)' 'buffer_save_async(0, "s.bin", 0, 8)' --wait
//
// --steam-appid N starts Steam for the application N as a game with that id
// would (steam_appid.txt beside the program, the client library by the
// system's search), before the builtins are registered:
//   quillory-eval --steam-appid 480 'steam_initialised()'
//
// --device opens the OpenGL device on a hidden window with a frame open
// before the calls, so that surfaces and drawing answer (needs a display);
// with --game the device comes before the game's load, as in the runner, so
// that what the load made (texture pages, skeleton atlases) draws.
//
//   xvfb-run -a quillory-eval --device --major 2 'surface_create(4, 4)' 'gif_open(4, 4)' 'gif_add_surface(0, 0, 5)'
//
// --js evaluates expressions of the object runtime instead (script-object
// mode over the standard objects and the engine namespace "cv"), printing
// each result's text; a thrown value's text goes to standard error.
//
//   quillory-eval --js 'Math.round(2.5)' '(255).toString(16)' 'cv.string_upper("abc")'
//
// --help prints the usage (kUsage below) and exits with 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Eval_Async.h"
#include "Eval_Builtins.h"
#include "Eval_Device.h"
#include "Eval_Game.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Debug/Debug_Eval.h"
#include "Files/Debug/Debug_EvalJS.h"
#include "Files/IO/IO_File.h"
#include "Files/Object/CInstance.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Files/Runner/Runner_Hooks.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/Support/Formats/IniFile.h"
#include "Files/Support/Formats/IniFile_Options.h"
#include "Files/Support/Timing.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// What the header above says, for --help and a command line that does not parse.
constexpr const char* kUsage =
    "usage: quillory-eval [--game FILE] [--self ID] [--name NAME] [--major N] [--steam-appid N] [--async SECONDS]\n"
    "                     [--device] [--steps N] 'builtin(arguments...)' [--wait] ...\n"
    "       quillory-eval --js 'expression' ...\n"
    "Evaluates builtin calls with literal arguments, one call per argument, and prints each result as the\n"
    "runner's value text, one line each; errors go to standard error, and the exit status is 1 when a call failed.\n"
    "  --game FILE       load the game data file and enter its first room first (no window, no frame runs)\n"
    "  --self ID         that instance is self and other of every call\n"
    "  --name NAME       run as the game NAME: its save area, the current folder as the game's, its options.ini\n"
    "  --major N         register the builtins as for game data of major version N\n"
    "  --steam-appid N   start Steam for the application N before the builtins are registered\n"
    "  --async SECONDS   then run the network service, Steam and the asynchronous events until nothing is\n"
    "                    pending or the time is up, printing each event (status 1 when the time ran out);\n"
    "                    an open server keeps them running until the time is up\n"
    "  --device          open the OpenGL device on a hidden window with a frame open (needs a display)\n"
    "  --steps N         (with --game) run N frames of the room, where the option stands among the calls\n"
    "  --wait            run the same passes there until nothing is pending, for at most 5 seconds\n"
    "  --js              evaluate expressions of the object runtime instead, printing each result's text\n"
    "  --help            print this text\n";

// The most a --wait between calls waits, in seconds.
constexpr double kWaitSeconds = 5;
constexpr const char* kWait = "--wait";

struct CEvalOptions {
  const char* game = nullptr;
  const char* self = nullptr;
  const char* name = nullptr;
  const char* major = nullptr;
  const char* async = nullptr;
  const char* steamAppId = nullptr;
  bool js = false;
  bool device = false;
  // The calls, the frame runs of --steps (call null, count given) and the
  // waits of --wait, in order.
  struct CAction {
    const char* call;
    long steps;
    bool wait;
  };
  std::vector<CAction> actions;
  std::vector<const char*> calls;
};

// The option an argument names, or null when it is a call.
const char** OptionSlot(CEvalOptions* options, const char* argument) {
  if (std::strcmp(argument, "--game") == 0) return &options->game;
  if (std::strcmp(argument, "--self") == 0) return &options->self;
  if (std::strcmp(argument, "--name") == 0) return &options->name;
  if (std::strcmp(argument, "--major") == 0) return &options->major;
  if (std::strcmp(argument, "--async") == 0) return &options->async;
  if (std::strcmp(argument, "--steam-appid") == 0) return &options->steamAppId;
  return nullptr;
}

bool ParseOptions(int argc, char** argv, CEvalOptions* options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--js") == 0) {
      options->js = true;
      continue;
    }
    if (std::strcmp(argv[i], "--steps") == 0) {
      char* end = nullptr;
      const long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
      if (i + 1 >= argc || end == argv[i + 1] || *end != '\0' || n < 0) return false;
      options->actions.push_back({nullptr, n, false});
      ++i;
      continue;
    }
    if (std::strcmp(argv[i], "--device") == 0) {
      options->device = true;
      continue;
    }
    if (std::strcmp(argv[i], kWait) == 0) {
      options->actions.push_back({nullptr, 0, true});
      continue;
    }
    const char** slot = OptionSlot(options, argv[i]);
    if (!slot) {
      options->calls.push_back(argv[i]);
      options->actions.push_back({argv[i], 0, false});
      continue;
    }
    if (i + 1 >= argc) return false;
    *slot = argv[++i];
  }
  return !options->actions.empty();
}

// The save area and read folder of the game NAME, the current folder being
// the game's; its options.ini, as start-up reads the game folder's.
void UseGameName(const char* name) {
  SetSaveAreaGameName(name);
  char* folder = GetWorkingDirectory();
  File_SetReadFolder(folder);
  const std::string optionsFile = std::string(folder ? folder : ".") + "/options.ini";
  MemoryManager_Free(folder);
  if (!File_ExistsUTF8(optionsFile.c_str())) return;
  auto* ini = new IniFile(optionsFile.c_str(), true);
  Options_SetIni(ini);
  Options_ReadLimits(*ini);
}

bool EvaluateText(const char* source, QZObjectBase* self) {
  std::string error;
  ScopedRValue result;
  if (!Debug_Evaluate(source, result.value(), &error, self, self)) {
    std::fprintf(stderr, "quillory-eval: %s: %s\n", source, error.c_str());
    return false;
  }
  ScopedTextAccumulator text(256);
  RValue_AppendText(text.get(), result.value());
  std::fprintf(stdout, "%s\n", text.text());
  std::fflush(stdout);
  return true;
}

bool EvaluateScript(const char* source) {
  std::string text;
  std::string error;
  if (!Debug_EvaluateJSText(source, &text, &error)) {
    std::fprintf(stderr, "quillory-eval: %s: %s\n", source, error.c_str());
    return false;
  }
  std::fprintf(stdout, "%s\n", text.c_str());
  std::fflush(stdout);
  return true;
}

// --js: the standard objects over the constants, the built-in variables and
// every builtin, as a game in script-object mode has them.
bool EvaluateScripts(const std::vector<const char*>& sources) {
  Timing_Init();
  Code_Constant_Init();
  Variable_BuiltIn_Init();
  Eval_RegisterBuiltins();
  Debug_StartScriptObjects();
  bool ok = true;
  for (const char* source : sources) ok = EvaluateScript(source) && ok;
  Debug_EndScriptObjects();
  return ok;
}

bool Wait() {
  if (Eval_RunAsync(kWaitSeconds)) return true;
  std::fprintf(stderr, "quillory-eval: --wait: still pending after %g s\n", kWaitSeconds);
  return false;
}

// The instance --self names; null with the reason on standard error.
CInstance* FindSelf(const char* text) {
  char* end = nullptr;
  const long id = std::strtol(text, &end, 10);
  CInstance* self = end != text && *end == '\0' ? Eval_FindInstance(int(id)) : nullptr;
  if (!self) std::fprintf(stderr, "quillory-eval: --self %s: no such instance\n", text);
  return self;
}

}  // namespace

int main(int argc, char** argv) {
  // Every hook the runner's layers reach upward through, as the game's start-up does.
  Runner_InstallHooks();
  CEvalOptions options;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!ParseOptions(argc, argv, &options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // As the runner's start-up: a size no allocation can serve is the call's
  // error, not the end of the tool.
  RuntimeError_ReportAllocationFailures();
  if (options.js) return EvaluateScripts(options.calls) ? 0 : 1;
  long major = 1;
  if (options.major) {
    char* end = nullptr;
    major = std::strtol(options.major, &end, 10);
    if (!end || end == options.major || *end != '\0' || major < 1) {
      std::fprintf(stderr, "quillory-eval: --major takes a version number, not \"%s\"\n", options.major);
      return 2;
    }
  }
  if (options.steamAppId) {
    char* end = nullptr;
    const unsigned long id = std::strtoul(options.steamAppId, &end, 10);
    if (!end || end == options.steamAppId || *end != '\0' || id > UINT32_MAX) {
      std::fprintf(stderr, "quillory-eval: --steam-appid takes an application id, not \"%s\"\n", options.steamAppId);
      return 2;
    }
    g_GeneralInfo.steamAppId = static_cast<uint32_t>(id);
  }
  if (options.name) UseGameName(options.name);
  if (options.game) {
    if (!Eval_StartGame(options.game, options.device)) return 1;
  } else {
    Timing_Init();
    Code_Constant_Init();  // as start-up makes them, before the game data's version is known
    Eval_SetMajorVersion(static_cast<int>(major));
    Eval_RegisterBuiltins();
  }
  CInstance* self = options.self ? FindSelf(options.self) : nullptr;
  bool ok = (!options.self || self) && (!options.device || Eval_OpenDevice());
  if (ok)
    for (const CEvalOptions::CAction& action : options.actions)
      ok = (action.wait ? Wait() : action.call ? EvaluateText(action.call, self) : Eval_RunSteps(action.steps)) && ok;
  if (options.async && !Eval_RunAsync(std::atof(options.async), true)) {
    std::fprintf(stderr, "quillory-eval: still pending after %s s\n", options.async);
    ok = false;
  }
  if (options.device) Eval_CloseDevice();
  if (Steam_IsInitialised()) Steam_Shutdown();
  Eval_EndGame();
  if (!options.game) Code_Constant_Free();
  return ok ? 0 : 1;
}
