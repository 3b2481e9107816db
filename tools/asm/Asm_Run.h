// Runs assembled programs on the runner: a program becomes the game's code
// chunk and script table (as a data file would give them), with every
// builtin registered and a collector set up as the loader leaves it.
#pragma once

#include <string>

#include "tools/pack/Pack_Asm.h"

struct RValue;

// The runner's state for programs: builtins, built-in variables, the
// collector and the global object. Once per process; Stop takes it down.
void AsmRun_Start();
// Only the builtins and built-in variables (tests set up the collector).
void AsmRun_Register();
void AsmRun_Stop();

// The runner's names for the assembler: builtins by name, variables by
// scope and name.
CAsmResolver AsmRun_Resolver();

// Installs the program (newer or older code layout); false with the reason.
// The program and its image stay the caller's until Uninstall.
class CAsmInstalled {
 public:
  CAsmInstalled(const CAsmProgram& program, bool newFormat);
  ~CAsmInstalled();
  CAsmInstalled(const CAsmInstalled&) = delete;
  CAsmInstalled& operator=(const CAsmInstalled&) = delete;
  bool Ok() const { return m_ok; }
  // Runs function NAME (its script) with the arguments; result gets its
  // value. False when no function has the name.
  bool Call(const std::string& name, RValue* result, int argc = 0, RValue* args = nullptr);

 private:
  CAsmImage m_image;
  std::vector<const char*> m_strings;
  const CAsmProgram& m_program;
  bool m_ok = false;
};
