#include "extensions/interpreter/support/Support_EnumTree.h"

#include <stdexcept>

#include "Files/Code/Code_Compare.h"
#include "Files/Function/Function_Math.h"
#include "extensions/interpreter/support/Support_Exception.h"

namespace {
void CheckDepth(int depth) {
  if (depth > TESS_TREE_DEPTH_LIMIT) throw std::logic_error("Tesslet: a syntax tree is nested deeper than the tools follow");
}

CEnumRef CloneAt(const CEnumValue& value, int depth);

// A child that must be there: its copy; anything else is no enum value.
CEnumRef CloneChild(const CEnumParam* param, int depth) {
  const auto* node = param ? EnumParam_If<CEnumRef>(param) : nullptr;
  if (!node || !*node) Tess_Throw(TESS_NOT_AN_ENUM_VALUE);
  return CloneAt(**node, depth + 1);
}

CEnumRef CloneNode(const CEnumRef& node, int depth) {
  if (!node) Tess_Throw(TESS_NOT_AN_ENUM_VALUE);
  return CloneAt(*node, depth + 1);
}

// A new list of copies; a missing list stays missing.
CEnumListRef CloneList(const CEnumListRef& list, int depth) {
  if (!list) return CEnumListRef();
  std::vector<CEnumRef> items(list->items.size());
  for (size_t i = items.size(); i-- > 0;) items[i] = CloneNode(list->items[i], depth);
  return CEnumList::Make(std::move(items));
}

CCaseListRef CloneCases(const CCaseListRef& cases, int depth) {
  std::vector<vrs_switch_case> groups;
  groups.reserve(cases->cases.size());
  for (const vrs_switch_case& group : cases->cases)
    groups.push_back(vrs_switch_case{CloneList(group.values, depth), CloneNode(group.expr, depth),
                                     CloneList(group.pre, depth)});
  return CCaseList::Make(std::move(groups));
}

CEnumParam CloneParam(const CEnumParamDef& def, const CEnumParam* param, int depth) {
  CEnumParam missing = EnumParam_Undefined(def.mode);  // a field the value lacks reads as undefined
  if (!param) param = &missing;
  switch (def.mode) {
    case EEnumMode::Node: return CloneChild(param, depth);
    case EEnumMode::OptNode:
      if (EnumParam_IsUndefined(*param)) return EnumParam_Undefined(def.mode);
      return CloneChild(param, depth);
    case EEnumMode::NodeList:
      if (const auto* list = EnumParam_If<CEnumListRef>(param)) return CloneList(*list, depth);
      break;
    case EEnumMode::KeyList:
      if (const auto* keys = EnumParam_If<CKeyListRef>(param); keys && *keys) return CKeyList::Make((*keys)->keys);
      break;
    case EEnumMode::CaseList:
      if (const auto* cases = EnumParam_If<CCaseListRef>(param); cases && *cases) return CloneCases(*cases, depth);
      break;
    default: break;
  }
  return *param;  // positions, records and script values are shared
}

CEnumRef CloneAt(const CEnumValue& value, int depth) {
  CheckDepth(depth);
  int index = value.Index();
  if (index < 0) return CEnumRef();
  const CEnumKind& kind = value.Type().Kind(index);
  std::vector<CEnumParam> params;
  params.reserve(kind.params.size());
  for (const CEnumParamDef& def : kind.params) params.push_back(CloneParam(def, value.Field(def.name), depth));
  return CEnumValue::Make(kind, std::span<CEnumParam>(params));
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
  if (EnumParam_IsPosition(a) && EnumParam_IsPosition(b)) return true;  // positions never take part
  if (a.index() != b.index()) return EnumParam_IsUndefined(a) && EnumParam_IsUndefined(b);
  if (const auto* v = EnumParam_If<CFieldValue>(&a))
    return RValue_Compare(v->Ptr(), EnumParam_Get<CFieldValue>(b).Ptr(), g_MathEpsilon, false) == 0;
  if (const auto* n = EnumParam_If<CEnumRef>(&a)) return EqualNodes(*n, EnumParam_Get<CEnumRef>(b), depth);
  if (const auto* l = EnumParam_If<CEnumListRef>(&a)) return EqualLists(*l, EnumParam_Get<CEnumListRef>(b), depth);
  if (const auto* k = EnumParam_If<CKeyListRef>(&a)) {
    const CKeyListRef& other = EnumParam_Get<CKeyListRef>(b);
    if (!*k || !other) return !*k && !other;
    return (*k)->keys == other->keys;
  }
  if (const auto* c = EnumParam_If<CCaseListRef>(&a)) {
    const CCaseListRef& other = EnumParam_Get<CCaseListRef>(b);
    if (!*c || !other) return !*c && !other;
    if ((*c)->cases.size() != other->cases.size()) return false;
    for (size_t i = 0; i < (*c)->cases.size(); ++i) {
      const vrs_switch_case& x = (*c)->cases[i];
      const vrs_switch_case& y = other->cases[i];
      if (!EqualLists(x.values, y.values, depth) || !EqualNodes(x.expr, y.expr, depth)) return false;
    }
    return true;
  }
  return EnumParam_Get<CTessRecord*>(a) == EnumParam_Get<CTessRecord*>(b);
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

void Enum_PrefetchChildren(const CEnumValue& value) {
  const CEnumKind& kind = value.ArgsKind();
  for (int c = 0; c < kind.childParamCount && kind.childParams[c] < value.ParamCount(); ++c) {
    const CEnumParam& param = value.Param(kind.childParams[c]);
    if (const auto* node = EnumParam_If<CEnumRef>(&param)) {
      if (*node) Enum_Prefetch(node->get());
    } else if (const auto* list = EnumParam_If<CEnumListRef>(&param); list && *list) {
      const std::vector<CEnumRef>& items = (*list)->items;
      for (size_t i = 0; i < items.size() && i < TESS_PREFETCH_AHEAD; ++i) Enum_Prefetch(items[i].get());
    }
  }
}
