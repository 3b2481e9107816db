// The object runtime as a game in script-object mode has it: the collector
// and the global object, every seam of error showing replaced, optionally
// the standard objects built into the global object. Each test ends with
// the runtime's state forgotten and the collector emptied.
#pragma once

#include <string>

#include "Common/ErrorText.h"
#include "Errors/ErrorTestFixture.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Values/ValuesTestUtil.h"

class JSTest : public ErrorTest {
 protected:
  void SetUp() override {
    ErrorTest::SetUp();
    JS_ResetGlobals();
  }

  void TearDown() override {
    JS_ResetGlobals();
    Function_Free();
    ErrorTest::TearDown();
    // Names a test binds (a read binds any name) stay bound until freed.
    Code_Variable_FreeAll();
  }

  // A plain object with the default hooks (no prototype before the global
  // set-up), kept on the root container until the test ends.
  static QZObjectBase* NewObject() {
    RValue made;
    JS_NewObject(&made);
    GC_AddRoot(made.obj);
    return made.obj;
  }

  static QZObjectBase* NewObjectUnder(QZObjectBase* prototype) {
    QZObjectBase* object = NewObject();
    object->m_prototype = prototype;
    return object;
  }

  // A native function object, rooted.
  static CScriptRef* NewNative(BuiltinFunction f, int length = 0) {
    CScriptRef* function = JS_NewFunction(f, length, true);
    GC_AddRoot(function);
    return function;
  }

  // The text of a string value, "(not a string)" for other kinds.
  static std::string Text(const RValue* v) {
    const char* t = RValue_GetCString(v);
    return t ? t : "(not a string)";
  }
};

// A builtin that answers undefined.
inline void Nothing(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetUndefined(&result); }
