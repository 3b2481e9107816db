// Compile-time evaluation: literal nodes and the values they stand for,
// and the constant folder with its two entry points.
//
// The folder rewrites, in place, operators over constants into their
// result, calls of functions marked safe at compile time (with constant
// arguments) into their result's literal, and regroups concatenations so
// that adjacent string literals meet. It answers true when a fold failed,
// with the failure's text and position in vrs_seek_eval_error_text/_pos.
// Nothing escapes it from compile-time work: an error raised by a called
// function or a value operator is recorded, not thrown.
#pragma once

#include "extensions/interpreter/support/Support_Enum.h"
#include "extensions/interpreter/support/Support_EnumTree.h"

// The value the node stands for, or the marker vrs_seek_eval_invalid_value.
CTessValue vrs_seek_eval_node_to_value(const CEnumValue* node);
// A new literal node for the value at d, or null when it has none.
CEnumRef vrs_seek_eval_value_to_node(const RValue& value, CNodePos d);
// Whether the value is the not-a-constant marker.
bool vrs_seek_eval_is_invalid(const CTessValue& value);

// The folder, in the mode vrs_seek_eval_eval_rec holds.
bool vrs_seek_eval_proc(CEnumValue* node, CSeekStack* stack);
// Folds one expression that must be constant; true when it could not be.
bool vrs_seek_eval_eval(CEnumValue* node);
// Folds every script of the program under check; always false.
bool vrs_seek_eval_opt();
// Folds one script's body as vrs_seek_eval_opt folds each in turn; true
// when a fold failed there, which ends the folding of the program.
bool vrs_seek_eval_opt_proc(CEnumValue* node, CSeekStack* stack);
