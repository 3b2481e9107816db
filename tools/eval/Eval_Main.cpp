// quillory-eval: evaluates builtin calls with literal arguments, one call
// per command-line argument, and prints each result as the runner's value
// text, one line each. Errors go to standard error; the exit status is 1
// when any call failed. "--major N" first registers and behaves as for game
// data of that major version (2 or later: the newer builtins and the
// version-2 behaviour; 1 by default).
//
//   quillory-eval 'string_format(3.14159, 5, 2)' 'string_upper("abc")'
//   quillory-eval --major 2 'gpu_get_blendmode()'
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Eval_Builtins.h"
#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Debug/Debug_Eval.h"
#include "Files/Support/Timing.h"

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
  int first = 1;
  long major = 1;
  if (argc >= 3 && std::strcmp(argv[1], "--major") == 0) {
    char* end = nullptr;
    major = std::strtol(argv[2], &end, 10);
    if (!end || *end != '\0' || major < 1) {
      std::fprintf(stderr, "quillory-eval: --major takes a version number, not \"%s\"\n", argv[2]);
      return 2;
    }
    first = 3;
  }
  if (argc <= first) {
    std::fprintf(stderr, "usage: quillory-eval [--major N] 'builtin(arguments...)' ...\n");
    return 2;
  }
  Timing_Init();
  Eval_SetMajorVersion(static_cast<int>(major));
  Eval_RegisterBuiltins();
  bool ok = true;
  for (int i = first; i < argc; ++i) ok = EvaluateText(argv[i]) && ok;
  return ok ? 0 : 1;
}
