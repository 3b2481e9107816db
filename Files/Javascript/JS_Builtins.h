// The language's own operations that are not plain instructions (new,
// literals, instanceof, typeof, delete, this/other/global, closures,
// statics, try blocks, throw, for-in), as builtins of the builtin table
// named with "@@" around the name. Compiled game code calls four of them
// by index ("@@NewVRSObject@@", "@@NewVRSArray@@", "@@This@@",
// "@@Other@@") and Struct_CopyStatic directly; the bytecode machine calls
// the rest. The arguments a builtin gets belong to its caller.
#pragma once

#include "Files/Code/Code_Function.h"

struct RValue;
class QZObjectBase;

// One registration: name, builtin, registered argument count.
struct JSLanguageBuiltin {
  const char* name;
  BuiltinFunction function;
  int argumentCount;
};
// The language builtins in registration order.
extern const JSLanguageBuiltin g_JSLanguageBuiltins[];
extern const int g_JSLanguageBuiltinCount;

// Registers the language builtins in their order (Function_Add, flag 1).
void JS_InitFunctions();

// The static variables' marker: set on a static object once its code ran
// its static initialisers; never copied.
inline constexpr int JS_STATICS_INITIALISED_ID = 99999;

// A child constructor's first construction: copies the parent's statics
// (all but the marker, flags included) into its own static object and makes
// that self's prototype.
void Struct_CopyStatic(QZObjectBase* self, QZObjectBase* ownStatic, QZObjectBase* parentStatic);

// The construct hook of script closures: a new plain object under the
// function's prototype object (its slot 0), given to the function as self.
void JS_ScriptFunctionConstruct(RValue& result, QZObjectBase* function, QZObjectBase* other, int argc,
                                RValue* args);

// The builtins themselves (the ones of try blocks, throw and the unhandled
// handler are in JS_Exception.h, those of for-in in JS_ForIn.h).
void F_JS_Print(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_Fail(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_TypeOf(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_New(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// Releases argument 0 and leaves it undefined: for callers whose argument
// values it may release (the bytecode machine's stack).
void F_JS_Delete(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_ScriptRef(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_InstanceOf(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_This(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_Null(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_NullObject(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_Other(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_Global(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_GetInstance(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_GlobalScope(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_NewVRSArray(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_NewArray(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_NewObject(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_NewVRSObject(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_NewProperty(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void F_JS_CopyStatic(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
