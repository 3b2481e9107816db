// Text-keyed maps of the interpreter (lyre_ds_string_map and its twin
// lyre_ds_basic_map): the entries live in the map's store h_obj, keyed by
// the exact name, listed in the order they were first stored. Storing
// under a name that is there replaces its value in place; clearing empties
// the store and keeps it. Missing names read as absent (null).
//
// Also here: the removal and the shallow copy of a runner struct's fields,
// which the interpreter's method values use.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "extensions/interpreter/support/Support_MapStore.h"
#include "extensions/interpreter/support/Support_Value.h"

class vrs_std_lyre_class;

enum class ETessMapClass { Basic, String };

// The class record of the two map classes (mt_lyre_ds_basic_map, mt_lyre_ds_string_map).
vrs_std_lyre_class* TessMap_ClassRecord(ETessMapClass which);

template <typename T, ETessMapClass Which>
class CTessMap {
 public:
  CTessMap() { lyre_ds_basic_map_new(); }

  static const char* ClassName() {
    return Which == ETessMapClass::String ? "vrs_Script_lyre_ds_string_map" : "vrs_Script_lyre_ds_basic_map";
  }
  static vrs_std_lyre_class* __class__() { return TessMap_ClassRecord(Which); }

  // Gives the map a new, empty store.
  void lyre_ds_basic_map_new() { h_obj = std::make_unique<CTessMapStore<T>>(); }
  // Removes every entry; the store stays.
  void h_clear() { h_obj->Clear(); }

  T* Find(std::string_view key) { return h_obj->Find(key); }
  const T* Find(std::string_view key) const { return h_obj->Find(key); }
  T* FindFrom(std::string_view key, size_t* hint) { return h_obj->FindFrom(key, hint); }
  bool Has(std::string_view key) const { return h_obj->Has(key); }
  void Set(std::string_view key, T value) { h_obj->Set(key, std::move(value)); }
  void SetBorrowingName(std::string_view key, T value) { h_obj->SetBorrowingName(key, std::move(value)); }
  std::string_view KeptName(std::string_view key) const { return h_obj->KeptName(key); }
  size_t Size() const { return h_obj->Size(); }

  std::unique_ptr<CTessMapStore<T>> h_obj;
};

template <typename T>
using lyre_ds_string_map = CTessMap<T, ETessMapClass::String>;
template <typename T>
using lyre_ds_basic_map = CTessMap<T, ETessMapClass::Basic>;

// Whether the store had the name; the name is removed either way.
template <typename T>
bool lyre__dynamic_access_dynamic_access_impl__remove(CTessMapStore<T>& store, std::string_view key) {
  return store.Remove(key);
}
// The same on a runner struct (variable_struct_exists, then variable_struct_remove).
bool lyre__dynamic_access_dynamic_access_impl__remove(const RValue& structValue, const char* key);

// A new plain struct holding the struct's own fields, in the order the
// runner lists them; values are shared, not copied.
CTessValue lyre__dynamic_access_dynamic_access_impl__copy(const RValue& structValue);
