/*
 * Walks the built-in variable table and gives the instance one getter and setter accessor for each
 * named record that is not excluded.
 */
#include "Files/Object/CInstance_Properties.h"

#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Object/CInstance.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"

void Instance_AddBuiltinProperties(CInstance* instance) {
  if (!g_ScriptObjectMode || !instance->IsExtensible()) return;
  // Roots the instance for the whole loop, which creates a new object for each variable.
  GCRootScope holder(instance);
  const int count = Variable_BuiltIn_Count();
  for (int id = 0; id < count; ++id) {
    const BuiltinVariableRecord* record = Variable_BuiltIn_GetRecord(id);
    if (!record || !record->name || IsExcludedBuiltinVariable(record->name)) continue;
    QZObjectBase* accessor = JS_CreateAccessorProperty(record->getter, record->setter);
    instance->AddObject(record->name, accessor, RVF_ENUMERABLE);
  }
}
