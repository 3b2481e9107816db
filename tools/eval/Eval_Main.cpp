// quillory-eval: evaluates builtin calls with literal arguments, one call
// per command-line argument, and prints each result as the runner's value
// text, one line each. Errors go to standard error; the exit status is 1
// when any call failed.
//
//   quillory-eval 'string_format(3.14159, 5, 2)' 'string_upper("abc")'
//
// --name NAME runs the calls as the game NAME: its save area is NAME's and
// the current folder is the game's folder. --async SECONDS then runs the
// network service and the asynchronous-event pass until nothing is pending
// or the time is up, printing each event (Eval_Async.h); the exit status is
// 1 when the time ran out.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Eval_Async.h"
#include "Eval_Builtins.h"
#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Debug/Debug_Eval.h"
#include "Files/IO/IO_File.h"
#include "Files/Runner/Runner_Paths.h"
#include "Files/Support/Timing.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
bool EvaluateText(const char* source) {
  std::string error;
  ScopedRValue result;
  if (!Debug_Evaluate(source, result.value(), &error)) {
    std::fprintf(stderr, "quillory-eval: %s: %s\n", source, error.c_str());
    return false;
  }
  ScopedTextAccumulator text(256);
  RValue_AppendText(text.get(), result.value());
  std::fprintf(stdout, "%s\n", text.text());
  std::fflush(stdout);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: quillory-eval 'builtin(arguments...)' ...\n");
    return 2;
  }
  int first = 1;
  double asyncSeconds = -1;
  while (first + 1 < argc) {
    if (std::strcmp(argv[first], "--name") == 0) {
      SetSaveAreaGameName(argv[first + 1]);
      char* folder = GetWorkingDirectory();
      File_SetReadFolder(folder);
      MemoryManager_Free(folder);
    } else if (std::strcmp(argv[first], "--async") == 0) {
      asyncSeconds = std::atof(argv[first + 1]);
    } else {
      break;
    }
    first += 2;
  }
  Timing_Init();
  Eval_RegisterBuiltins();
  bool ok = true;
  for (int i = first; i < argc; ++i) ok = EvaluateText(argv[i]) && ok;
  if (asyncSeconds >= 0 && !Eval_RunAsync(asyncSeconds)) {
    std::fprintf(stderr, "quillory-eval: still pending after %g s\n", asyncSeconds);
    ok = false;
  }
  return ok ? 0 : 1;
}
