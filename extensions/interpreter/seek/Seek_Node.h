// Reading and rewriting the nodes the passes work on, by field name.
#pragma once

#include <string>
#include <string_view>

#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/support/Support_Enum.h"

// The child in the field, or null.
CEnumRef Seek_Node(const CEnumValue& node, const char* field);
// The list in the field, or null.
CEnumListRef Seek_List(const CEnumValue& node, const char* field);
// The value in the field, undefined when it holds none.
CTessValue Seek_Value(const CEnumValue& node, const char* field);
// The text of the value in the field ("" for no string).
std::string Seek_Text(const CEnumValue& node, const char* field);
// The record in the field, or null.
CTessRecord* Seek_Record(const CEnumValue& node, const char* field);
// The elements of a node list (0 for none).
size_t Seek_Count(const CEnumListRef& list);

// node takes the kind and fields of replacement in place.
void Seek_Replace(CEnumValue& node, const CEnumRef& replacement);
// Reports the error on the program under check; answers true.
bool Seek_Error(std::string_view text, vrs_pos* pos);
// The walk below the node with the pass the program's walk runs.
bool Seek_Continue(CEnumValue* node, CSeekStack* stack);
// A real number literal with no source text.
CEnumRef Seek_Number(CNodePos d, double value);
// The decimal text of a whole number.
std::string Seek_Count_Text(double n);
