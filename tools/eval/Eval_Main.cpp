// quillory-eval: evaluates builtin calls with literal arguments, one call
// per command-line argument, and prints each result as the runner's value
// text, one line each. Errors go to standard error; the exit status is 1
// when any call failed.
//
//   quillory-eval 'string_format(3.14159, 5, 2)' 'string_upper("abc")'
//
// --game FILE loads the game data file and enters its first room before
// the calls (no window, no frame runs); --self ID makes that instance self
// and other of every call.
//
//   quillory-eval --game data.win --self 100001 'place_meeting(32, 0, -3)'
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Eval_Builtins.h"
#include "Eval_Game.h"
#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Debug/Debug_Eval.h"
#include "Files/Object/CInstance.h"
#include "Files/Support/Timing.h"

namespace {

struct CEvalOptions {
  const char* game = nullptr;
  const char* self = nullptr;
  std::vector<const char*> calls;
};

bool ParseOptions(int argc, char** argv, CEvalOptions* options) {
  for (int i = 1; i < argc; ++i) {
    const bool game = std::strcmp(argv[i], "--game") == 0, self = std::strcmp(argv[i], "--self") == 0;
    if (!game && !self) {
      options->calls.push_back(argv[i]);
      continue;
    }
    if (i + 1 >= argc) return false;
    (game ? options->game : options->self) = argv[++i];
  }
  return !options->calls.empty();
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
  CEvalOptions options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: quillory-eval [--game FILE] [--self ID] 'builtin(arguments...)' ...\n");
    return 2;
  }
  if (options.game) {
    if (!Eval_StartGame(options.game)) return 1;
  } else {
    Timing_Init();
    Eval_RegisterBuiltins();
  }
  CInstance* self = options.self ? FindSelf(options.self) : nullptr;
  bool ok = !options.self || self;
  if (ok)
    for (const char* call : options.calls) ok = EvaluateText(call, self) && ok;
  Eval_EndGame();
  return ok ? 0 : 1;
}
