// The code listing: each source file of compiled game code lists its own
// functions and the names it uses, next to them, and the listing turns
// everything a program lists into the link record (GetCompiledCodeInfo).
//
//   QZ_SCRIPT(vrs_Script_Foo);           // declares the function and lists it
//   QZ_CONSTRUCTOR(vrs_Script_Point);    // a script that is a constructor
//   QZ_ROOM_CODE(vrs_Room_rmStart_Create);  // a room's creation code
//   QZ_FUNCTION(fn_show, "show_debug_message");
//   QZ_VARIABLE(var_hp, "hp");           // an id the listing fixes
//   QZ_BUILTIN_VARIABLE(var_x, "x");     // an id the runner assigns at load
//
//   RValue* vrs_Script_Foo(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
//     ... QZ_SELF(vrs_Script_Foo) is the script's id, fn_show.index the builtin's index,
//         var_hp.id the variable's id ...
//   }
//
// What the listing decides:
// - Code indices: the entries sorted by name, so the table does not depend
//   on link order. Code_Listing_Find gives an entry's index.
// - Constructor marks: which listed scripts are constructors
//   (Code_Listing_IsConstructor), for the script table's constructor bit.
// - Fixed variable ids: 100000 + the position of the name among the distinct
//   names listed with QZ_VARIABLE, in ascending text order. Those names come
//   first in the record's list, one record each, and are the global names.
// - Every fill starts the records afresh: function-name records at -1,
//   runner-numbered variables at -1, self records at 100000 + position.
//
// Listing happens while static objects are constructed, so the macros belong
// in source files linked directly into the program (a file in a static
// library whose symbols nothing references would be left out). Records are
// internal to their file; another file reaches a script by its entry name
// through its own QZ_FUNCTION record. A header that several files of one
// program include declares its names with QZ_SHARED_FUNCTION,
// QZ_SHARED_VARIABLE and QZ_SHARED_BUILTIN_VARIABLE: one record for the
// program, listed once, however many files include it.
#pragma once

#include "Files/Code/Code_Link.h"

struct RValue;
class QZObjectBase;

struct CodeListingEntry {
  CodeListingEntry(const char* name, CompiledFunction function, FunctionNameRecord* self, bool constructor = false);
  const char* name;
  CompiledFunction function;
  FunctionNameRecord* self;
  bool constructor;
  CodeListingEntry* next;
};

struct CodeListingFunction {
  explicit CodeListingFunction(FunctionNameRecord* record);
  FunctionNameRecord* record;
  CodeListingFunction* next;
};

struct CodeListingVariable {
  CodeListingVariable(VariableNameRecord* record, bool fixed);
  VariableNameRecord* record;
  bool fixed;
  CodeListingVariable* next;
};

constexpr bool CodeListing_HasPrefix(const char* name, const char* prefix) {
  for (; *prefix; ++name, ++prefix)
    if (*name != *prefix) return false;
  return true;
}

// Fills a link record from everything listed; the tables it points at stay
// until the next fill or Code_Listing_Free.
void Code_Listing_Fill(CompiledCodeInfo* info);
void Code_Listing_Free();
// The code index of a listed entry (as the last fill placed it), or -1.
int Code_Listing_Find(const char* name);
// Whether the entry at a code index of the last fill was listed with
// QZ_CONSTRUCTOR; false outside the table.
bool Code_Listing_IsConstructor(int index);

#define QZ_LISTING_SCRIPT_SIGNATURE(fn) \
  RValue* fn(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args)

#define QZ_LISTING_ENTRY(fn, convert, ...)          \
  static FunctionNameRecord fn##_Self = {#fn, -1}; \
  static CodeListingEntry fn##_Listed(#fn, convert(fn), &fn##_Self __VA_OPT__(, ) __VA_ARGS__)

// A script, a constructor or a method declared in a script file.
#define QZ_SCRIPT(fn)                                                                      \
  static_assert(CodeListing_HasPrefix(#fn, "vrs_Script_"), #fn ": a script is vrs_Script_..."); \
  QZ_LISTING_SCRIPT_SIGNATURE(fn);                                                         \
  QZ_LISTING_ENTRY(fn, CompiledFunction_FromScript)

// A script that is a constructor (called with new).
#define QZ_CONSTRUCTOR(fn)                                                                     \
  static_assert(CodeListing_HasPrefix(#fn, "vrs_Script_"), #fn ": a constructor is vrs_Script_..."); \
  QZ_LISTING_SCRIPT_SIGNATURE(fn);                                                             \
  QZ_LISTING_ENTRY(fn, CompiledFunction_FromScript, true)

// A script file's top-level code.
#define QZ_GLOBAL_SCRIPT(fn)                                                                             \
  static_assert(CodeListing_HasPrefix(#fn, "vrs_GlobalScript_"), #fn ": top-level code is vrs_GlobalScript_..."); \
  QZ_LISTING_SCRIPT_SIGNATURE(fn);                                                                       \
  QZ_LISTING_ENTRY(fn, CompiledFunction_FromScript)

// An object event handler: (self, other).
#define QZ_EVENT(fn)                                                                        \
  static_assert(CodeListing_HasPrefix(#fn, "vrs_Object_"), #fn ": an event is vrs_Object_..."); \
  void fn(QZObjectBase* self, QZObjectBase* other);                                         \
  QZ_LISTING_ENTRY(fn, CompiledFunction_FromEvent)

// A room's creation code, run as an event of the room's start: (self, other).
#define QZ_ROOM_CODE(fn)                                                                       \
  static_assert(CodeListing_HasPrefix(#fn, "vrs_Room_"), #fn ": room code is vrs_Room_..."); \
  void fn(QZObjectBase* self, QZObjectBase* other);                                            \
  QZ_LISTING_ENTRY(fn, CompiledFunction_FromEvent)

// The id by which a listed function reaches its own function object.
#define QZ_SELF(fn) (fn##_Self.index)

// A builtin, script or extension function called by name.
#define QZ_FUNCTION(ident, name)                      \
  static FunctionNameRecord ident = {(name), -1}; \
  static CodeListingFunction ident##_Listed(&ident)

// A script variable whose id the listing fixes.
#define QZ_VARIABLE(ident, name)                      \
  static VariableNameRecord ident = {(name), -1}; \
  static CodeListingVariable ident##_Listed(&ident, true)

// A built-in variable, or a name the runner numbers at load.
#define QZ_BUILTIN_VARIABLE(ident, name)              \
  static VariableNameRecord ident = {(name), -1}; \
  static CodeListingVariable ident##_Listed(&ident, false)

// The three above for a header shared by several files: inline variables, so
// that the program holds one record of each, constructed and listed once.
#define QZ_SHARED_FUNCTION(ident, name)           \
  inline FunctionNameRecord ident = {(name), -1}; \
  inline CodeListingFunction ident##_Listed(&ident)

#define QZ_SHARED_VARIABLE(ident, name)           \
  inline VariableNameRecord ident = {(name), -1}; \
  inline CodeListingVariable ident##_Listed(&ident, true)

#define QZ_SHARED_BUILTIN_VARIABLE(ident, name)   \
  inline VariableNameRecord ident = {(name), -1}; \
  inline CodeListingVariable ident##_Listed(&ident, false)
