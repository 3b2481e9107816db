// The indented text of a syntax tree.
#include "extensions/interpreter/node_tools/NodeTools_Print.h"

#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/support/Support_Stringify.h"

namespace {
// Writes a tree depth first into one string that every helper appends to. NodeTools_AppendTree
// prints a node's own line, then hands its child fields to itself, AppendList or AppendCases, and
// those two call back into it for their elements. It goes over the parameters twice, so the values
// that fit on the node's line come before any child line. Labels are built on the way down, and
// the recursion goes as deep as the tree.
void AppendLine(std::string& out, int indent, std::string_view label, std::string_view text) {
  out.append(static_cast<size_t>(indent), ' ');
  if (!label.empty()) out.append(label).append(": ");
  out.append(text).append("\n");
}

// The casts are tried in turn; a record of any other type falls back to the text it appends for
// itself.
std::string RecordName(const CTessRecord* record) {
  if (!record) return "null";
  if (const auto* script = dynamic_cast<const vrs_script*>(record)) return script->h_name;
  if (const auto* e = dynamic_cast<const vrs_enum*>(record)) return e->h_name;
  if (const auto* member = dynamic_cast<const vrs_enum_ctr*>(record)) return member->h_name;
  std::string text;
  record->AppendText(text);
  return text;
}

// A missing list prints the same as an empty one. A null element keeps its place: if the second of
// two is null, the lines are h_args[0] with its tree and "h_args[1]: -".
void AppendList(std::string& out, const CEnumListRef& list, int indent, const std::string& name) {
  if (!list || list->items.empty()) {
    AppendLine(out, indent, name, "[]");
    return;
  }
  for (size_t i = 0; i < list->items.size(); ++i) {
    std::string label = name + "[" + std::to_string(i) + "]";
    if (list->items[i]) NodeTools_AppendTree(out, *list->items[i], indent, label);
    else AppendLine(out, indent, label, "-");
  }
}

// A group has no line of its own. Its three parts share one indent and a dotted label, so group 1
// of h_list without values starts with "h_list[1].values: []".
void AppendCases(std::string& out, const CCaseListRef& cases, int indent, const std::string& name) {
  if (!cases || cases->cases.empty()) {
    AppendLine(out, indent, name, "[]");
    return;
  }
  for (size_t i = 0; i < cases->cases.size(); ++i) {
    const vrs_switch_case& group = cases->cases[i];
    std::string prefix = name + "[" + std::to_string(i) + "].";
    AppendList(out, group.values, indent, prefix + "values");
    if (group.expr) NodeTools_AppendTree(out, *group.expr, indent, prefix + "expr");
    else AppendLine(out, indent, prefix + "expr", "-");
    AppendList(out, group.pre, indent, prefix + "pre");
  }
}
}  // namespace

void NodeTools_AppendTree(std::string& out, const CEnumValue& node, int indent, std::string_view label) {
  const CEnumKind& kind = node.ArgsKind();
  std::string head = vrs_std_Kind_enumConstructor(node);
  // The position's text as its record says it, with no record made.
  head += " ";
  // Parameter 0 is read only when the node has one. The other branch asks for the position as a
  // record and prints null when there is none.
  if (node.ParamCount() > 0 && EnumParam_Holds<CPackedPos>(node.Param(0))) {
    EnumPos_AppendText(head, EnumParam_Get<CPackedPos>(node.Param(0)));
  } else {
    vrs_pos* pos = node.Position();
    head += pos ? pos->h_to_string() : std::string("null");
  }
  for (int i = 1; i < node.ParamCount(); ++i) {
    EEnumMode mode = kind.params[static_cast<size_t>(i)].mode;
    const CEnumParam& param = node.Param(i);
    std::string name = kind.params[static_cast<size_t>(i)].name;
    // A mode that neither test matches adds nothing to this line; child fields get theirs in the
    // second pass.
    if (mode == EEnumMode::Value || mode == EEnumMode::KeyList || mode == EEnumMode::Position)
      head += " " + name + "=" + vrs_std_Core_stringify(param);
    else if (mode == EEnumMode::Record)
      head += " " + name + "=" + RecordName(EnumParam_If<CTessRecord*>(&param) ? EnumParam_Get<CTessRecord*>(param) : nullptr);
  }
  AppendLine(out, indent, label, head);
  for (int i = 1; i < node.ParamCount(); ++i) {
    const CEnumParam& param = node.Param(i);
    std::string name = kind.params[static_cast<size_t>(i)].name;
    switch (kind.params[static_cast<size_t>(i)].mode) {
      case EEnumMode::Node:
      case EEnumMode::OptNode: {
        // A parameter of another type and a null reference both end in the "-" line, for a
        // required child as well as an optional one.
        const auto* child = EnumParam_If<CEnumRef>(&param);
        if (child && *child) NodeTools_AppendTree(out, **child, indent + 2, name);
        else AppendLine(out, indent + 2, name, "-");
        break;
      }
      case EEnumMode::NodeList: {
        const auto* list = EnumParam_If<CEnumListRef>(&param);
        AppendList(out, list ? *list : CEnumListRef(), indent + 2, name);
        break;
      }
      case EEnumMode::CaseList: {
        const auto* cases = EnumParam_If<CCaseListRef>(&param);
        AppendCases(out, cases ? *cases : CCaseListRef(), indent + 2, name);
        break;
      }
      default:
        break;
    }
  }
}
