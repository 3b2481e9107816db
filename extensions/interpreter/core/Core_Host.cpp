#include "extensions/interpreter/core/Core_Host.h"

#include "Files/Code/Code_Function.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Camera.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_Generation.h"
#include "Files/GC/GCObjectContainer.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Runner_Functions.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/Timing.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "extensions/interpreter/core/Core_Startup.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Collect.h"

namespace {
constexpr int kOldestGeneration = 4;

// What the host made, and so takes down again.
bool s_madeRoots = false;
bool s_registered = false;
bool s_madeVariables = false;

// The global object holding the root container, both in the oldest
// generation, as the loader leaves them (collection on the main thread).
void MakeCollectorRoots() {
  if (g_GlobalObject) return;
  s_madeRoots = true;
  GC_SetMultithreaded(false);
  g_ScriptObjectMode = true;
  // Names made at run time (struct members) are read back from the
  // instance-variable table, as a data file of the game's version sets it.
  g_BytecodeV15 = true;
  GlobalObject_Create(0, true);
  GC_SetCreationGeneration(0);
}

void RegisterBuiltins() {
  if (g_BuiltinFunctions.count > 0) return;
  s_registered = true;
  InitCameraFunctions();
  for (int i = 0; i < g_BuiltinFamilyCount; ++i)
    for (void (*routine)() : g_BuiltinFamilies[i].routines)
      if (routine) routine();
}

// The host's builtin table is not a game's (no game data chose its
// builtins), so the engine binding's report of the signature lines it lacks
// says nothing: the start-up's debug output is dropped.
class CQuietDebugConsole {
 public:
  CQuietDebugConsole() : m_old(Console_SetDebug(&m_quiet)) {}
  ~CQuietDebugConsole() { Console_SetDebug(m_old); }
  CQuietDebugConsole(const CQuietDebugConsole&) = delete;
  CQuietDebugConsole& operator=(const CQuietDebugConsole&) = delete;

 private:
  DummyConsole m_quiet;
  tagIConsole* m_old;
};

// The built-in variables, which the engine constants and the variable
// accessors read.
void MakeBuiltinVariables() {
  if (Variable_BuiltIn_Count() > 0) return;
  s_madeVariables = true;
  Variable_BuiltIn_Init();
}
}  // namespace

void Tess_HostStart() {
  Timing_Init();
  MakeCollectorRoots();
  RegisterBuiltins();
  MakeBuiltinVariables();
  CQuietDebugConsole quiet;
  vrs_GlobalScript_Tesslet();
  // Outside a game nothing but the interpreter holds script values while a
  // script runs, so long runs may collect as they go.
  CTessState& state = Tess();
  state.vrs_collect_while_running = s_madeRoots;
  state.vrs_collect_bytes_base = MemoryManager_HeldBytes();
  vm_collect_schedule(state);
}

void Tess_HostStop() {
  Tess_Shutdown();
  if (s_registered) Function_Free();
  s_registered = false;
  if (s_madeVariables) Variable_BuiltIn_Free();
  s_madeVariables = false;
  if (!s_madeRoots) {
    GC_Collect(kOldestGeneration);
    return;
  }
  s_madeRoots = false;
  GC_FreeAll();
}
