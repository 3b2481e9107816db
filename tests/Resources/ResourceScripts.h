// The compiled scripts of the script builtins' tests (ResourceScripts.cpp).
#pragma once

struct RValue;
class QZObjectBase;

struct CScriptNote {
  int calls;
  int argc;
  int argumentCount;  // what argument_count read during the call
  double sum;         // of the arguments' reals
};
extern CScriptNote g_ScriptNote;

RValue* vrs_Script_scrCount(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args);
