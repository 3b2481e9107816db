// Enum values as trees, by their parameter modes: the child walk, the deep
// copy and the structural equality that the tree tools, the passes and the
// compiler build on. Children are the values held in node and optional-node
// parameters, the elements of node lists, and of each switch label group
// its label values and then its block. Positions and records are shared by
// copies and ignored by equality.
#pragma once

#include <vector>

#include "extensions/interpreter/support/Support_Enum.h"

// The deepest nesting of values the tree routines follow; the parser makes
// no deeper tree, so a deeper one is an internal error.
inline constexpr int TESS_TREE_DEPTH_LIMIT = 1000;

// The chain of ancestors a walk keeps: At(0) is the nearest.
class CSeekStack {
 public:
  void Push(CEnumValue* node) { m_items.push_back(node); }
  void Pop() { m_items.pop_back(); }
  int Size() const { return static_cast<int>(m_items.size()); }
  // The ancestor d levels up (0 the nearest), or null.
  CEnumValue* At(int d) const {
    return d >= 0 && d < Size() ? m_items[m_items.size() - 1 - static_cast<size_t>(d)] : nullptr;
  }

 private:
  std::vector<CEnumValue*> m_items;
};

// A pass's callback: true stops the walk.
using CSeekFunc = bool (*)(CEnumValue* node, CSeekStack* stack);

// Asks for the cache lines of a value a walk reaches soon: its header and
// the fields after it. A walk over a tree the cache no longer holds waits
// on memory at every node; asked for ahead, the waits overlap. Only a
// hint: nothing is read.
inline void Enum_Prefetch(const void* value) {
  if (!value) return;  // an absent child
  const char* p = static_cast<const char*>(value);
  __builtin_prefetch(p);
  __builtin_prefetch(p + 64);
  __builtin_prefetch(p + 128);
  __builtin_prefetch(p + 192);
}
// The same for the children of a value (the first few of each list),
// before a walk hands them over.
void Enum_PrefetchChildren(const CEnumValue& value);
// How many elements ahead a walk over a list asks for.
inline constexpr size_t TESS_PREFETCH_AHEAD = 4;

// Calls visit(child) for every child in field order until one answers true;
// answers whether one did.
template <typename F>
bool Enum_ForEachChild(const CEnumValue& value, F&& visit) {
  for (int i = 0; i < value.ParamCount(); ++i) {
    const CEnumParam& param = value.Param(i);
    if (const auto* node = EnumParam_If<CEnumRef>(&param)) {
      if (*node && visit(node->get())) return true;
    } else if (const auto* list = EnumParam_If<CEnumListRef>(&param)) {
      if (!*list) continue;
      for (const CEnumRef& item : (*list)->items)
        if (item && visit(item.get())) return true;
    } else if (const auto* cases = EnumParam_If<CCaseListRef>(&param)) {
      if (!*cases) continue;
      for (const vrs_switch_case& group : (*cases)->cases) {
        if (group.values)
          for (const CEnumRef& item : group.values->items)
            if (item && visit(item.get())) return true;
        if (group.expr && visit(group.expr.get())) return true;
      }
    }
  }
  return false;
}

// A deep copy, made anew as the kind at the value's kind index with that
// kind's parameters read by name, by their modes: a node parameter and
// every element of a node list or of a label group's values and pre lists
// must hold a value, which is copied (else the exception record of "Not an
// EnumValue" is thrown and nothing is returned); an optional node is copied
// when it is there; node lists, key lists (the same names) and label groups
// are new; positions, records and script values are shared. A kind index
// outside the type copies to no value. The original is never changed.
CEnumRef Enum_Clone(const CEnumValue& value);
// Same kind index, and parameter by parameter: script values equal under
// the runner's comparison, children and lists equal in turn, key lists
// equal by name, label groups by values and block; positions ignored and
// records compared by identity.
bool Enum_Equal(const CEnumValue& a, const CEnumValue& b);
