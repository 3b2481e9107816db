// First form: the chain is walked through the variable maps; the property
// hooks of the object model come later.
#include "Files/Javascript/JS_Property.h"

#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/Object/QZObjectBase.h"

bool JS_LookupProperty(QZObjectBase* object, const char* name, RValue* out) {
  *out = RValue_MakeUnset();
  int id = Code_Variable_FindId(name);
  if (id == VARIABLE_ID_NONE) return false;
  for (QZObjectBase* o = object; o; o = o->m_prototype) {
    if (!o->m_variableMap) continue;
    auto* e = o->m_variableMap->Find(id);
    if (!e || RValue_Kind(e->value) == RVK_UNSET) continue;
    *out = *e->value;
    return true;
  }
  return false;
}
