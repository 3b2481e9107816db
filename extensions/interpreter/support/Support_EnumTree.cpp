#include "extensions/interpreter/support/Support_EnumTree.h"

#include <stdexcept>

#include "Files/Code/Code_Compare.h"
#include "Files/Function/Function_Math.h"

namespace {
void CheckDepth(int depth) {
  if (depth > TESS_TREE_DEPTH_LIMIT) throw std::logic_error("Tesslet: a syntax tree is nested deeper than the tools follow");
}

CEnumRef CloneAt(const CEnumValue& value, int depth);

CEnumListRef CloneList(const CEnumListRef& list, int depth) {
  if (!list) return CEnumListRef();
  std::vector<CEnumRef> items;
  items.reserve(list->items.size());
  for (const CEnumRef& item : list->items) items.push_back(item ? CloneAt(*item, depth + 1) : CEnumRef());
  return CEnumList::Make(std::move(items));
}

CEnumParam CloneParam(const CEnumParam& param, int depth) {
  if (const auto* node = std::get_if<CEnumRef>(&param)) return *node ? CloneAt(**node, depth + 1) : CEnumRef();
  if (const auto* list = std::get_if<CEnumListRef>(&param)) return CloneList(*list, depth);
  if (const auto* keys = std::get_if<CKeyListRef>(&param)) return *keys ? CKeyList::Make((*keys)->keys) : CKeyListRef();
  if (const auto* cases = std::get_if<CCaseListRef>(&param)) {
    if (!*cases) return CCaseListRef();
    std::vector<vrs_switch_case> groups;
    for (const vrs_switch_case& group : (*cases)->cases)
      groups.push_back(vrs_switch_case{CloneList(group.values, depth), group.expr ? CloneAt(*group.expr, depth + 1) : CEnumRef(),
                                       CloneList(group.pre, depth)});
    return CCaseList::Make(std::move(groups));
  }
  return param;  // script values, positions and records are shared
}

CEnumRef CloneAt(const CEnumValue& value, int depth) {
  CheckDepth(depth);
  std::vector<CEnumParam> params;
  params.reserve(static_cast<size_t>(value.ParamCount()));
  for (int i = 0; i < value.ParamCount(); ++i) params.push_back(CloneParam(value.Param(i), depth));
  CEnumRef copy = CEnumValue::Make(value.ArgsKind(), std::span<CEnumParam>(params));
  copy->SetIndexField(value.IndexNumber());
  return copy;
}

bool EqualAt(const CEnumValue& a, const CEnumValue& b, int depth);

bool EqualNodes(const CEnumRef& a, const CEnumRef& b, int depth) {
  if (!a || !b) return !a && !b;
  return EqualAt(*a, *b, depth + 1);
}

bool EqualLists(const CEnumListRef& a, const CEnumListRef& b, int depth) {
  if (!a || !b) return !a && !b;
  if (a->items.size() != b->items.size()) return false;
  for (size_t i = 0; i < a->items.size(); ++i)
    if (!EqualNodes(a->items[i], b->items[i], depth)) return false;
  return true;
}

bool EqualParams(const CEnumParam& a, const CEnumParam& b, int depth) {
  if (a.index() != b.index()) return EnumParam_IsUndefined(a) && EnumParam_IsUndefined(b);
  if (std::holds_alternative<vrs_pos*>(a)) return true;  // positions never take part
  if (const auto* v = std::get_if<CTessValue>(&a))
    return RValue_Compare(v->Ptr(), std::get<CTessValue>(b).Ptr(), g_MathEpsilon, false) == 0;
  if (const auto* n = std::get_if<CEnumRef>(&a)) return EqualNodes(*n, std::get<CEnumRef>(b), depth);
  if (const auto* l = std::get_if<CEnumListRef>(&a)) return EqualLists(*l, std::get<CEnumListRef>(b), depth);
  if (const auto* k = std::get_if<CKeyListRef>(&a)) {
    const CKeyListRef& other = std::get<CKeyListRef>(b);
    if (!*k || !other) return !*k && !other;
    return (*k)->keys == other->keys;
  }
  if (const auto* c = std::get_if<CCaseListRef>(&a)) {
    const CCaseListRef& other = std::get<CCaseListRef>(b);
    if (!*c || !other) return !*c && !other;
    if ((*c)->cases.size() != other->cases.size()) return false;
    for (size_t i = 0; i < (*c)->cases.size(); ++i) {
      const vrs_switch_case& x = (*c)->cases[i];
      const vrs_switch_case& y = other->cases[i];
      if (!EqualLists(x.values, y.values, depth) || !EqualNodes(x.expr, y.expr, depth)) return false;
    }
    return true;
  }
  return std::get<CTessRecord*>(a) == std::get<CTessRecord*>(b);
}

bool EqualAt(const CEnumValue& a, const CEnumValue& b, int depth) {
  CheckDepth(depth);
  if (a.IndexNumber() != b.IndexNumber() || a.ParamCount() != b.ParamCount()) return false;
  for (int i = 0; i < a.ParamCount(); ++i)
    if (!EqualParams(a.Param(i), b.Param(i), depth)) return false;
  return true;
}
}  // namespace

CEnumRef Enum_Clone(const CEnumValue& value) { return CloneAt(value, 0); }

bool Enum_Equal(const CEnumValue& a, const CEnumValue& b) { return EqualAt(a, b, 0); }
