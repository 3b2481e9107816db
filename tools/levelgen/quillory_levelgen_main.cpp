// quillory-levelgen: one generated level of the game, as text. Loads the
// game's data file, enters the level room with a run at the level asked
// for, seeds the generator, generates the level (again until it succeeds,
// as the level controller does) and merges its walls, then prints the
// finished cell grid as letters (never-stamped cells as "."), the
// connection points and the instances by object. With --steps, the level
// then runs that many steps (unpaced, on the test clock, with no graphics
// device, so that nothing is drawn; the level controller's own build
// cancelled) and every
// instance is listed in with-statement order: object, x, y, depth, sprite,
// image_xscale and bounding box, and for a laser trap its laserDirection
// and laserLength.
//
//   quillory-levelgen [--data FILE] (--seed N | --seeds FIRST-LAST) --level N [--steps N]
//
// FILE defaults to the data.win beside the program. With --seeds the same
// is printed for each seed in turn, from one start of the game (each level
// made as the seed's own run would make it: a new run, the room entered
// again), which spares checks over many seeds a start-up each.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Files/Code/Code_Variable.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Runner/Runner_Hooks.h"
#include "Files/Runner/Runner_InProcess.h"
#include "Files/Runner/Runner_TestSwitches.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "scripts/Game_Code.h"
#include "scripts/scrLevelGenerator.h"

namespace {

// The debug output, kept: the generator writes its connection points there.
struct CKeptConsole : tagIConsole {
  std::string text;
  void Write(const char* t) override { text += t; }
};

std::vector<std::string> s_grid;
void KeepGrid(int32_t grid, int32_t columns, int32_t rows) { s_grid = LevelGenerator_GridText(grid, columns, rows); }

struct COptions {
  std::string data;
  long seed = -1, lastSeed = -1, level = -1;
  long steps = -1;  // -1: no steps, no listing
};

bool ParseNumber(const char* text, long* out) {
  char* end = nullptr;
  *out = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && *out >= 0;
}

bool Parse(int argc, char** argv, COptions* options) {
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--data") && hasValue) {
      options->data = argv[++i];
    } else if (!std::strcmp(argv[i], "--seed") && hasValue) {
      if (!ParseNumber(argv[++i], &options->seed)) return false;
      options->lastSeed = options->seed;
    } else if (!std::strcmp(argv[i], "--seeds") && hasValue) {
      const std::string range = argv[++i];
      const size_t dash = range.find('-');
      if (dash == std::string::npos || !ParseNumber(range.substr(0, dash).c_str(), &options->seed) ||
          !ParseNumber(range.substr(dash + 1).c_str(), &options->lastSeed) || options->lastSeed < options->seed)
        return false;
    } else if (!std::strcmp(argv[i], "--level") && hasValue) {
      if (!ParseNumber(argv[++i], &options->level)) return false;
    } else if (!std::strcmp(argv[i], "--steps") && hasValue) {
      if (!ParseNumber(argv[++i], &options->steps)) return false;
    } else {
      return false;
    }
  }
  if (options->data.empty())
    options->data = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data.win").string();
  return options->seed >= 0 && options->level >= 0;
}

// The number of instances of each object (its own, not its children's), by name.
std::map<std::string, int> CountByObject() {
  static const VariableNameRecord objectIndex = {"object_index", Variable_BuiltIn_Find("object_index")};
  std::map<int32_t, int> counts;
  CLocal result;
  CCompiledFrame frame("quillory-levelgen", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
  const RValue all = RValue_MakeReal(-3);
  for (CWith with(frame, all); with.Pass();) ++counts[Game_ToInt(Game_GetOn(frame.Self(), objectIndex))];
  std::map<std::string, int> named;
  for (const auto& [object, count] : counts) named[Game_Text(Game_CallByName("object_get_name", {object}))] = count;
  return named;
}

VariableNameRecord Builtin(const char* name) { return {name, Variable_BuiltIn_Find(name)}; }
VariableNameRecord Variable(const char* name) { return {name, Code_Variable_GetId(nullptr, name)}; }

// A number as %.10g writes it: whole numbers without a point.
std::string Number(const RValue& value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.10g", Game_ToReal(value));
  return text;
}

// The steps after the build, the level controller's own build cancelled.
void RunSteps(long steps) {
  CLocal result;
  CCompiledFrame frame("quillory-levelgen", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
  for (CWith with(frame, objLevel); with.Pass();) Game_SetElementOn(frame.Self(), Builtin("alarm"), 0, -1);
  for (long i = 0; i < steps; ++i) {
    Run_Frame();
    Runner_AdvanceFrameClock();
  }
}

void ListInstances() {
  static const char* const kBox[] = {"bbox_left", "bbox_top", "bbox_right", "bbox_bottom"};
  CLocal result;
  CCompiledFrame frame("quillory-levelgen", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
  std::printf("instances:\n");
  const RValue all = RValue_MakeReal(-3);
  for (CWith with(frame, all); with.Pass();) {
    QZObjectBase* i = frame.Self();
    const CLocal object = Game_GetOn(i, Builtin("object_index"));
    std::string line = "  " + Game_Text(Game_CallByName("object_get_name", {object}));
    for (const char* name : {"x", "y", "depth", "sprite_index", "image_xscale"})
      line += std::string(" ") + name + " " + Number(Game_GetOn(i, Builtin(name)));
    line += " box";
    for (const char* edge : kBox) line += " " + Number(Game_GetOn(i, Builtin(edge)));
    if (Game_True(Game_CallByName("object_is_ancestor", {object, objLaserTrapParent})))
      for (const char* name : {"laserDirection", "laserLength"})
        line += std::string(" ") + name + " " + Number(Game_GetOn(i, Variable(name)));
    std::printf("%s\n", line.c_str());
  }
}

// The last line written before the end of text.
std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  const size_t start = trimmed.rfind('\n');
  return start == std::string::npos ? trimmed : trimmed.substr(start + 1);
}

void Generate(const COptions& options, long seed) {
  LevelGenerator_EnterLevelRoom(static_cast<double>(options.level), static_cast<uint32_t>(seed));
  CKeptConsole debug;
  tagIConsole* previous = Console_SetDebug(&debug);
  LevelGenerator_SetGridObserver(KeepGrid);
  const int calls = LevelGenerator_GenerateWalled();
  LevelGenerator_SetGridObserver(nullptr);
  Console_SetDebug(previous);
  std::printf("level %ld, seed %ld: %d call%s to a finished level\n", options.level, seed, calls,
              calls == 1 ? "" : "s");
  for (const std::string& row : s_grid) std::printf("%s\n", row.c_str());
  std::printf("connection points: %s\n", LastLine(debug.text).c_str());
  std::printf("instances by object:\n");
  for (const auto& [name, count] : CountByObject()) std::printf("  %s %d\n", name.c_str(), count);
  if (options.steps < 0) return;
  RunSteps(options.steps);
  std::printf("after %ld step%s:\n", options.steps, options.steps == 1 ? "" : "s");
  ListInstances();
}

}  // namespace

int main(int argc, char** argv) {
  // Every hook the runner's layers reach upward through, as the game's start-up does.
  Runner_InstallHooks();
  COptions options;
  if (!Parse(argc, argv, &options)) {
    std::fprintf(stderr, "usage: quillory-levelgen [--data FILE] (--seed N | --seeds FIRST-LAST) --level N [--steps N]\n");
    return 2;
  }
  // What the runner reports goes nowhere; sound to no device.
  DummyConsole quiet;
  Console_SetDebug(&quiet);
  Console_SetOutput(&quiet);
  Console_SetTrace(&quiet);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  try {
    // Steps run unpaced, on the frame clock, without a device: nothing is drawn.
    if (options.steps >= 0) Runner_RunUnpaced();
    if (!Runner_StartInProcess(options.data.c_str())) {
      std::fprintf(stderr, "quillory-levelgen: %s: the game did not start\n", options.data.c_str());
      return 1;
    }
    for (long seed = options.seed; seed <= options.lastSeed; ++seed) Generate(options, seed);
    Runner_EndInProcess();
    return 0;
  } catch (const QZVRSException& e) {
    std::fprintf(stderr, "quillory-levelgen: run-time error: %s\n", e.Message());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillory-levelgen: %s\n", e.what());
  }
  return 1;
}
