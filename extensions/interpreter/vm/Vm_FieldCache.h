// Fields of a struct by a constant name without the variable builtins (the
// field instructions of the compact loop, a function literal's context):
// the name's variable id is found once while the name tables stay as they
// are (g_VariableNamesGeneration), and the struct's own cell through a
// cache of the few places its entry last sat in a struct's variable map,
// checked against the entry found there. A map holds one entry per name, so
// a filled entry of the name is its cell in whichever struct the site meets:
// structs built alike (one constructor's) share their places. This stands in for variable_instance_get,
// _set and _exists only where they would reach that very cell: a plain
// struct (not the global object, an instance, a method value or any other
// object kind) without a flat slot array, its own cell, while the builtin
// table's rows of those three and of their variable_struct_ twins hold their
// stock functions. Everything else goes the builtins' way, through the handler.
#pragma once

#include <cstdint>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"

class QZObjectBase;

struct CVmFieldCache {
  uint64_t names = 0;     // the names' generation the id was found in (0: never)
  uint64_t builtins = 0;  // the builtin table's generation its rows were found stock in
  int32_t id = -1;        // the name's variable id, or -1 (the name has none yet)
  // Where the cell's entry last sat in the structs the site met, the latest
  // first (a site that meets structs of a few layouts keeps each one's).
  static constexpr int kPlaces = 4;
  int32_t places[kPlaces] = {0, 0, 0, 0};
};

// The plain struct that target is, or null.
[[gnu::always_inline]] inline QZObjectBase* vm_field_struct(const RValue& target);

// The struct's own cell of the name (a string value), or null: no such
// cell, no id for the name, or builtin rows that are not the stock ones.
// Inline where the cache holds: the entry where the cell sat last time.
RValue* vm_field_find_cell(QZObjectBase* object, const RValue& name, CVmFieldCache& cache);
[[gnu::always_inline]] inline RValue* vm_field_own_cell(QZObjectBase* object, const RValue& name, CVmFieldCache& cache);
// After vm_field_own_cell found no cell: the struct's new own cell of the
// name, made where variable_instance_set would make it (the name has a user
// variable's id, the builtin rows are the stock ones), its value the
// struct's default; null when the write is the builtins' to make.
RValue* vm_field_add_cell(QZObjectBase* object, CVmFieldCache& cache);
// The struct's own cell of the name (its text) where variable_struct_get
// and _set would reach it, or null: a built-in variable's name, a name
// without an id, no own cell.
RValue* vm_field_named_cell(QZObjectBase* object, const char* name);
// After a null cell: whether it was for want of an id, so that no object
// has a member of the name and a read by the builtins gives undefined.
inline bool vm_field_no_id(const CVmFieldCache& cache) { return cache.id < 0 && cache.names != 0; }

// A cell whose value a read hands over as it is: no accessor's property,
// neither unset nor undefined (which the builtins' way tells apart).
[[gnu::always_inline]] inline bool vm_field_readable(const RValue& cell);
// A cell holding an accessor's property (which the builtins' way runs).
[[gnu::always_inline]] inline bool vm_field_is_property(const RValue& cell);

// The struct's own cell (no accessor's property) := value, as the write of
// variable_instance_set stores it: a number over a number as bits, else
// the runner's slot store with the struct as the write's holder.
void vm_field_store_held(QZObjectBase* object, RValue& cell, RValue& value);
[[gnu::always_inline]] inline void vm_field_store(QZObjectBase* object, RValue& cell, RValue& value);

#include "Files/Object/QZObjectBase.h"
#include "extensions/interpreter/support/Support_Value.h"

inline QZObjectBase* vm_field_struct(const RValue& target) {
  if (RValue_Kind(&target) != RVK_OBJECT) return nullptr;
  QZObjectBase* object = target.obj;
  if (!object || object->m_objectKind != OBJECT_KIND_STRUCT || object == g_GlobalObject || object->m_slots)
    return nullptr;
  return object;
}

inline bool vm_field_is_property(const RValue& cell) {
  return RValue_Kind(&cell) == RVK_OBJECT && cell.obj && cell.obj->m_objectKind == OBJECT_KIND_PROPERTY;
}

inline bool vm_field_readable(const RValue& cell) {
  const uint32_t kind = RValue_Kind(&cell);
  if (kind == RVK_OBJECT) return !cell.obj || cell.obj->m_objectKind != OBJECT_KIND_PROPERTY;
  return kind != RVK_UNSET && kind != RVK_UNDEFINED;
}

inline void vm_field_store(QZObjectBase* object, RValue& cell, RValue& value) {
  if (CTessValue::IsPlain(cell) && CTessValue::IsPlain(value)) {
    cell = value;
    return;
  }
  vm_field_store_held(object, cell, value);
}

// The cell of the name's id at one of the cached places, or null.
inline RValue* vm_field_cached_cell(const CVariableMap& map, const CVmFieldCache& cache) {
  const CVariableMap::Entry* entries = map.Entries();
  const int32_t size = map.Size();
  for (int32_t place : cache.places) {
    if (place >= size) continue;
    const CVariableMap::Entry& e = entries[place];
    if (e.IsFilled() && e.key == cache.id) return e.value;
  }
  return nullptr;
}

inline RValue* vm_field_own_cell(QZObjectBase* object, const RValue& name, CVmFieldCache& cache) {
  const CVariableMap* map = object->m_variableMap;
  if (map && cache.names == g_VariableNamesGeneration && cache.builtins == g_BuiltinFunctionsGeneration &&
      cache.id >= 0) {
    if (RValue* cell = vm_field_cached_cell(*map, cache)) return cell;
  }
  return vm_field_find_cell(object, name, cache);
}
