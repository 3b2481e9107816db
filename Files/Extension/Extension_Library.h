// Native library definitions: a library and one of its exported functions
// with the kinds of its arguments and result, made on demand and kept for
// the run (freeing a library only unbinds them). Script builtins and the
// extension packages define and call functions through here.
//
// A library name is looked for at the read location only (never in the
// save area, where downloads land): the name itself, then, when its file
// part has a '.', the part before the first '.' as "%s.so" and as
// "lib%s.so", "%s_x64.so", "lib%s_x64.so", "%s_arm.so", "lib%s_arm.so",
// "%s_arm64.so", "lib%s_arm64.so", in the name's folder. A bare name found
// at none of them goes to the system's library search; a name the read
// location refuses loads nothing.
//
// An export is bound under its plain name (kind 0, called as a C function
// of doubles and texts) or under the name the C++ compiler gives
// `void name(RValue&, CInstance*, CInstance*, int, RValue*)` (kind 2,
// called like a builtin).
#pragma once

#include <cstdint>
#include <string>

struct RValue;
class QZObjectBase;

enum EExportKind {
  EXPORT_KIND_PLAIN = 0,
  EXPORT_KIND_DECORATED = 1,  // callee-cleans exports: none exist on this platform
  EXPORT_KIND_RUNNER = 2,
};

struct CLibraryDefinition {
  std::string path;  // the library name resolved as DLL_Define resolves it
  void* module;      // null once the library was freed
  std::string name;  // the entry point's name as given
  void* address;
  int exportKind;
  int argumentCount;
  int textFlags[16];  // 1: argument i is passed as a text
  int resultIsText;
};

// The definition's index, or -1 (with a console line, except for a missing
// export). Defining the same library and entry point again reuses its
// index with the new kinds, and binds it again after its library was freed.
// An entry point whose name holds "RegisterCallbacks" is called at once with
// four runner routines.
int DLL_Define(const char* library, const char* entry, int convention, int argumentCount, const int* textFlags,
               bool resultIsText);
// result := the real 0, then the call's result. Nothing is called for an
// index outside the table, a freed library, a count that is not the
// definition's (kind 0), or while extension calls are switched off.
void DLL_Call(QZObjectBase* self, QZObjectBase* other, int index, int argc, RValue* args, RValue* result);
// Frees the library of that name; its definitions stay and answer 0.
// Answers how many were unbound.
int DLL_Free(const char* library);
// Null outside the table.
const CLibraryDefinition* DLL_GetDefinition(int index);
int DLL_GetDefinitionCount();
// Frees every library and forgets every definition (shutdown, tests).
void DLL_FreeAll();
