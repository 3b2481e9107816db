#include "extensions/interpreter/node_tools/NodeTools_Clone.h"

#include "extensions/interpreter/support/Support_EnumTree.h"
#include "extensions/interpreter/support/Support_Exception.h"

CEnumRef vrs_node_tools_clone(const CEnumValue* node) {
  if (!node) Tess_Throw(TESS_NOT_AN_ENUM_VALUE);
  return Enum_Clone(*node);
}

CEnumRef vrs_node_tools_clone_opt(const CEnumValue* node) { return node ? Enum_Clone(*node) : CEnumRef(); }
