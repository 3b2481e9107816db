#include "Files/Javascript/JS_Function.h"

#include "Files/Code/Code_Link.h"
#include "Files/Object/CScriptRef.h"

QZObjectBase* JS_NewFunction(BuiltinFunction function, int /*argumentCount*/) {
  auto* ref = new CScriptRef(static_cast<uint32_t>(g_InstanceSlotCount), RVK_UNSET);
  ref->m_className = "Function";
  ref->m_builtin = function;
  return ref;
}
