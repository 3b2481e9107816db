// The error classes: their prototypes, constructors and shared "toString".
#include <cstring>

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Text.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Code/CScriptRef.h"

namespace {

// The text of [[Get]] name through JS_ToString ("undefined" when absent).
void MemberText(QZObjectBase* object, const char* name, RValue* text) {
  ScopedRValue member;
  JS_GetProperty(object, member.value(), name);
  if (RValue_Kind(member.value()) == RVK_UNSET) RValue_SetUndefined(member.value());
  JS_ToString(text, member.value());
}

}  // namespace

// Throws unless self's class is exactly "Error". The class prototypes carry "[[Error]]", so
// calling this on a prototype itself also ends in the TypeError.
void JS_ErrorToString(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  if (!self || !self->m_className || std::strcmp(self->m_className, "Error") != 0) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  ScopedRValue name;
  ScopedRValue message;
  RValue_SetUndefined(name.value());
  RValue_SetUndefined(message.value());
  MemberText(self, "name", name.value());
  MemberText(self, "message", message.value());
  // A null text counts as empty, so the tests on *n and *m below can read the first character.
  const char* n = RValue_GetCString(name.value());
  const char* m = RValue_GetCString(message.value());
  n = n ? n : "";
  m = m ? m : "";
  CScopedTextBuffer text;
  // Name "TypeError" with message "bad index" gives "TypeError: bad index"; an empty message gives
  // "TypeError", an empty name "bad index", and both empty "".
  bool whole = TextBuffer_Append(text.get(), *n ? n : m);
  if (whole && *n && *m) whole = TextBuffer_Append(text.get(), ": ") && TextBuffer_Append(text.get(), m);
  if (whole) RValue_SetString(&result, text.Text());  // never a text with a piece missing
}

CScriptRef* JS_CreateErrorClass(const char* className,
                                void (*construct)(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*),
                                QZObjectBase** holder, QZObjectBase* parent) {
  RValue made;
  JS_NewObject(&made);
  QZObjectBase* prototype = made.obj;
  // Rooted before the members are added, since the function objects made below are new
  // allocations.
  GC_AddRoot(prototype);
  *holder = prototype;
  prototype->m_prototype = parent;
  // The prototype link is stored directly into the object, so the collector is told of it here.
  if (parent) GC_WriteBarrier(prototype, parent);
  prototype->m_className = "[[Error]]";
  prototype->AddString("name", className, JS_FLAGS_MEMBER);
  prototype->AddString("message", "", JS_FLAGS_MEMBER);
  prototype->AddObject("toString", JS_NewFunction(JS_ErrorToString, 0, false), JS_FLAGS_MEMBER);

  CScriptRef* constructor = JS_NewFunction(construct, 0, false);
  // The same native serves both ways of calling, replacing the plain object construct that
  // JS_NewFunction can install.
  constructor->m_construct = construct;
  GCRootScope keep(constructor);
  // JS_FunctionHasInstance compares against slot 0, so this link is what makes instanceof work for
  // the class.
  JS_SetObjectSlot(constructor, 0, prototype, RVK_OBJECT, JS_FLAGS_MEMBER);
  prototype->AddObject("constructor", constructor, 0);
  return constructor;
}
