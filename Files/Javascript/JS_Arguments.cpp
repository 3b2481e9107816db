/*
 * Builds the object through which a function sees its call arguments, and supplies the hooks that
 * read and write its properties. Creation copies the arguments into an element store attached to
 * the object. Both hooks try a name as an index into that store first, and fall back to ordinary
 * properties when it addresses no element.
 */
#include "Files/Javascript/JS_Arguments.h"

#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Code/CScriptRef.h"

namespace {

// The element a digit name addresses, or null. The empty name is index 0.
RValue* Element(QZObjectBase* object, const char* name) {
  uint64_t index = 0;
  if (*name && !JS_IsIndexName(name, &index)) return nullptr;
  QZObjectBase* store = JS_ElementStore(object);
  return store && index < store->m_slotCount ? &store->m_slots[index] : nullptr;
}

}  // namespace

void JS_CreateArgumentsObject(RValue* out, CScriptRef* function, int argc, const RValue* args, bool noCallee) {
  if (argc < 0 || !args) argc = 0;
  JS_NewObject(out);
  QZObjectBase* arguments = out->obj;
  // Keeps the new object alive through the allocations that follow.
  GCRootScope holder(arguments);
  arguments->m_getOwnProperty = JS_ArgumentsGetOwnProperty;
  arguments->m_className = "Arguments";
  arguments->AddReal("length", argc, RVF_CONFIGURABLE | RVF_WRITABLE);
  int declared = JS_FunctionDeclaredLength(function);
  // A function declaring three parameters but called with one gets three cells, one copied and two
  // undefined, while "length" stays 1.
  int size = declared > argc ? declared : argc;
  QZObjectBase* store = QZObjectBase::Alloc(static_cast<uint32_t>(size), RVK_UNDEFINED, OBJECT_KIND_STRUCT, true);
  JS_SetObjectSlot(arguments, JS_SLOT_ELEMENT_STORE, store, RVK_OBJECT, 0);
  GCRootScope storeHolder(store);
  // New cells come zero-filled, which reads as the number 0.
  for (int i = argc; i < size; ++i) store->m_slots[i] = g_UndefinedValue;
  for (int i = argc - 1; i >= 0; --i) {
    RValue_Assign(&store->m_slots[i], &args[i]);
    // Set after the assignment, so the flags do not depend on those of the argument.
    store->m_slots[i].flags = JS_FLAGS_DATA;
  }
  if (noCallee) return;
  RValue callee{};
  callee.obj = function;
  callee.flags = JS_FLAGS_MEMBER;
  callee.kind = RVK_OBJECT;
  JS_DefineOwnProperty(arguments, "callee", &callee, false);
}

void JS_ArgumentsGetOwnProperty(QZObjectBase* object, RValue* out, const char* name) {
  if (const RValue* element = Element(object, name)) {
    *out = *element;
    return;
  }
  JS_DefaultGetOwnProperty(object, out, name);
}

void JS_ArgumentsDefineOwnProperty(QZObjectBase* object, const RValue* value, const char* name) {
  if (RValue* element = Element(object, name)) {
    GCRootScope holder(JS_ElementStore(object));
    RValue_Assign(element, value);
    return;
  }
  // The definition takes a mutable descriptor, so it gets a local copy of the const value.
  RValue descriptor = *value;
  JS_DefineOwnProperty(object, name, &descriptor, false);
}
