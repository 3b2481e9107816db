// Code entries: each runnable piece of game code (a script, a script file's
// top-level code, an object event, a room's creation code, a time-line
// moment) and the function objects through which scripts see them.
//
// This game links every entry as a compiled function (taken from the link
// record by code index); an entry that carries bytecode instead takes its
// description from the game data's CODE chunk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/Code/Code_Link.h"
#include "Files/Code/RValue.h"

class QZObjectBase;
class VMBuffer;

inline constexpr int CODE_KIND_CONSTANT = 3;  // the entry's value area holds its result
inline constexpr uint32_t CODE_INDEX_UNLISTED = 0x80000000u;

class CCode {
 public:
  // The index's bit 31 keeps the entry out of the code list (and is or-ed
  // into the flags); kind becomes kind + 1.
  CCode(int codeIndex, int kind);
  // Unlists the entry (unless unlisted) and releases its constant value.
  virtual ~CCode();
  CCode(const CCode&) = delete;
  CCode& operator=(const CCode&) = delete;

  // The entry's function object, made on first use.
  static QZObjectBase* GetFunctionObject(CCode* entry);

  CCode* m_next = nullptr;             // the code list, newest first
  int32_t m_kind = 0;                  // 1, 2: runs code; 3: constant
  uint8_t m_valid = 0;
  const char* m_sourceText = "";
  RValue m_value;                      // a constant entry's value
  VMBuffer* m_bytecode = nullptr;      // made by the bytecode machine's loader
  VMBuffer* m_lineBuffer = nullptr;
  const char* m_sourceTextCopy = "";
  const char* m_name = nullptr;
  int32_t m_codeIndex = 0;             // without bit 31
  const CompiledCodeEntry* m_compiled = nullptr;
  uint8_t m_unlisted = 0;
  int32_t m_callForm = 0;              // compiled: 1 script signature, 0 event; bytecode: start offset
  int32_t m_localsCount = 0;
  int32_t m_argumentCount = 0;
  int32_t m_flags = 0;
  QZObjectBase* m_functionObject = nullptr;
};

// The code list: every entry made without bit 31, newest first.
CCode* Code_GetListHead();
int Code_GetListCount();

// The code table, addressed by position.
int Code_Add(int codeIndex, int kind);
CCode* Code_GetEntry(int position);
int Code_GetTableCount();
// Destroys the table's entries and frees it (shutdown, tests).
void Code_FreeTable();
void Code_Finish();

// A start-up switch: while set, Code_Execute runs nothing.
extern bool g_CodeExecutionDisabled;

// Runs an entry: a compiled script-form entry as (self, other, result, 0,
// null), an event entry as (self, other); a constant copies its value into
// result. Always true: errors travel as script exceptions.
bool Code_Execute(QZObjectBase* self, QZObjectBase* other, CCode* code, RValue* result, int argc);
bool Code_ExecuteChecked(QZObjectBase* self, QZObjectBase* other, CCode* code, RValue* result, int argc);
bool Code_ExecuteForValue(QZObjectBase* self, QZObjectBase* other, CCode* code, RValue* result, int argc);

// A new function object: an extensible struct of class "[[Method]]" without
// prototype, held by the root container for the whole run.
QZObjectBase* Code_NewFunctionObject();
// The Function prototype the script table makes when the object runtime has
// made none: the same kind of struct, whose "toString" gives the text of the
// method value it is called on (Code_FunctionToString).
QZObjectBase* Code_NewFunctionPrototype();
// The function object of script id - 100000, else of the code list's entry
// with code index id - 100000, made on first use; null for ids up to 99999
// and ids naming neither.
QZObjectBase* Code_GetFunctionObject(int id);
// "function", and " name" when the value is a method of a named script.
void Code_FunctionToString(RValue* result, const RValue* function);

// What the game's debug-information file holds for a bytecode entry: its
// source text (null: none) and its line table, lineCount pairs {u32
// bytecode offset, u32 source line} in rising offset order (null: none).
// The file's reader installs the lookup while a file is loaded; entries
// made then take their text and a line buffer over the table.
struct CCodeDebugInfo {
  const char* source;
  const uint8_t* lines;
  int32_t lineCount;
};
using CodeDebugInfoLookup = bool (*)(int32_t codeIndex, CCodeDebugInfo* out);
void Code_SetDebugInfoLookup(CodeDebugInfoLookup lookup);  // null: none

// The CODE chunk, as the loader keeps it for bytecode entries: the loaded
// image (every offset is from its start) and the chunk's table of entry
// offsets, indexed by code index.
struct CCodeChunk {
  const uint8_t* image;
  size_t imageSize;
  const uint8_t* entryOffsets;  // entryCount little-endian u32, inside the chunk (the loader checks)
  int32_t entryCount;
  bool newFormat;               // bytecode version 15 or later
};
void Code_SetChunk(const CCodeChunk* chunk);  // null: no CODE chunk
bool Code_HasChunk();

// One CODE entry as read from the image.
struct CCodeEntryInfo {
  const char* name;
  const uint8_t* bytecode;
  uint32_t bytecodeLength;
  int32_t localsCount;
  int32_t argumentCount;  // the argument word's low 13 bits
  int32_t flags;          // its top 3 bits
  int32_t startOffset;    // newer format
};
// False when the index has no entry or any offset, length or name lies
// outside the image.
bool Code_ReadEntry(const CCodeChunk* chunk, int codeIndex, CCodeEntryInfo* out);
