// The object-definition table, first form: a map from index to definition.
#include "Files/Object/Object_Main.h"

#include <algorithm>
#include <unordered_map>

namespace {
std::unordered_map<int32_t, CObjectDef*>& Table() {
  static std::unordered_map<int32_t, CObjectDef*> table;
  return table;
}
}  // namespace

CObjectDef* Object_Get(int32_t objectIndex) {
  auto it = Table().find(objectIndex);
  return it == Table().end() ? nullptr : it->second;
}

void Object_Register(int32_t objectIndex, CObjectDef* def) {
  if (def)
    Table()[objectIndex] = def;
  else
    Table().erase(objectIndex);
}

void Object_AddInstance(CObjectDef* def, CInstance* instance) {
  if (!def) return;
  auto& list = def->instances;
  if (std::find(list.begin(), list.end(), instance) == list.end()) list.insert(list.begin(), instance);
}

void Object_RemoveInstance(CObjectDef* def, CInstance* instance) {
  if (!def) return;
  auto& list = def->instances;
  list.erase(std::remove(list.begin(), list.end(), instance), list.end());
}

bool Object_Exists(int32_t objectIndex) { return Object_Get(objectIndex) != nullptr; }

const char* Object_GetName(int32_t objectIndex) {
  CObjectDef* def = Object_Get(objectIndex);
  return def && def->name ? def->name : "<undefined>";
}

int32_t Object_GetCount() { return static_cast<int32_t>(Table().size()); }
int32_t Object_GetInternalIndex() { return -1; }

bool Object_IsDescendant(int32_t objectIndex, int32_t ancestorIndex) {
  CObjectDef* def = Object_Get(objectIndex);
  for (CObjectDef* at = def ? def->parent : nullptr; at; at = at->parent)
    if (at->objectIndex == ancestorIndex) return true;
  return false;
}

void ObjectTable_Free() { Table().clear(); }
