/*
 * Builds, prints and searches a switch's label table over a ds_map, with each target index stored
 * as a real.
 */
#include "extensions/interpreter/compiler/Compiler_JumpTable.h"

#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/support/Support_Value.h"

vrs_jump_table* vrs_jump_table::Make() { return Tess_CurrentPool().Make<vrs_jump_table>(); }

// String keys are quoted, so the label "1" prints differently from the number 1.
void vrs_jump_table::AppendText(std::string& out) const {
  out += "{";
  bool first = true;
  m_map->ForEach([&](const DSMapElement* e) {
    out += first ? "" : ", ";
    first = false;
    out += RValue_Kind(&e->key) == RVK_STRING ? "\"" + vrs_std_Core_stringify(e->key) + "\""
                                              : vrs_std_Core_stringify(e->key);
    out += ":" + Tess_ValueText(e->value);
  });
  out += "}";
}

// Setting a key again replaces its index.
void vrs_jump_table::Set(const RValue& key, double index) {
  RValue value = RValue_MakeReal(index);
  m_map->Set(&key, &value, nullptr);
}

// The pointer leads into the map's own element.
const RValue* vrs_jump_table::Find(const RValue& key) const {
  const DSMapElement* e = m_map->Find(&key);
  return e ? &e->value : nullptr;
}
