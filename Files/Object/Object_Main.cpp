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
