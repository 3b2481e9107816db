// The semantic passes a program's check runs over every script body (see
// vrs_program::h_check for their order). Each is a callback of the child
// walk: it looks at the node it is handed, may rewrite it in place (the
// node takes the new kind and fields, so every holder sees the change),
// and carries the walk on below it with the pass in vrs_program_seek_func.
// A pass answers true once it has reported an error through the program's
// h_error, which stops the walk and the check.
#pragma once

#include "extensions/interpreter/support/Support_EnumTree.h"

class vrs_enum;
class vrs_script;

// Raises the current script's argument count to cover every numbered
// argument its body reads (argumentN), up to the call limit.
bool vrs_seek_arguments_proc(CEnumValue* node, CSeekStack* stack);
// The script's argument count as the argument pass leaves it: a script the
// check has yet to count (vrs_seek_arguments_pending) is counted now. The
// pass reads nothing but the script's own body, which no pass before it
// changes, so counting early counts the same.
double vrs_seek_arguments_counted(vrs_script* script);

// Gives every local name of the script (var, a catch's caught value) its
// slot, in the order the walk meets the first declaration of each.
bool vrs_seek_locals_proc(CEnumValue* node, CSeekStack* stack);
// The argument pass and the locals pass in one walk: neither changes the
// tree nor reads what the other records, so one walk leaves what the two
// leave one after the other.
bool vrs_seek_arguments_locals_proc(CEnumValue* node, CSeekStack* stack);
// global.name becomes a global access.
bool vrs_seek_fields_proc(CEnumValue* node, CSeekStack* stack);
// An identifier no earlier pass resolved becomes a field of self.
bool vrs_seek_self_fields_proc(CEnumValue* node, CSeekStack* stack);
void Seek_SelfField(CEnumValue& node);

// Gives every identifier its meaning: a parameter, a local, a macro's body,
// a constant's literal, a built-in variable, a program or game script.
bool vrs_seek_idents_proc(CEnumValue* node, CSeekStack* stack);

// Makes every call a call kind the compiler knows, checking its callee.
bool vrs_seek_calls_proc(CEnumValue* node, CSeekStack* stack);

// Numbers the members of every enum of the program.
bool vrs_seek_enum_values_proc();
bool vrs_seek_enum_values_proc_one(vrs_enum* e);
// E.A becomes its member's number; inst.v of a game-wide built-in is refused.
bool vrs_seek_enum_fields_proc(CEnumValue* node, CSeekStack* stack);
bool vrs_seek_enum_fields_proc_one(CEnumValue* node, CSeekStack* stack);

// inst.alarm[i] (and [@ i]) becomes an alarm access.
CEnumValue* vrs_seek_alarms_check(CEnumValue* node);
bool vrs_seek_alarms_proc(CEnumValue* node, CSeekStack* stack);
void Seek_Alarm(CEnumValue& node);
// The self-fields pass and the alarm pass in one walk, the alarm's part at
// a node after its children: what the two leave one after the other (the
// alarm pass reads only what the self-fields pass leaves below a node,
// neither fails or reads the other's records).
bool vrs_seek_self_fields_alarms_proc(CEnumValue* node, CSeekStack* stack);

// A ++ or -- whose value is unused becomes a compound assignment, and so
// does a prefix one on a list, map, grid or struct key accessor.
bool vrs_seek_adjfix_proc(CEnumValue* node, CSeekStack* stack);

// Every assignment becomes the store kind of its target; arrays written
// through are made sure of. Refuses targets that cannot be set.
bool vrs_seek_set_op_proc(CEnumValue* node, CSeekStack* stack);
