/*
 * Defines one global pointer per standard prototype object, null until other code stores into it,
 * and a function that sets them back to null. The pointers own nothing, so resetting them frees no
 * object.
 */
#include "Files/Javascript/JS_Prototypes.h"

#include <initializer_list>

QZObjectBase* g_ObjectPrototype = nullptr;
QZObjectBase* g_FunctionPrototype = nullptr;
QZObjectBase* g_ErrorPrototype = nullptr;
QZObjectBase* g_EvalErrorPrototype = nullptr;
QZObjectBase* g_RangeErrorPrototype = nullptr;
QZObjectBase* g_ReferenceErrorPrototype = nullptr;
QZObjectBase* g_SyntaxErrorPrototype = nullptr;
QZObjectBase* g_TypeErrorPrototype = nullptr;
QZObjectBase* g_URIErrorPrototype = nullptr;
QZObjectBase* g_BooleanPrototype = nullptr;
QZObjectBase* g_NumberPrototype = nullptr;
QZObjectBase* g_StringPrototype = nullptr;
QZObjectBase* g_ArrayPrototype = nullptr;
QZObjectBase* g_DatePrototype = nullptr;
QZObjectBase* g_RegExpPrototype = nullptr;

void JS_ResetPrototypes() {
  // The list holds addresses, so the loop writes to the globals themselves. A prototype global
  // added above needs an entry here, or it would keep its old pointer after a reset.
  for (QZObjectBase** holder :
       {&g_ObjectPrototype, &g_FunctionPrototype, &g_ErrorPrototype, &g_EvalErrorPrototype, &g_RangeErrorPrototype,
        &g_ReferenceErrorPrototype, &g_SyntaxErrorPrototype, &g_TypeErrorPrototype, &g_URIErrorPrototype,
        &g_BooleanPrototype, &g_NumberPrototype, &g_StringPrototype, &g_ArrayPrototype, &g_DatePrototype,
        &g_RegExpPrototype})
    *holder = nullptr;
}
