#include "extensions/interpreter/support/Support_Builtin.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"

namespace {
// The index found for a name (the names are literals, so the pointer is the
// key) and the table generation it was found in: the table is rebuilt at a
// restart, and an index from another generation is looked up again.
struct CFound {
  const char* name;
  int32_t index;
  uint64_t generation;
};

// A small direct-mapped cache in front of the map: a call site's literal
// keeps its slot, so the usual call costs a shift and two compares.
constexpr size_t kSlots = 256;
CFound s_slots[kSlots];

CFound& SlotOf(const char* name) {
  return s_slots[(reinterpret_cast<uintptr_t>(name) >> 3) % kSlots];
}

std::unordered_map<const char*, CFound>& Cache() {
  static std::unordered_map<const char*, CFound> cache;
  return cache;
}

bool Current(const CFound& found) {
  return found.generation == g_BuiltinFunctionsGeneration && found.index < g_BuiltinFunctions.count;
}

int32_t Resolve(const char* name) {
  CFound& found = Cache().try_emplace(name, CFound{name, -1, 0}).first->second;
  if (Current(found)) return found.index;
  // The first builtin of the name in table order, as name resolution finds it.
  for (int32_t i = 0; i < g_BuiltinFunctions.count; ++i) {
    if (std::strcmp(g_BuiltinFunctions.records[i].name, name) != 0) continue;
    found = {name, i, g_BuiltinFunctionsGeneration};
    return i;
  }
  throw std::logic_error(std::string("Tesslet: the runner builtin ") + name + " is not registered");
}
}  // namespace

int Tess_BuiltinIndex(const char* name) {
  CFound& slot = SlotOf(name);
  if (slot.name == name && Current(slot)) return slot.index;
  const int32_t index = Resolve(name);
  slot = {name, index, g_BuiltinFunctionsGeneration};
  return index;
}

CTessValue Tess_CallBuiltin(const char* name, std::initializer_list<RValue> args) {
  int index = Tess_BuiltinIndex(name);
  // The builtin reads its copies only; a few arguments need no heap block.
  constexpr size_t kOnStack = 8;
  RValue fewCopies[kOnStack];
  RValue* fewPointers[kOnStack];
  std::vector<RValue> manyCopies;
  std::vector<RValue*> manyPointers;
  RValue* copies = fewCopies;
  RValue** pointers = fewPointers;
  if (args.size() > kOnStack) {
    manyCopies.resize(args.size());
    manyPointers.resize(args.size());
    copies = manyCopies.data();
    pointers = manyPointers.data();
  }
  size_t n = 0;
  for (const RValue& a : args) {
    copies[n] = a;
    pointers[n] = &copies[n];
    ++n;
  }
  ScopedRValue result;
  RValue_SetUndefined(result.value());
  Function_CallBuiltin(nullptr, nullptr, result.value(), static_cast<int>(n), index, pointers);
  CTessValue out;
  out.Adopt(result.value());
  return out;
}
