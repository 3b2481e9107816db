#include "extensions/interpreter/node_tools/NodeTools_Equals.h"

#include <stdexcept>

#include "Files/Code/Code_Compare.h"
#include "Files/Function/Function_Math.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/support/Support_EnumTree.h"

namespace {
bool EqualAt(const CEnumValue* a, const CEnumValue* b, int depth);

bool EqualValues(const CFieldValue& a, const CFieldValue& b) {
  // The epsilon is read at every comparison: math_set_epsilon may change it.
  return RValue_Compare(a.Ptr(), b.Ptr(), g_MathEpsilon, false) == 0;
}

bool EqualListsAt(const CEnumList* a, const CEnumList* b, int depth) {
  if (!a || !b) return !a && !b;
  if (a->items.size() != b->items.size()) return false;
  for (size_t i = 0; i < a->items.size(); ++i)
    if (!EqualAt(a->items[i].get(), b->items[i].get(), depth + 1)) return false;
  return true;
}

const CEnumList* ListOf(const CEnumParam* param) {
  const auto* list = param ? EnumParam_If<CEnumListRef>(param) : nullptr;
  return list ? list->get() : nullptr;
}

// A struct literal, key and value entry by entry up to the values' count.
bool EqualObjects(const CEnumValue& a, const CEnumValue& b, int depth) {
  const CEnumList* va = ListOf(a.Field("h_values"));
  const CEnumList* vb = ListOf(b.Field("h_values"));
  size_t n = va ? va->items.size() : 0;
  if ((vb ? vb->items.size() : 0) != n) return false;
  auto keys = [](const CEnumValue& v) {
    const CEnumParam* p = v.Field("h_keys");
    const auto* k = p ? EnumParam_If<CKeyListRef>(p) : nullptr;
    return k ? k->get() : nullptr;
  };
  const CKeyList* ka = keys(a);
  const CKeyList* kb = keys(b);
  for (size_t i = 0; i < n; ++i) {
    const std::string* x = ka && i < ka->keys.size() ? &ka->keys[i] : nullptr;
    const std::string* y = kb && i < kb->keys.size() ? &kb->keys[i] : nullptr;
    if ((x == nullptr) != (y == nullptr) || (x && *x != *y)) return false;
    if (!EqualAt(va->items[i].get(), vb->items[i].get(), depth + 1)) return false;
  }
  return true;
}

bool EqualCases(const CCaseList* a, const CCaseList* b, int depth) {
  if (!a || !b) return !a && !b;
  if (a->cases.size() != b->cases.size()) return false;
  for (size_t i = 0; i < a->cases.size(); ++i) {
    // The pre lists take no part.
    if (!EqualAt(a->cases[i].expr.get(), b->cases[i].expr.get(), depth + 1)) return false;
    if (!EqualListsAt(a->cases[i].values.get(), b->cases[i].values.get(), depth)) return false;
  }
  return true;
}

bool EqualParam(const CEnumParam& a, const CEnumParam& b, int depth) {
  if (EnumParam_IsPosition(a) || EnumParam_IsPosition(b)) return true;
  if (a.index() != b.index()) return EnumParam_IsUndefined(a) && EnumParam_IsUndefined(b);
  if (const auto* v = EnumParam_If<CFieldValue>(&a)) return EqualValues(*v, EnumParam_Get<CFieldValue>(b));
  if (const auto* n = EnumParam_If<CEnumRef>(&a)) {
    const CEnumRef& other = EnumParam_Get<CEnumRef>(b);
    if (!*n || !other) return !*n && !other;  // two absent optional children
    return EqualAt(n->get(), other.get(), depth + 1);
  }
  if (const auto* l = EnumParam_If<CEnumListRef>(&a)) return EqualListsAt(l->get(), EnumParam_Get<CEnumListRef>(b).get(), depth);
  if (const auto* c = EnumParam_If<CCaseListRef>(&a)) return EqualCases(c->get(), EnumParam_Get<CCaseListRef>(b).get(), depth);
  if (const auto* k = EnumParam_If<CKeyListRef>(&a)) {
    const CKeyListRef& other = EnumParam_Get<CKeyListRef>(b);
    if (!*k || !other) return !*k && !other;
    return (*k)->keys == other->keys;
  }
  return EnumParam_Get<CTessRecord*>(a) == EnumParam_Get<CTessRecord*>(b);  // records by identity
}

bool EqualAt(const CEnumValue* a, const CEnumValue* b, int depth) {
  if (!a || !b) return false;  // an absent node equals nothing
  if (depth > TESS_TREE_DEPTH_LIMIT) throw std::logic_error("Tesslet: a syntax tree is nested deeper than the tools follow");
  if (a->IndexNumber() != b->IndexNumber()) return false;
  int kind = a->Index();
  if (kind < 0 || &a->Type() != &b->Type()) return false;
  if (kind == VRS_NODE_OBJECT_DECL) return EqualObjects(*a, *b, depth);
  const CEnumKind& row = a->Type().Kind(kind);
  for (int i = 1; i < row.ParamCount(); ++i) {
    const char* name = row.params[static_cast<size_t>(i)].name;
    if (kind == VRS_NODE_NATIVE_SCRIPT && i == 2) continue;  // by name only, whatever the index
    const CEnumParam* pa = a->Field(name);
    const CEnumParam* pb = b->Field(name);
    if (!pa || !pb) {
      if ((pa && !EnumParam_IsUndefined(*pa)) || (pb && !EnumParam_IsUndefined(*pb))) return false;
      continue;
    }
    if (!EqualParam(*pa, *pb, depth)) return false;
  }
  return true;
}
}  // namespace

bool vrs_node_tools_equals(const CEnumValue* a, const CEnumValue* b) { return EqualAt(a, b, 0); }

bool vrs_node_tools_equals_list(const CEnumList* a, const CEnumList* b) { return EqualListsAt(a, b, 0); }
