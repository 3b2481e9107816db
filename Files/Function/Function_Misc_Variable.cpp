// Variables by name at run time: globals, variables of instances and
// members of structs. A name is a built-in variable's index when it names
// one (below the instance count: an instance variable), else a variable id.
#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/Code_VariableAccess_Slots.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Misc_Groups.h"
#include "Files/GC/GC.h"
#include "Files/Object/Object_Instances.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Lets scripts reach variables by text name. A name becomes an id through ReadId or WriteId, a
// target value becomes one object through TargetObject, and ReadVariable or WriteVariable then
// picks the route to storage. The global object and the instance built-ins go through the general
// accessors, while other variables go straight to the object's slots. Reads look a name up without
// registering it, and only writes may create an id.
bool IsInstanceBuiltin(int id) { return id >= 0 && id < g_BuiltinInstanceVariableCount && id < VARIABLE_ID_USER_BASE; }

// The id a name reads under: its built-in index, else its variable id, else -1.
int ReadId(const char* name) {
  const CVariableNameIds ids = Code_Variable_NameIds(name);
  return ids.builtin >= 0 ? ids.builtin : ids.id;
}
// The id a name writes under, made when new.
int WriteId(const char* name) {
  const int id = ReadId(name);
  return id >= 0 ? id : Code_Variable_GetId(nullptr, name);
}

// Unset marks a variable that has no value; scripts are given undefined in its place.
void UnsetToUndefined(RValue& result) {
  if (result.kind == RVK_UNSET) RValue_SetUndefined(&result);
}

// A target that is not a struct is read as the builtin's first argument
// (numbers, digit-led texts); any other kind raises that argument's error.
int32_t TargetId(const RValue* target) { return Arg_GetInt32(target, 0); }

// A struct is its own target; anything else names instances.
QZObjectBase* TargetObject(const RValue* target, QZObjectBase* self, QZObjectBase* other) {
  if (RValue_Kind(target) == RVK_OBJECT) return target->obj;
  // May be null when the target matches no instance, so the callers test the object before use.
  return Instances_FirstOfTarget(TargetId(target), self, other);
}

// The output is cleared to unset before the slot lookup, so a variable the object lacks stays
// unset and both callers then convert it to undefined. Inherited slots are read as well as the
// object's own.
void ReadVariable(QZObjectBase* object, int id, RValue* out) {
  if (object == g_GlobalObject || IsInstanceBuiltin(id)) {
    Variable_GetFromObject(object, id, ARRAY_INDEX_NONE, out, false, false);
    return;
  }
  VariableSlot_Unset(out);
  if (RValue* slot = VariableSlot_OwnOrInherited(object, id))
    Variable_GetSlotValue(out, slot, object, ARRAY_INDEX_NONE, false, false);
}

void WriteVariable(QZObjectBase* object, int id, RValue* value) {
  if (object != g_GlobalObject && !IsInstanceBuiltin(id)) {
    // Keeps the object rooted for the collector while its slot is fetched and filled. Only the
    // object's own slot is written, so a write hides an inherited value instead of changing it.
    GCRootScope held(object);
    Variable_SetSlotValue(VariableSlot_Own(object, id, true), value, object, ARRAY_INDEX_NONE);
    return;
  }
  Variable_SetOnObject(object, id, ARRAY_INDEX_NONE, value);
}

// An instance (or other object) the exists test asks.
bool HasVariable(QZObjectBase* object, const char* name) {
  int id = ReadId(name);
  // A name with no id cannot be set on any object, and asking about it does not register it.
  if (id < 0) return false;
  // On an instance the value itself is read and unset counts as missing; on other objects the
  // presence of a slot is enough.
  if (object->m_objectKind == OBJECT_KIND_INSTANCE) {
    ScopedRValue read;
    return Variable_GetFromObject(object, id, ARRAY_INDEX_NONE, read.value(), false, false) &&
           read->kind != RVK_UNSET;
  }
  return VariableSlot_OwnOrInherited(object, id) != nullptr;
}

// --- globals ---

QZ_BUILTIN(F_variable_global_exists) {
  int id = ReadId(Arg_OptString(argc, args, 0));
  bool exists = false;
  if (id >= 0 && g_GlobalObject) {
    // Both halves count: the read must succeed and must yield something other than unset.
    ScopedRValue read;
    exists = Variable_GetFromObject(g_GlobalObject, id, ARRAY_INDEX_NONE, read.value(), false, false) &&
             read->kind != RVK_UNSET;
  }
  RValue_SetBool(&result, exists);
}

QZ_BUILTIN(F_variable_global_get) {
  const char* name = Arg_OptString(argc, args, 0);
  int builtin = Variable_BuiltIn_Find(name);
  if (builtin >= 0) {
    // No instance is given, so an instance built-in is neither read here nor looked for among the
    // globals.
    if (!IsInstanceBuiltin(builtin)) Variable_BuiltIn_Get(nullptr, builtin, ARRAY_INDEX_NONE, &result);
  } else if (int id = Code_Variable_FindIdFor(nullptr, name); id >= 0 && g_GlobalObject) {
    Variable_GetFromObject(g_GlobalObject, id, ARRAY_INDEX_NONE, &result, false, false);
  }
  UnsetToUndefined(result);
}

QZ_BUILTIN(F_variable_global_set) {
  const char* name = Arg_OptString(argc, args, 0);
  RValue* value = Arg_OptValue(argc, args, 1);
  int builtin = Variable_BuiltIn_Find(name);
  // A built-in name does not fall through to the global object: a global built-in is set as such,
  // and an instance built-in is ignored.
  if (builtin >= 0) {
    if (!IsInstanceBuiltin(builtin)) Variable_BuiltIn_Set(nullptr, builtin, ARRAY_INDEX_NONE, value);
    return;
  }
  if (!g_GlobalObject) return;
  // Code_Variable_GetId makes an id for a new name, where the getter only searches for an existing
  // one.
  Variable_SetOnObject(g_GlobalObject, Code_Variable_GetId(nullptr, name), ARRAY_INDEX_NONE, value);
}

// --- instances and structs ---

QZ_BUILTIN(F_variable_struct_exists) {
  const RValue* target = Arg_OptValue(argc, args, 0);
  const char* name = Arg_OptString(argc, args, 1);
  bool exists = false;
  if (RValue_Kind(target) == RVK_OBJECT) {
    exists = Variable_ExistsByName(target->obj, name);
  } else {
    // The callback captures nothing, so the name and the answer travel through its context
    // pointer.
    struct Search {
      const char* name;
      bool found;
    } search{name, false};
    Instances_ForEachOfTarget(
        TargetId(target), self, other,
        [](QZObjectBase* i, void* context) {
          auto* s = static_cast<Search*>(context);
          IInstanceAccess* access = InstanceAccess_Get();
          // Returning true moves on to the next instance, so inactive ones are passed over and the
          // search ends at the first that has the variable. With three active instances of which
          // the second has it, the third is not visited.
          if (i->m_objectKind == OBJECT_KIND_INSTANCE && !access->IsActive(i)) return true;
          s->found = HasVariable(i, s->name);
          return !s->found;
        },
        &search);
    exists = search.found;
  }
  RValue_SetBool(&result, exists);
}

QZ_BUILTIN(F_variable_struct_get) {
  QZObjectBase* object = TargetObject(Arg_OptValue(argc, args, 0), self, other);
  int id = ReadId(Arg_OptString(argc, args, 1));
  if (object && id >= 0) ReadVariable(object, id, &result);
  UnsetToUndefined(result);
}

QZ_BUILTIN(F_variable_struct_set) {
  QZObjectBase* object = TargetObject(Arg_OptValue(argc, args, 0), self, other);
  // Checked before WriteId runs, so a missing target does not register a new name.
  if (!object) return;
  WriteVariable(object, WriteId(Arg_OptString(argc, args, 1)), Arg_OptValue(argc, args, 2));
}

QZ_BUILTIN(F_variable_struct_set_pre) {
  F_variable_struct_set(result, self, other, argc, args);
  // The result is the new value, taken from the argument and not read back, so it is given even
  // when no target was found.
  RValue_Assign(&result, Arg_OptValue(argc, args, 2));
}

QZ_BUILTIN(F_variable_struct_set_post) {
  QZObjectBase* object = TargetObject(Arg_OptValue(argc, args, 0), self, other);
  if (!object) return;
  int id = WriteId(Arg_OptString(argc, args, 1));
  // The old value has to be read before the write. If the variable holds 4 and 5 is passed, the
  // result is 4 and the variable ends as 5.
  ReadVariable(object, id, &result);
  UnsetToUndefined(result);
  WriteVariable(object, id, Arg_OptValue(argc, args, 2));
}

QZ_BUILTIN(F_variable_struct_get_names) {
  QZObjectBase* object = TargetObject(Arg_OptValue(argc, args, 0), self, other);
  RefDynamicArrayOfRValue* names = Array_Create();
  // Stored in the result before it is filled, so a missing target or an object without a map
  // yields an empty array.
  RValue_SetArray(&result, names);
  if (!object || !object->m_variableMap) return;
  CVariableMap* map = object->m_variableMap;
  Array_SetLength(names, map->Used());
  int32_t iterator = 0, n = 0, id = 0;
  // The second test keeps n inside the length set above.
  while (map->NextEntry(&iterator, &id) && n < map->Used())
    RValue_SetString(Array_GetItem(names, n++), Code_Variable_GetName(object, 0, id));
}

QZ_BUILTIN(F_variable_struct_names_count) {
  QZObjectBase* object = TargetObject(Arg_OptValue(argc, args, 0), self, other);
  // -1 tells a missing target from an object without a variable map, which gives 0.
  int count = !object ? -1 : (object->m_variableMap ? object->m_variableMap->Used() : 0);
  RValue_SetReal(&result, count);
}
}  // namespace

void Variable_StructRemove(QZObjectBase* self, QZObjectBase* other, const RValue* target, const char* name) {
  QZObjectBase* object = TargetObject(target, self, other);
  if (!object || !object->m_variableMap) return;
  CVariableMap* map = object->m_variableMap;
  // An entry can sit under a built-in index or under a variable id, so both are tried, the
  // built-in first, and the first one found is removed. A failed lookup gives a negative id and is
  // skipped.
  int ids[2] = {Variable_BuiltIn_Find(name), Code_Variable_FindIdFor(nullptr, name)};
  for (int id : ids) {
    auto* entry = id >= 0 ? map->Find(id) : nullptr;
    if (!entry) continue;
    // The cell pointer is saved because the entry must not be used after Remove. The value is
    // dropped before the cell is recycled.
    RValue* cell = entry->value;
    RValue_SetUndefined(cell);
    map->Remove(id);
    RValueCell_Recycle(cell, nullptr);
    return;
  }
}

namespace {
QZ_BUILTIN(F_variable_struct_remove) {
  Variable_StructRemove(self, other, Arg_OptValue(argc, args, 0), Arg_OptString(argc, args, 1));
}
}  // namespace

void Variable_StructSet(QZObjectBase* self, QZObjectBase* other, const RValue* target, const char* name, RValue* value) {
  QZObjectBase* object = TargetObject(target, self, other);
  if (object) WriteVariable(object, WriteId(name), value);
}

namespace {
// The variable_instance_* rows reuse the struct functions, which accept both kinds of target.
const CBuiltinDef kVariables[] = {
    {"variable_global_exists", F_variable_global_exists, 1},
    {"variable_global_get", F_variable_global_get, 1},
    {"variable_global_set", F_variable_global_set, 2},
    {"variable_instance_exists", F_variable_struct_exists, 2},
    {"variable_instance_get", F_variable_struct_get, 2},
    {"variable_instance_set", F_variable_struct_set, 3},
    {"variable_instance_get_names", F_variable_struct_get_names, 1},
    {"variable_instance_names_count", F_variable_struct_names_count, 1},
    {"variable_struct_exists", F_variable_struct_exists, 2},
    {"variable_struct_get", F_variable_struct_get, 2},
    {"variable_struct_set", F_variable_struct_set, 3},
    {"variable_struct_set_pre", F_variable_struct_set_pre, 3},
    {"variable_struct_set_post", F_variable_struct_set_post, 3},
    {"variable_struct_get_names", F_variable_struct_get_names, 1},
    {"variable_struct_names_count", F_variable_struct_names_count, 1},
    {"variable_struct_remove", F_variable_struct_remove, 2},
};
}  // namespace

CBuiltinGroup MiscBuiltins_Variables() { return Function_MakeGroup(kVariables); }

// The functions are local to this file, so other code gets them as pointers. The order get, set,
// exists must agree with the fields of CStructAccessBuiltins.
CStructAccessBuiltins Variable_StructAccessBuiltins() {
  return {F_variable_struct_get, F_variable_struct_set, F_variable_struct_exists};
}
