// The registration table of the language builtins, and the small ones.
#include "Files/Javascript/JS_Builtins.h"

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Exception.h"
#include "Files/Javascript/JS_ForIn.h"
#include "Files/Object/QZObjectBase.h"

const JSLanguageBuiltin g_JSLanguageBuiltins[] = {
    {"$PRINT", F_JS_Print, 1},
    {"$FAIL", F_JS_Fail, 1},
    {"$ERROR", F_JS_Fail, 1},
    {"ERROR", F_JS_Fail, 1},
    {"testFailed", F_JS_Fail, 1},
    {"@@typeof@@", F_JS_TypeOf, 1},
    {"@@new@@", F_JS_New, 1},
    {"@@delete@@", F_JS_Delete, 1},
    {"@@try_hook@@", F_JS_TryHook, 2},
    {"@@try_unhook@@", F_JS_TryUnhook, 0},
    {"exception_unhandled_handler", F_JS_ExceptionUnhandledHandler, 1},
    {"@@throw@@", F_JS_Throw, 1},
    {"@@finish_catch@@", F_JS_FinishCatch, 0},
    {"@@finish_finally@@", F_JS_FinishFinally, 0},
    {"@@script_ref@@", F_JS_ScriptRef, 0},
    {"@@instanceof@@", F_JS_InstanceOf, 2},
    {"@@This@@", F_JS_This, 0},
    {"@@Null@@", F_JS_Null, 0},
    {"@@NullObject@@", F_JS_NullObject, 0},
    {"@@Other@@", F_JS_Other, 0},
    {"@@Global@@", F_JS_Global, 0},
    {"@@GetInstance@@", F_JS_GetInstance, 1},
    {"@@GlobalScope@@", F_JS_GlobalScope, 0},
    {"@@NewVRSArray@@", F_JS_NewVRSArray, 0},
    {"@@NewArray@@", F_JS_NewArray, 0},
    {"@@NewObject@@", F_JS_NewObject, 0},
    {"@@NewVRSObject@@", F_JS_NewVRSObject, 0},
    {"@@NewProperty@@", F_JS_NewProperty, 0},
    {"@@CopyStatic@@", F_JS_CopyStatic, 1},
    {"@@ForInIterator@@", F_JS_ForInIterator, 0},
    {"@@ForInIteratorGetNext@@", F_JS_ForInIteratorGetNext, 0},
    {"@@ForInIteratorDelete@@", F_JS_ForInIteratorDelete, 0},
};
const int g_JSLanguageBuiltinCount = static_cast<int>(sizeof g_JSLanguageBuiltins / sizeof g_JSLanguageBuiltins[0]);

void JS_InitFunctions() {
  for (int i = 0; i < g_JSLanguageBuiltinCount; ++i) {
    const JSLanguageBuiltin& b = g_JSLanguageBuiltins[i];
    Function_Add(b.name, b.function, b.argumentCount, 1);
  }
}

namespace {

}  // namespace

void F_JS_Print(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  RValue_SetUndefined(&result);
  if (argc > 0) g_DebugConsole->Write(Arg_GetString(args, 0));
}

void F_JS_Fail(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  RValue_SetUndefined(&result);
  RuntimeError_ShowText(Arg_OptString(argc, args, 0));
}

void F_JS_TypeOf(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  JS_TypeOf(&result, Arg_OptValue(argc, args, 0));
}

void F_JS_Delete(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  if (argc > 0) RValue_SetUndefined(&args[0]);
  RValue_SetUndefined(&result);
}

void F_JS_This(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) { RValue_SetObject(&result, self); }

void F_JS_Other(RValue& result, QZObjectBase*, QZObjectBase* other, int, RValue*) { RValue_SetObject(&result, other); }

void F_JS_Null(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  RValue_Release(&result);
  result.bits = 0;
  result.flags = 0;
  result.kind = RVK_NULL;
}

void F_JS_NullObject(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetObject(&result, nullptr); }

void F_JS_Global(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  RValue_SetObject(&result, g_GlobalObject);
}

void F_JS_GetInstance(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  int32_t target = Arg_OptInt32(argc, args, 0, TARGET_NOONE);
  RValue_SetObject(&result, Target_GetFirstInstance(self, other, target));
}

void F_JS_GlobalScope(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  RValue_SetObject(&result, g_ScopeChainHead ? g_ScopeChainHead : g_GlobalObject);
}
