// Trees for the walk and pass tests: bodies parsed from small texts, and
// compact texts of nodes (kinds with their values and children, without
// positions), so that a case states its whole expected tree on one line.
#pragma once

#include <string>

#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/node_tools/NodeTools_Shape.h"
#include "extensions/interpreter/parser/Parser_Builder.h"
#include "extensions/interpreter/support/Support_EnumTools.h"

// The main script's body of the text (a block of its statements).
inline CEnumRef Body(const std::string& text) {
  vrs_builder builder(nullptr, nullptr, vrs_source::Make("main", text));
  EXPECT_FALSE(builder.h_error_text) << text << ": " << builder.h_error_text.value_or("");
  return builder.h_scripts.empty() ? CEnumRef() : builder.h_scripts[0]->h_node;
}

// The single statement of the text.
inline CEnumRef Statement(const std::string& text) {
  CEnumRef body = Body(text);
  return body ? CEnumRef(vrs_node_tools_unpack(body.get())) : CEnumRef();
}

// The tree of the text: an expression for a text that begins with "=",
// else the single statement.
inline CEnumRef Tree(const std::string& text) {
  if (text.empty() || text[0] != '=') return Statement(text);
  CEnumRef assignment = Statement("x " + text + ";");
  const CEnumParam* value = assignment ? assignment->Field("h_b") : nullptr;
  return value ? EnumParam_Get<CEnumRef>(*value) : CEnumRef();
}

// kind(value, child, [list], ...) without positions; a name's text alone
// for an identifier.
inline std::string Shape(const CEnumValue* node) {
  if (!node) return "-";
  if (node->Index() == VRS_NODE_IDENT) return std::string(EnumParam_Get<CFieldValue>(node->Param(1)).Text());
  std::string out = vrs_std_Kind_enumConstructor(*node);
  std::string inner;
  auto add = [&](const std::string& piece) { inner += (inner.empty() ? "" : ", ") + piece; };
  for (int i = 1; i < node->ParamCount(); ++i) {
    const CEnumParam& p = node->Param(i);
    if (const auto* v = EnumParam_If<CFieldValue>(&p)) add(v->IsUndefined() ? "undefined" : Tess_ValueText(v->Get()));
    else if (const auto* n = EnumParam_If<CEnumRef>(&p)) add(Shape(n->get()));
    else if (const auto* l = EnumParam_If<CEnumListRef>(&p)) {
      std::string items;
      if (*l)
        for (const CEnumRef& item : (*l)->items) items += (items.empty() ? "" : ", ") + Shape(item.get());
      add("[" + items + "]");
    } else if (EnumParam_Holds<CTessRecord*>(p)) add("record");
    else add("...");
  }
  return inner.empty() ? out : out + "(" + inner + ")";
}
