#include "extensions/interpreter/node_tools/NodeTools_Seek.h"

bool vrs_node_tools_seek(CEnumValue* node, CSeekStack* stack, CSeekFunc func) {
  if (stack) stack->Push(node);
  struct Pop {
    CSeekStack* stack;
    ~Pop() {
      if (stack) stack->Pop();
    }
  } pop{stack};
  return Enum_ForEachChild(*node, [&](CEnumValue* child) { return func(child, stack); });
}
