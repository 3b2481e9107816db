// quillory-asm: assembles a bytecode text file, and lists or runs it.
//
//   quillory-asm --run FILE [NAME]   runs function NAME (the first by default)
//                                    with every builtin registered and prints
//                                    its value text
//   quillory-asm --list FILE         prints the listing, which assembles back
//                                    to the same bytes
//
// Errors go to standard error with exit status 1.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Files/Code/QZVRSException.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Code/Code_Function.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Runner_Hooks.h"
#include "tools/asm/Asm_Run.h"

namespace {

// The runner's debug console says nothing here: standard output is the value.
struct CQuietConsole : tagIConsole {
  void Write(const char*) override {}
};

bool ReadFile(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

int Run(const CAsmProgram& program, const char* name) {
  CAsmInstalled installed(program, true);
  if (!installed.Ok()) {
    std::fprintf(stderr, "quillory-asm: the program could not be installed\n");
    return 1;
  }
  std::string function = name ? name : program.functions.front().name;
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  try {
    if (!installed.Call(function, result.value())) {
      std::fprintf(stderr, "quillory-asm: no function %s\n", function.c_str());
      return 1;
    }
  } catch (const QZVRSException& e) {
    std::fprintf(stderr, "quillory-asm: %s\n", e.Message());
    return 1;
  }
  ScopedTextAccumulator text(256);
  RValue_AppendText(text.get(), result.value());
  std::fprintf(stdout, "%s\n", text.text());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Every hook the runner's layers reach upward through, as the game's start-up does.
  Runner_InstallHooks();
  bool run = argc >= 3 && std::strcmp(argv[1], "--run") == 0;
  bool list = argc == 3 && std::strcmp(argv[1], "--list") == 0;
  if (!run && !list) {
    std::fprintf(stderr, "usage: quillory-asm --run FILE [NAME] | --list FILE\n");
    return 2;
  }
  std::string text;
  if (!ReadFile(argv[2], &text)) {
    std::fprintf(stderr, "quillory-asm: cannot read %s\n", argv[2]);
    return 1;
  }
  static CQuietConsole quiet;
  Console_SetDebug(&quiet);
  // As the game's start-up: a request the allocator cannot serve is the
  // program's run-time error.
  RuntimeError_ReportAllocationFailures();
  AsmRun_Start();
  CAsmProgram program;
  std::string error;
  if (!Asm_Assemble(text, AsmRun_Resolver(), &program, &error)) {
    std::fprintf(stderr, "quillory-asm: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  if (program.functions.empty()) {
    std::fprintf(stderr, "quillory-asm: %s: no .function\n", argv[2]);
    return 1;
  }
  int status = 0;
  if (list) {
    std::fputs(Asm_List(program, [](int32_t id) -> const char* {
                 const char* name = nullptr;
                 if (id >= 0 && id < g_BuiltinFunctions.count) name = g_BuiltinFunctions.records[id].name;
                 return name;
               }).c_str(),
               stdout);
  } else {
    status = Run(program, argc >= 4 ? argv[3] : nullptr);
  }
  std::fflush(stdout);
  std::_Exit(status);  // the runner's globals need no teardown for a tool
}
