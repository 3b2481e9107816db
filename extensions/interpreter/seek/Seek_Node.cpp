/*
 * Passes read a node's fields by name through these helpers and rewrite the node in place. A
 * reader checks both that the field exists and that it holds the wanted type, and gives an empty
 * result otherwise, so a caller can probe a node of any kind without testing it first. Errors and
 * the onward walk go through the program and the pass currently set in the interpreter state, so
 * both must be set before a walk starts.
 */
#include "extensions/interpreter/seek/Seek_Node.h"

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/node_tools/NodeTools_Seek.h"
#include "extensions/interpreter/support/Support_Value.h"
#include "extensions/interpreter/vm/Vm_Program.h"

CEnumRef Seek_Node(const CEnumValue& node, const char* field) {
  const CEnumParam* param = node.Field(field);
  const auto* ref = param ? EnumParam_If<CEnumRef>(param) : nullptr;
  return ref ? *ref : CEnumRef();
}

CEnumListRef Seek_List(const CEnumValue& node, const char* field) {
  const CEnumParam* param = node.Field(field);
  const auto* ref = param ? EnumParam_If<CEnumListRef>(param) : nullptr;
  return ref ? *ref : CEnumListRef();
}

CTessValue Seek_Value(const CEnumValue& node, const char* field) {
  const CEnumParam* param = node.Field(field);
  const auto* value = param ? EnumParam_If<CFieldValue>(param) : nullptr;
  return value ? value->Held() : CTessValue();
}

std::string Seek_Text(const CEnumValue& node, const char* field) {
  const CEnumParam* param = node.Field(field);
  const auto* value = param ? EnumParam_If<CFieldValue>(param) : nullptr;
  return value ? value->Text() : "";
}

CTessRecord* Seek_Record(const CEnumValue& node, const char* field) {
  const CEnumParam* param = node.Field(field);
  const auto* record = param ? EnumParam_If<CTessRecord*>(param) : nullptr;
  return record ? *record : nullptr;
}

size_t Seek_Count(const CEnumListRef& list) { return list ? list->items.size() : 0; }

// The replacement is dereferenced unchecked, so it must not be null; vrs_seek_idents_proc tests
// its literal for that reason before calling.
void Seek_Replace(CEnumValue& node, const CEnumRef& replacement) { node.SetTo(*replacement); }

bool Seek_Error(std::string_view text, vrs_pos* pos) { return Tess().vrs_program_seek_inst->h_error(text, pos); }

bool Seek_Continue(CEnumValue* node, CSeekStack* stack) {
  return vrs_node_tools_seek(node, stack, Tess().vrs_program_seek_func);
}

CEnumRef Seek_Number(CNodePos d, double value) { return vrs_node_number(d, CTessValue::Real(value)); }

std::string Seek_Count_Text(double n) { return Tess_ValueText(RValue_MakeReal(n)); }
