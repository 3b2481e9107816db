// Compiled code this binary lists: each function notes how it was called.
#pragma once

struct RValue;
class QZObjectBase;

struct ScriptFixtureCall {
  int calls;
  const char* who;
  QZObjectBase* self;
  QZObjectBase* other;
  RValue* result;
  int argc;
  bool hadArgs;      // the argument pointer array was not null
  RValue* argv[4];   // its first pointers (the array is the caller's)
  int argumentCount; // what the built-in argument_count read during the call
};
extern ScriptFixtureCall g_ScriptCall;
