#include "Files/Javascript/JS_Call.h"

#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Object/CScriptRef.h"

bool JS_IsCallable(const RValue* value) {
  if (JS_IsPrimitive(value)) return false;
  uint32_t kind = RValue_Kind(value);
  if (kind == RVK_OBJECT) return value->obj && value->obj->m_objectKind == OBJECT_KIND_SCRIPTREF;
  RuntimeError_Show("unhandled type for JS_IsCallable %d", static_cast<int>(kind));
  return false;
}

int JS_CallMethodValue(QZObjectBase* self, RValue* result, const RValue* callee, int argc, RValue** args) {
  if (RValue_Kind(callee) != RVK_OBJECT || !callee->obj || callee->obj->m_objectKind != OBJECT_KIND_SCRIPTREF)
    return 1;
  auto* function = static_cast<CScriptRef*>(callee->obj);
  RValue_SetUndefined(result);
  if (!function->m_function) return 0;
  QZObjectBase* target = RValue_Kind(&function->m_boundSelf) == RVK_OBJECT && function->m_boundSelf.obj
                             ? function->m_boundSelf.obj
                             : self;
  GCRootScope keep(target);
  function->m_function(target, self, result, argc, args);
  return 0;
}
