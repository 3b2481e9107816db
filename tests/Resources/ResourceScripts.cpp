// The scripts this binary lists for the script builtins: one that notes how
// it was called, one that raises an error.
#include "Resources/ResourceScripts.h"

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"

CScriptNote g_ScriptNote = {};

QZ_SCRIPT(vrs_Script_scrCount);
QZ_SCRIPT(vrs_Script_scrThrow);

// Its result is its argument count.
RValue* vrs_Script_scrCount(QZObjectBase*, QZObjectBase*, RValue* result, int argc, RValue** args) {
  g_ScriptNote.calls += 1;
  g_ScriptNote.argc = argc;
  g_ScriptNote.argumentCount = g_CurrentArguments.count;
  g_ScriptNote.sum = 0;
  for (int i = 0; i < argc; ++i) g_ScriptNote.sum += args[i]->real;
  RValue_SetReal(result, argc);
  return result;
}

RValue* vrs_Script_scrThrow(QZObjectBase*, QZObjectBase*, RValue* result, int, RValue**) {
  RuntimeError_Show("thrown by the script");
  return result;
}
