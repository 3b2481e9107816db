#include "extensions/interpreter/node_tools/NodeTools_Seek.h"

#include <array>
#include <string>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/node_tools/NodeTools_Shape.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/support/Support_Exception.h"

namespace {
// One field to hand over, read before the first callback: a node, a node
// list or a case list. A plain child field is handed over as it is held,
// undefined included: what an absent child means is the callback's to say.
// The walks hold no references: they run under a release delay, so what a
// callback lets go of (a field it replaces) stays valid until the walk is
// over, and every pass makes one of these for each child field of each
// node.
struct CVisit {
  EEnumMode mode;
  CTessShared* held;

  CEnumValue* Node() const { return static_cast<CEnumValue*>(held); }
  CEnumList* List() const { return static_cast<CEnumList*>(held); }
  CCaseList* Cases() const { return static_cast<CCaseList*>(held); }
};

// The fields of one node to hand over, in order (no kind has more than
// the few a node's parameters hold).
struct CVisits {
  std::array<CVisit, CEnumKind::kMostChildParams> items;
  size_t count = 0;
  const CVisit* begin() const { return items.data(); }
  const CVisit* end() const { return items.data() + count; }
};

// The row is the one of the node's kind index, its fields read by name: a
// node whose index was set to another kind is walked as that kind, and one
// whose index is no kind has no children. The kind's table lists the
// fields that hold children; the value's own fields are read by position.
// The kind of the value's kind index (its parameter names' kind, as a
// rule), or null when the index is no kind.
const CEnumKind* WalkedKind(const CEnumValue& value) {
  const int index = value.Index();
  if (index < 0) return nullptr;
  const CEnumKind& args = value.ArgsKind();
  if (args.index == index && args.type == &value.Type()) return &args;
  return &value.Type().Kind(index);
}

CVisits ReadChildren(const CEnumValue& value, const CEnumKind& kind) {
  CVisits visits;
  bool own = &kind == &value.ArgsKind();
  for (int c = 0; c < kind.childParamCount; ++c) {
    const int i = kind.childParams[c];
    if (i == 0) continue;  // the first parameter is the position
    const CEnumParamDef& def = kind.params[static_cast<size_t>(i)];
    const CEnumParam* param = own ? &value.Param(i) : value.Field(def.name);
    CVisit& next = visits.items[visits.count];
    if (def.mode == EEnumMode::Node || def.mode == EEnumMode::OptNode) {
      const auto* node = param ? EnumParam_If<CEnumRef>(param) : nullptr;
      // Only the optional children (a declaration's value, an else part, a
      // default) are skipped when they are absent.
      if (def.mode == EEnumMode::OptNode && (!node || !*node)) continue;
      next = CVisit{EEnumMode::Node, node ? node->get() : nullptr};
    } else if (def.mode == EEnumMode::NodeList) {
      const auto* list = param ? EnumParam_If<CEnumListRef>(param) : nullptr;
      if (!list || !*list) continue;  // no array: nothing to hand over
      next = CVisit{EEnumMode::NodeList, list->get()};
    } else {
      const auto* cases = param ? EnumParam_If<CCaseListRef>(param) : nullptr;
      if (!cases || !*cases) continue;
      next = CVisit{EEnumMode::CaseList, cases->get()};
    }
    ++visits.count;
  }
  return visits;
}

// The list's elements, the count taken once, each read at its turn (a
// shortened list ends the hand-over) and handed over as it is, undefined
// included; true at the first true answer.
template <typename F>
bool VisitList(const CEnumList* list, F& visit) {
  size_t count = list->items.size();
  constexpr size_t kAhead = TESS_PREFETCH_AHEAD;
  for (size_t i = 0; i < kAhead && i < count; ++i) Enum_Prefetch(list->items[i].get());
  for (size_t i = 0; i < count && i < list->items.size(); ++i) {
    if (i + kAhead < list->items.size()) Enum_Prefetch(list->items[i + kAhead].get());
    if (visit(list->items[i].get())) return true;
  }
  return false;
}

template <typename F>
bool VisitCases(const CCaseList* cases, F& visit) {
  size_t count = cases->cases.size();
  for (size_t i = 0; i < count && i < cases->cases.size(); ++i) {
    const CEnumList* values = cases->cases[i].values.get();
    if (values && VisitList(values, visit)) return true;
    if (i >= cases->cases.size()) break;
    // Read again: a label's callback may have rewritten the list.
    if (visit(cases->cases[i].expr.get())) return true;
  }
  return false;
}

template <typename F>
bool VisitAll(const CEnumValue& node, const CEnumKind& kind, F&& visit) {
  const CVisits visits = ReadChildren(node, kind);
  for (const CVisit& v : visits)
    if (v.mode == EEnumMode::Node) Enum_Prefetch(v.held);
  for (const CVisit& v : visits) {
    if (v.mode == EEnumMode::Node && visit(v.Node())) return true;
    if (v.mode == EEnumMode::NodeList && VisitList(v.List(), visit)) return true;
    if (v.mode == EEnumMode::CaseList && VisitCases(v.Cases(), visit)) return true;
  }
  return false;
}

CEnumRef NodeField(const CEnumValue& node, const char* name) {
  const CEnumParam* param = node.Field(name);
  const auto* ref = param ? EnumParam_If<CEnumRef>(param) : nullptr;
  return ref ? *ref : CEnumRef();
}

double NumberField(const CEnumValue& node, const char* name) {
  const CEnumParam* param = node.Field(name);
  const auto* value = param ? EnumParam_If<CFieldValue>(param) : nullptr;
  return value ? RValue_ToReal(value->Ptr()) : 0.0;
}

// The branching kinds' own hand-over; false for a kind without one.
bool SeekAllOwn(CEnumValue& node, CSeekFunc func, bool* handled) {
  *handled = true;
  auto call = [&](const CEnumRef& child) { return func(child.get(), nullptr); };
  switch (node.Index()) {
    case VRS_NODE_BIN_OP: {
      double op = NumberField(node, "h_o");
      CEnumRef a = NodeField(node, "h_a");
      CEnumRef b = op == 96 ? CEnumRef() : NodeField(node, "h_b");
      bool first = call(a);
      if (op == 80 ? first : op != 96 && !first) call(b);
      return false;
    }
    case VRS_NODE_IF_THEN:
    case VRS_NODE_TERNARY: {
      CEnumRef cond = NodeField(node, "h_cond");
      CEnumRef then = NodeField(node, "h_then");
      CEnumRef other = NodeField(node, "h_not");
      // Without an else part an if's branches are not handed over; a
      // ternary always has its three.
      if (call(cond) || (node.Index() == VRS_NODE_IF_THEN && !other)) return false;
      if (call(then)) call(other);
      return false;
    }
    case VRS_NODE_SWITCH: {
      CEnumRef expr = NodeField(node, "h_expr");
      const CEnumParam* list = node.Field("h_list");
      const auto* cases = list ? EnumParam_If<CCaseListRef>(list) : nullptr;
      CCaseListRef held = cases ? *cases : CCaseListRef();
      CEnumRef def = NodeField(node, "h_def");
      if (call(expr) || !def || !call(def) || !held) return false;
      // After a default that answered true, each label group's block in turn
      // while they answer true.
      size_t count = held->cases.size();
      for (size_t i = 0; i < count && i < held->cases.size(); ++i)
        if (!call(held->cases[i].expr)) break;
      return false;
    }
    case VRS_NODE_WHILE: call(NodeField(node, "h_cond")); return false;
    case VRS_NODE_DO_UNTIL:
    case VRS_NODE_DO_WHILE: call(NodeField(node, "h_node")); return false;
    case VRS_NODE_REPEAT: call(NodeField(node, "h_times")); return false;
    case VRS_NODE_FOR: {
      CEnumRef pre = NodeField(node, "h_pre");
      CEnumRef cond = NodeField(node, "h_cond");
      if (!call(pre)) call(cond);
      return false;
    }
    case VRS_NODE_WITH: call(NodeField(node, "h_ctx")); return false;
    default: *handled = false; return false;
  }
}

// The field an accepted ancestor hands over when the climb comes from
// another of its fields, or null for the comment kinds; false when the
// kind is not accepted.
bool HeaderField(int kind, const char** field) {
  switch (kind) {
    case VRS_NODE_IF_THEN: case VRS_NODE_WHILE: *field = "h_cond"; return true;
    case VRS_NODE_SWITCH: *field = "h_expr"; return true;
    case VRS_NODE_DO_UNTIL: case VRS_NODE_DO_WHILE: *field = "h_node"; return true;
    case VRS_NODE_REPEAT: *field = "h_times"; return true;
    case VRS_NODE_FOR: *field = "h_pre"; return true;
    case VRS_NODE_WITH: *field = "h_ctx"; return true;
    case VRS_NODE_COMMENT_LINE_PRE: case VRS_NODE_COMMENT_LINE_POST: case VRS_NODE_COMMENT_LINE_SEP:
    case VRS_NODE_COMMENT_BLOCK_PRE: case VRS_NODE_COMMENT_BLOCK_POST:
      *field = nullptr;
      return true;
    default: return false;
  }
}
}  // namespace

// node stays the nearest ancestor for the length of the walk; an error
// raised by a callback leaves it there, as the walk's callers expect.
bool vrs_node_tools_seek(CEnumValue* node, CSeekStack* stack, CSeekFunc func) {
  // A node of no kind with children hands nothing over (nearly half of
  // every tree: names, numbers, locals): no callback sees the stack.
  const CEnumKind* kind = WalkedKind(*node);
  if (!kind || kind->childParamCount == 0) return false;
  CTessReleaseDelay delay;
  if (stack) stack->Push(node);
  bool stopped = VisitAll(*node, *kind, [&](CEnumValue* child) { return func(child, stack); });
  if (stack) stack->Pop();
  return stopped;
}

bool vrs_node_tools_seek_all(CEnumValue* node, CSeekStack* stack, CSeekFunc func) {
  CTessReleaseDelay delay;
  if (stack) stack->Push(node);
  bool handled = false;
  SeekAllOwn(*node, func, &handled);
  if (const CEnumKind* kind = handled ? nullptr : WalkedKind(*node))
    VisitAll(*node, *kind, [&](CEnumValue* child) { return func(child, nullptr); });
  if (stack) stack->Pop();
  return false;
}

bool vrs_node_tools_seek_all_out(CEnumValue* node, const CSeekStack* stack, CSeekFunc func, int depth) {
  for (CEnumValue* current = node;; ++depth) {
    CEnumValue* parent = stack ? stack->At(depth) : nullptr;
    if (!parent) return false;
    if (parent->Index() == VRS_NODE_BLOCK) {
      const CEnumParam* param = parent->Field("h_nodes");
      const auto* ref = param ? EnumParam_If<CEnumListRef>(param) : nullptr;
      CEnumListRef list = ref ? *ref : CEnumListRef();
      size_t n = list ? list->items.size() : 0;
      size_t at = n;
      for (size_t i = n; i-- > 0;)
        if (list->items[i].get() == current) {
          at = i;
          break;
        }
      for (size_t j = at; at < n && j-- > 0;) {
        CEnumRef item = j < list->items.size() ? list->items[j] : CEnumRef();
        if (func(item.get(), nullptr)) return true;
      }
    } else {
      const char* field = nullptr;
      if (!HeaderField(parent->Index(), &field))
        Tess_Throw("Can't seekAllOut over " + vrs_node_tools_get_pos_string(parent) + " " +
                   vrs_std_Kind_enumConstructor(*parent));
      CEnumRef header = field ? NodeField(*parent, field) : CEnumRef();
      if (field && header.get() != current && func(header.get(), nullptr)) return true;
    }
    current = parent;
  }
}
