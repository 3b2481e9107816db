// The ids of member names by their text (Code_Variable_NameIds): a small
// table indexed by a cheap hash of the text, each entry the text itself
// (names of up to kLongest bytes), the generation it was found in and both
// answers. An entry of another text, or of an older generation, is looked
// up again and takes the place; longer names are not kept.
#include <cstring>

#include "Files/Code/Code_Variable.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"

namespace {
constexpr size_t kLongest = 31;
constexpr uint32_t kEntries = 256;

struct CNameEntry {
  uint64_t generation = 0;  // 0: never filled (the generation starts at 1)
  CVariableNameIds ids{-1, -1};
  char text[kLongest + 1] = {};
};
CNameEntry s_entries[kEntries];

// FNV-1a of the text, and its length.
uint32_t HashOf(const char* name, size_t* length) {
  uint32_t h = 2166136261u;
  size_t n = 0;
  for (; name[n]; ++n) h = (h ^ static_cast<unsigned char>(name[n])) * 16777619u;
  *length = n;
  return h ^ (h >> 16);
}

CVariableNameIds LookUp(const char* name) {
  return {Variable_BuiltIn_Find(name), Code_Variable_FindIdFor(nullptr, name)};
}
}  // namespace

CVariableNameIds Code_Variable_NameIds(const char* name) {
  if (!name) return {-1, -1};
  size_t length = 0;
  CNameEntry& entry = s_entries[HashOf(name, &length) % kEntries];
  if (length > kLongest) return LookUp(name);
  if (entry.generation == g_VariableNamesGeneration && std::memcmp(entry.text, name, length + 1) == 0)
    return entry.ids;
  entry.ids = LookUp(name);
  std::memcpy(entry.text, name, length + 1);
  entry.generation = g_VariableNamesGeneration;
  return entry.ids;
}
