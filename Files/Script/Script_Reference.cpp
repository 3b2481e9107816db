// Script references: the values builtins accept where a script is named.
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Script/Script_Reference.h"
#include "Files/Script/Table/Script_Main.h"

bool Script_IsReference(const RValue* value) {
  switch (RValue_Kind(value)) {
    case RVK_REAL:
    case RVK_INT32:
    case RVK_INT64:
    case RVK_BOOL:
      return true;
    case RVK_OBJECT:
      // Of the objects, method objects alone pass; the null test comes first, so JS_IsMethodObject
      // gets a real pointer.
      return value->obj && JS_IsMethodObject(value->obj);
    default:
      return false;
  }
}

// The name only heads the message. A caller has to stop on false, since the value stays as it was.
bool Script_CheckReference(const RValue* value, const char* name) {
  if (Script_IsReference(value)) return true;
  RuntimeError_Show("%s :: invalid script reference", name);
  return false;
}
