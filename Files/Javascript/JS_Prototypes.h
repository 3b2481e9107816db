// The prototype objects of the standard library that other modules reach:
// set by the global set-up in script-object mode, null before it (objects
// made then have no prototype).
#pragma once

class QZObjectBase;

extern QZObjectBase* g_ObjectPrototype;
extern QZObjectBase* g_FunctionPrototype;
extern QZObjectBase* g_ErrorPrototype;
extern QZObjectBase* g_EvalErrorPrototype;
extern QZObjectBase* g_RangeErrorPrototype;
extern QZObjectBase* g_ReferenceErrorPrototype;
extern QZObjectBase* g_SyntaxErrorPrototype;
extern QZObjectBase* g_TypeErrorPrototype;
extern QZObjectBase* g_URIErrorPrototype;
extern QZObjectBase* g_BooleanPrototype;
extern QZObjectBase* g_NumberPrototype;
extern QZObjectBase* g_StringPrototype;
extern QZObjectBase* g_ArrayPrototype;
extern QZObjectBase* g_DatePrototype;
extern QZObjectBase* g_RegExpPrototype;

// Forgets every holder above (the objects themselves belong to the
// collector); for a new game and for tests.
void JS_ResetPrototypes();
