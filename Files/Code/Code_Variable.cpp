// First form of the name tables: one map from name to id, ids handed out in
// order. The loader's tables and the built-in lookups grow here.
#include "Files/Code/Code_Variable.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {
struct Names {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> byIndex;
};
Names& Table() {
  static Names* names = new Names;
  return *names;
}
}  // namespace

void Code_Variable_Init(int, int) { Table() = Names{}; }

int Code_Variable_FindOrAddName(const char* name) { return Code_Variable_GetId(nullptr, name); }

int Code_Variable_GetId(QZObjectBase*, const char* name) {
  Names& t = Table();
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  int id = VARIABLE_ID_USER_BASE + static_cast<int>(t.byIndex.size());
  t.byIndex.emplace_back(name);
  t.ids.emplace(name, id);
  return id;
}

int Code_Variable_FindGlobalOrAdd(const char* name, int, int) { return Code_Variable_GetId(nullptr, name); }

int Code_Variable_FindId(const char* name) {
  auto it = Table().ids.find(name);
  return it == Table().ids.end() ? VARIABLE_ID_NONE : it->second;
}

int Code_Variable_FindIdFor(QZObjectBase*, const char* name) { return Code_Variable_FindId(name); }
int Code_Variable_FindIdByKind(const char* name, int) { return Code_Variable_FindId(name); }

const char* Code_Variable_GetName(QZObjectBase*, int, int id) {
  Names& t = Table();
  int n = id - VARIABLE_ID_USER_BASE;
  if (n < 0 || n >= static_cast<int>(t.byIndex.size())) return "<unknown variable>";
  return t.byIndex[static_cast<size_t>(n)].c_str();
}

void Code_Variable_AddName(const char* name, int id) { Table().ids.emplace(name, id); }
void Code_Variable_LoadCodeLocals(const uint8_t*, const uint8_t*) {}
void Code_Variable_Shutdown() {}
