// The script table: loading, lookups, preparation and running by id.
#include "Files/Script/Table/Script_Main.h"

#include <cstdio>
#include <cstring>

#include "Files/Code/Code_Arguments.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr const char* kUndefined = "<undefined>";
constexpr const char* kScriptPrefix = "vrs_Script_";
// The prefix without its terminator: "vrs_" is 4, "Script" 6 and "_" 1, together 11.
constexpr size_t kScriptPrefixLength = 11;
constexpr int kNameTextSize = 1024;

// Two parallel arrays of count slots: scripts[i] and names[i] belong to the same script.
struct CScriptTable {
  CScript** scripts;
  char** names;  // owned copies
  int32_t count;
};
CScriptTable s_table = {nullptr, nullptr, 0};

// The GLOB chunk's code indices and the entries made from them.
struct CGlobalInit {
  // The list stays after a run, so the entries can be made again from it. entryCount is below
  // count when the game ended part of the way through.
  int32_t* codeIndices;
  int32_t count;
  CCode** entries;
  int32_t entryCount;
};
CGlobalInit s_global = {nullptr, 0, nullptr, 0};
using DebuggerWaitFn = void (*)();
// Constant initialisation matters here: the setters run while static objects are constructed, and
// a dynamic initialiser could run later and wipe the installed pointer.
constinit DebuggerWaitFn s_debuggerWait = nullptr;
using GameEndedFn = bool (*)();
constinit GameEndedFn s_gameEnded = nullptr;

bool GameEnded() { return s_gameEnded && s_gameEnded(); }

// Deleting a script also deletes its bytecode entry. The table is reset at the end, so a second
// call finds no slots.
void DestroyTable() {
  for (int32_t i = 0; i < s_table.count; ++i) {
    delete s_table.scripts[i];
    MemoryManager_Free(s_table.names[i]);
  }
  MemoryManager_Free(s_table.scripts);
  MemoryManager_Free(s_table.names);
  s_table = {nullptr, nullptr, 0};
}

void DestroyGlobalEntries() {
  for (int32_t i = 0; i < s_global.entryCount; ++i) delete s_global.entries[i];
  MemoryManager_Free(s_global.entries);
  s_global.entries = nullptr;
  s_global.entryCount = 0;
}

// Takes an id or a plain index: 100003 and 3 both give 3. A negative value passes through, and
// Script_Get turns it down.
int IndexOfId(int id) { return id >= FUNCTION_INDEX_SCRIPT_BASE ? id - FUNCTION_INDEX_SCRIPT_BASE : id; }

bool LoadSlot(int32_t i, const CEntryList& list, const uint8_t* image, size_t imageSize) {
  const uint32_t at = list.At(static_cast<uint32_t>(i));
  // Offset 0 marks an empty slot, which is valid and is not a load failure.
  if (at == 0) return true;
  if (at >= imageSize) return false;
  auto* script = new CScript(nullptr);
  // Stored before Load runs, so that after a failure DestroyTable finds the script and deletes it.
  s_table.scripts[i] = script;
  if (!script->Load(image + at, imageSize - at, image, imageSize)) return false;
  // m_name points into the image; the table keeps its own copy, which DestroyTable frees.
  s_table.names[i] = String_Duplicate(script->m_name);
  return true;
}

// The global initialisation: each listed entry is made and run in order,
// until one of them ends the game.
void RunGlobalInit() {
  // Entries of an earlier run go first, or their pointers would be lost when the array is
  // replaced.
  DestroyGlobalEntries();
  if (s_global.count == 0) return;
  s_global.entries = static_cast<CCode**>(QZ_ALLOC(static_cast<size_t>(s_global.count) * sizeof(CCode*)));
  // The query is asked before each entry, so the entry that ends the game is the last one run.
  for (int32_t i = 0; i < s_global.count && !GameEnded(); ++i) {
    CCode* code = new CCode(s_global.codeIndices[i], 0);
    // Listed before it runs, so DestroyGlobalEntries can find it afterwards.
    s_global.entries[s_global.entryCount++] = code;
    RValue scratch = RValue_MakeUnset();
    Code_ExecuteChecked(g_GlobalObject, g_GlobalObject, code, &scratch, 0);
    RValue_Release(&scratch);
  }
}

}  // namespace

bool Script_Load(const uint8_t* payload, size_t payloadSize, const uint8_t* image, size_t imageSize) {
  DestroyTable();
  CEntryList list;
  if (!list.Open(payload, payloadSize)) return false;
  const uint32_t n = list.count;
  // An empty table still gets room for one pointer. scripts is then non-null after a successful
  // load, which is what Script_Init tests.
  s_table.scripts = static_cast<CScript**>(QZ_ALLOC((n ? n : 1) * sizeof(CScript*)));
  s_table.names = static_cast<char**>(QZ_ALLOC((n ? n : 1) * sizeof(char*)));
  s_table.count = static_cast<int32_t>(n);
  for (int32_t i = 0; i < s_table.count; ++i) {
    if (!LoadSlot(i, list, image, imageSize)) {
      DestroyTable();
      return false;
    }
  }
  return true;
}

void Script_Init() {
  if (!s_table.scripts) return;
  g_DebugConsole->Output("Script_Init called with Script_Main_number %d\n", s_table.count);
  DestroyTable();
}

void Script_Free() {
  // The counts are printed before the destroy calls set them to 0.
  g_DebugConsole->Output("Script_Free called with %d and global %d\n", s_table.count, s_global.entryCount);
  DestroyTable();
  DestroyGlobalEntries();
  MemoryManager_Free(s_global.codeIndices);
  s_global.codeIndices = nullptr;
  s_global.count = 0;
}

void Script_SetGlobalInit(const int32_t* codeIndices, int count) {
  // The old list goes first, so a null list or a count of 0 or less simply clears it.
  MemoryManager_Free(s_global.codeIndices);
  s_global.codeIndices = nullptr;
  s_global.count = 0;
  if (!codeIndices || count <= 0) return;
  s_global.codeIndices = static_cast<int32_t*>(QZ_ALLOC(static_cast<size_t>(count) * sizeof(int32_t)));
  std::memcpy(s_global.codeIndices, codeIndices, static_cast<size_t>(count) * sizeof(int32_t));
  s_global.count = count;
}

int Script_GetGlobalInitCount() { return s_global.count; }

void Script_SetDebuggerWait(void (*wait)()) { s_debuggerWait = wait; }
void Script_SetGameEndedQuery(bool (*ended)()) { s_gameEnded = ended; }

// The order matters: every script gets its code, then the debugger hook runs, then the global
// entries, which may call any script. In script-object mode some scripts are run once at the end.
// A script that fails to prepare stops all of this before any entry runs.
bool Script_Prepare() {
  // Script-object mode's global set-up makes it first; without it method
  // values still answer toString.
  if (!g_FunctionPrototype) g_FunctionPrototype = Code_NewFunctionPrototype();
  for (int32_t i = 0; i < s_table.count; ++i) {
    CScript* script = s_table.scripts[i];
    // Empty slots are skipped, and so are scripts that prepared well; what follows is the failure
    // path.
    if (!script || script->Prepare()) continue;
    char message[RUNTIME_ERROR_MAX];
    std::snprintf(message, sizeof message, "COMPILATION ERROR in Script: %s\n%s", script->m_name,
                  "no compiled script function for its code index");
    RuntimeError_ShowText(message);
    return false;
  }
  // After the scripts have their code: the IDE's game information lists it.
  if (s_debuggerWait) s_debuggerWait();
  RunGlobalInit();
  if (g_ScriptObjectMode) {
    for (int32_t i = 0; i < s_table.count; ++i) {
      CScript* script = s_table.scripts[i];
      // Runs bytecode scripts whose call form is 0; compiled ones have no m_code and are passed
      // over.
      if (!script || !script->m_code || script->m_code->m_callForm != 0) continue;
      RValue result = RValue_MakeUnset();
      // The slot index serves as the id here, because IndexOfId leaves values below 100000
      // unchanged.
      Script_Perform(i, g_GlobalObject, g_GlobalObject, 0, &result, nullptr);
      RValue_Release(&result);
    }
  }
  return true;
}

namespace {

// For the length of a script's run: the running code's arguments (which a
// bytecode entry takes on) and the argument count the built-in variables
// read, the caller's again afterwards.
class CPerformArguments {
 public:
  // The initialiser list saves the three globals before the body overwrites them. Nested runs
  // therefore restore them in reverse order, each giving back what its caller had.
  CPerformArguments(int argc, RValue* args)
      : m_args(g_VMArgs), m_argCount(g_VMArgCount), m_list(g_CurrentArguments) {
    g_VMArgs = args;
    g_VMArgCount = argc;
    // The relative setting is carried over from the caller; the arguments and counts are the new
    // run's.
    g_CurrentArguments = {args, argc, argc, m_list.relative};
  }
  ~CPerformArguments() {
    g_VMArgs = m_args;
    g_VMArgCount = m_argCount;
    g_CurrentArguments = m_list;
  }
  CPerformArguments(const CPerformArguments&) = delete;
  CPerformArguments& operator=(const CPerformArguments&) = delete;

 private:
  RValue* m_args;
  int32_t m_argCount;
  CodeArgumentList m_list;
};

}  // namespace

// False means there is no such script. A script without code to run still returns true, and result
// is then left untouched.
bool Script_Perform(int id, QZObjectBase* self, QZObjectBase* other, int argc, RValue* result, RValue* args) {
  CScript* script = Script_Get(IndexOfId(id));
  if (!script) return false;
  // A null args or a negative count becomes a call without arguments, so the loops below never
  // index a null array.
  if (argc < 0 || !args) argc = 0;
  if (script->m_code) {
    if (!script->m_code->m_bytecode) return true;  // nothing to run
    QZ_PROFILE(PROFILE_CODE, -1);
    {
      // The inner scope ends before the arguments are cleared, so the caller's argument globals
      // are back by then.
      CPerformArguments arguments(argc, argc > 0 ? args : nullptr);
      Code_ExecuteForValue(self, other, script->m_code, result, self != nullptr);
    }
    // The run wrote its values back; the holder's arguments are spent.
    for (int i = 0; i < argc; ++i) RValue_SetUndefined(&args[i]);
    return true;
  }
  if (!script->m_compiled || !script->m_compiled->function) return true;
  QZ_PROFILE(PROFILE_CODE, script->CodeIndex());
  CPerformArguments arguments(argc, args);
  // The compiled form takes an array of pointers, so the script works on the caller's own values:
  // two arguments give {&args[0], &args[1]}, none gives null.
  RValue** pointers = argc > 0 ? static_cast<RValue**>(QZ_ALLOC(static_cast<size_t>(argc) * sizeof(RValue*))) : nullptr;
  for (int i = 0; i < argc; ++i) pointers[i] = &args[i];
  // The destructor frees the pointer block on every way out of the call, an exception included.
  struct FreeOnExit {
    RValue** block;
    ~FreeOnExit() { MemoryManager_Free(block); }
  } release{pointers};
  CompiledFunction_AsScript(script->m_compiled->function)(self, other, result, argc, pointers);
  return true;
}

CScript* Script_Get(int index) { return index >= 0 && index < s_table.count ? s_table.scripts[index] : nullptr; }

bool Script_Exists(int id) { return Script_Get(IndexOfId(id)) != nullptr; }

int Script_Count() { return s_table.count; }

int Script_Find(const char* name) {
  if (!name) return -1;
  // Searches downwards, so with the same name in slots 2 and 7 the answer is 7.
  for (int32_t i = s_table.count - 1; i >= 0; --i)
    if (s_table.scripts[i] && s_table.names[i] && std::strcmp(s_table.names[i], name) == 0) return i;
  return -1;
}

int Script_FindId(const char* name) {
  if (!name) return -1;
  char full[kNameTextSize];
  std::snprintf(full, sizeof full, "%s%s", kScriptPrefix, name);
  for (int32_t i = s_table.count - 1; i >= 0; --i) {
    const char* slot = s_table.scripts[i] ? s_table.names[i] : nullptr;
    // Both spellings are tested slot by slot, so position decides and not spelling: "jump" in slot
    // 5 wins over "vrs_Script_jump" in slot 3, and the result is 100005.
    if (slot && (std::strcmp(slot, full) == 0 || std::strcmp(slot, name) == 0)) return FUNCTION_INDEX_SCRIPT_BASE + i;
  }
  return -1;
}

// The result points into the table's copy, so it lasts only until the table is destroyed.
// "vrs_Script_jump" gives "jump".
const char* Script_GetName(int id) {
  const char* name = Script_GetFullName(IndexOfId(id));
  return std::strncmp(name, kScriptPrefix, kScriptPrefixLength) == 0 ? name + kScriptPrefixLength : name;
}

const char* Script_GetFullName(int index) {
  return Script_Get(index) && s_table.names[index] ? s_table.names[index] : kUndefined;
}

// Works once Script_Prepare has linked the compiled entries. The lowest slot wins, unlike in the
// name searches.
CScript* Script_FindByFunction(CompiledScriptFunction function) {
  for (int32_t i = 0; i < s_table.count; ++i) {
    CScript* script = s_table.scripts[i];
    if (script && script->m_compiled && CompiledFunction_AsScript(script->m_compiled->function) == function)
      return script;
  }
  return nullptr;
}

// Finds bytecode scripts only, since compiled ones have no m_code. The index compared is the code
// entry's own.
CScript* Script_FindByCodeIndex(int codeIndex) {
  for (int32_t i = 0; i < s_table.count; ++i) {
    CScript* script = s_table.scripts[i];
    if (script && script->m_code && script->m_code->m_codeIndex == codeIndex) return script;
  }
  return nullptr;
}

int Script_IndexOf(const CScript* script) {
  // The null test keeps a null argument from matching an empty slot.
  for (int32_t i = 0; script && i < s_table.count; ++i)
    if (s_table.scripts[i] == script) return i;
  return -1;
}
