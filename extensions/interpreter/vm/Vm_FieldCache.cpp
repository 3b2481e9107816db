#include "extensions/interpreter/vm/Vm_FieldCache.h"

#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Property.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Function/Function_Misc.h"
#include "Files/GC/GC.h"

#include "extensions/interpreter/core/Core_State.h"

namespace {
// Whether the first row of that name holds the function, as the builtins'
// lookup by name would find it.
bool StockRow(const char* name, BuiltinFunction function) {
  for (int32_t i = 0; i < g_BuiltinFunctions.count; ++i) {
    if (std::strcmp(g_BuiltinFunctions.records[i].name, name) == 0)
      return g_BuiltinFunctions.records[i].function == function;
  }
  return false;
}

// Whether the table's rows of the three builtins are their stock ones, found
// once a generation of the table.
bool StockBuiltins() {
  CTessState& state = Tess();
  if (state.vm_field_builtins_checked != g_BuiltinFunctionsGeneration) {
    const CStructAccessBuiltins stock = Variable_StructAccessBuiltins();
    state.vm_field_builtins_stock =
        StockRow("variable_instance_get", stock.get) && StockRow("variable_instance_set", stock.set) &&
        StockRow("variable_instance_exists", stock.exists) && StockRow("variable_struct_get", stock.get) &&
        StockRow("variable_struct_set", stock.set) && StockRow("variable_struct_exists", stock.exists);
    state.vm_field_builtins_checked = g_BuiltinFunctionsGeneration;
  }
  return state.vm_field_builtins_stock;
}

// The id a read of the name finds (the builtins' rule: a built-in
// variable's index first, then the name's variable id), or -1.
int32_t ReadId(const char* name) {
  const CVariableNameIds ids = Code_Variable_NameIds(name);
  return ids.builtin >= 0 ? ids.builtin : ids.id;
}

// The newest place first; the oldest gives way.
void Remember(CVmFieldCache& cache, CVariableMap& map, const CVariableMap::Entry& found) {
  for (int i = CVmFieldCache::kPlaces - 1; i > 0; --i) cache.places[i] = cache.places[i - 1];
  cache.places[0] = static_cast<int32_t>(&found - map.Entries());
}
}  // namespace

RValue* vm_field_find_cell(QZObjectBase* object, const RValue& name, CVmFieldCache& cache) {
  if (cache.builtins != g_BuiltinFunctionsGeneration) {
    cache.names = 0;  // nothing is known until the rows are the stock ones
    if (!StockBuiltins()) return nullptr;
    cache.builtins = g_BuiltinFunctionsGeneration;
  }
  // A name without an id stays without one while the generation holds.
  if (cache.names != g_VariableNamesGeneration) {
    cache.names = 0;
    if (RValue_Kind(&name) != RVK_STRING) return nullptr;
    cache.id = ReadId(RValue_GetCString(&name));
    cache.names = g_VariableNamesGeneration;
  }
  if (cache.id < 0) return nullptr;
  CVariableMap* map = object->m_variableMap;
  if (!map) return nullptr;
  if (RValue* cell = vm_field_cached_cell(*map, cache)) return cell;
  CVariableMap::Entry* found = map->Find(cache.id);
  if (!found) return nullptr;
  Remember(cache, *map, *found);
  return found->value;
}

// A built-in variable's name reads under its index (below the users' ids),
// which the builtin's write sends to the instance variables' setters.
RValue* vm_field_add_cell(QZObjectBase* object, CVmFieldCache& cache) {
  if (cache.names != g_VariableNamesGeneration || cache.builtins != g_BuiltinFunctionsGeneration ||
      cache.id < VARIABLE_ID_USER_BASE)
    return nullptr;
  RValue* cell = object->FindOrAllocSlot(cache.id);
  CVariableMap& map = *object->m_variableMap;
  if (CVariableMap::Entry* found = map.Find(cache.id)) Remember(cache, map, *found);
  return cell;
}

RValue* vm_field_named_cell(QZObjectBase* object, const char* name) {
  CVariableMap* map = object->m_variableMap;
  if (!map) return nullptr;
  const CVariableNameIds ids = Code_Variable_NameIds(name);
  if (ids.builtin >= 0) return nullptr;
  CVariableMap::Entry* found = ids.id >= 0 ? map->Find(ids.id) : nullptr;
  return found ? found->value : nullptr;
}

void vm_field_store_held(QZObjectBase* object, RValue& cell, RValue& value) {
  GCRootScope held(object);
  Variable_SetSlotValue(&cell, &value, object, ARRAY_INDEX_NONE);
}
