// The link record between the compiled game code and the runner.
//
// Compiled code names variables, builtins and scripts by small integer words
// that only the runner can fill in: the builtin table, the game data and the
// extensions decide the final numbers. The code hands the runner one record
// pointing at its tables of such words; the runner reads the counts before the
// game data's chunks and, after the last chunk, writes the resolved numbers
// back into the tables. From then on compiled code reads the words directly.
#pragma once

#include <cstdint>

#include "Files/Code/Compiled/Code_Compiled.h"

// A variable the compiled code uses. An id of 100000 or more is fixed by the
// code; a negative id is assigned by the runner at load and written back.
struct VariableNameRecord {
  const char* name;
  int32_t id;
};

// A function the compiled code calls by name: the runner writes the resolved
// function index (a builtin's table index, 100000 + a script index, 500000 +
// an extension function's index), or -1 when nothing has that name.
struct FunctionNameRecord {
  const char* name;
  int32_t index;
};

// Both compiled signatures travel in one pointer; the entry's name says which
// it is (Code_Link_CallForm).
using CompiledFunction = void (*)();

inline CompiledFunction CompiledFunction_FromScript(CompiledScriptFunction f) {
  return reinterpret_cast<CompiledFunction>(f);
}
inline CompiledFunction CompiledFunction_FromEvent(CompiledEventFunction f) {
  return reinterpret_cast<CompiledFunction>(f);
}
inline CompiledScriptFunction CompiledFunction_AsScript(CompiledFunction f) {
  return reinterpret_cast<CompiledScriptFunction>(f);
}
inline CompiledEventFunction CompiledFunction_AsEvent(CompiledFunction f) {
  return reinterpret_cast<CompiledEventFunction>(f);
}

// One compiled function: "vrs_Script_" + a script name, "vrs_Object_" +
// object, event and number, or "vrs_GlobalScript_" + a file name. The self
// record's index starts as 100000 + the entry's position and becomes the
// script's id when the name resolves.
struct CompiledCodeEntry {
  const char* name;
  CompiledFunction function;
  FunctionNameRecord* self;
};

// The record that GetCompiledCodeInfo fills, fields in this order.
struct CompiledCodeInfo {
  const void* embeddedData;             // a game data image linked into the program, or null
  int32_t embeddedDataSize;             // read only when embeddedData is set
  int32_t globalVariableCount;          // at least 1: replaces the runner's default
  int32_t instanceVariableCount;        // at least 1: the instance slot count
  int32_t compiledFunctionCount;        // entries in codeTable
  VariableNameRecord** variableNames;   // null-terminated
  FunctionNameRecord** functionNames;   // null-terminated
  CompiledCodeEntry* codeTable;         // compiledFunctionCount entries
  CallStackRecord** callStackHead;      // &g_CallStackHead
};

// Fills the nine fields of a zero-filled record; nothing else. Provided by
// the code listing (Files/Code/Code_Listing.h) from what the program lists.
void GetCompiledCodeInfo(CompiledCodeInfo* info);

// Every code entry runs its compiled function; off only for bytecode tests.
extern bool g_CompiledCodeFlag;

// The record the runner keeps for the run (RunnerLoadGame), or null.
extern CompiledCodeInfo* g_CompiledCodeInfo;

// Global variable ids in use, and the slot count of every new instance and
// struct. Both stay at these defaults when the record's counts are 0.
inline constexpr int CODE_LINK_DEFAULT_GLOBAL_COUNT = 0;
inline constexpr int CODE_LINK_DEFAULT_INSTANCE_SLOT_COUNT = 0;
extern int g_GlobalCount;
extern int g_InstanceSlotCount;

// Before the chunks: the counts, the variable tables for them, the global
// names (the first g_GlobalCount records) and the fixed ids' names, so that
// names the chunks add are numbered after them.
void Code_Link_Prepare(const CompiledCodeInfo* info);
// After the chunks, in this order: variable-name records (fixed ids entered,
// negative ids assigned and written), function-name records (-1 when no
// function has the name), and the compiled entries' self records.
void Code_Link_Bind(CompiledCodeInfo* info);
// Puts the counts back to their defaults (shutdown, tests).
void Code_Link_Reset();

// The entry at a code index of the kept record's table, or null outside it.
const CompiledCodeEntry* Code_Link_GetEntry(int codeIndex);
// 1 for the script signature ("vrs_Script..." and "vrs_GlobalScript..."
// names), 0 for an event function taking self and other only.
int Code_Link_CallForm(const char* name);
