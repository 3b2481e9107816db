// A diagnostic listing of compiled code: one line per instruction, its
// offset, "L" row, "c" column, kind name and parameters ("L3\tc5\tnumber(42)";
// strings between double quotes as they are, undefined "null", no
// parentheses for a kind with its position alone). Calls and compound
// accessor assignments (their functions by name), script calls, struct
// literals (each field record as the struct it is) and reads and writes
// of the engine's plain variables have forms of their own.
#pragma once

#include <string>

#include "extensions/interpreter/core/Core_Records.h"

struct RValue;

// "i\t" + the instruction's text per line, joined by "\n", none trailing.
std::string vrs_action_list_print(const CActionList& actions);
std::string vrs_action_list_print_action(const CEnumValue& action);
// A method by its function's name, a builtin or script index by name, an
// argument checker by its name, anything else as stringify gives it.
std::string vrs_action_list_print_action_get_func_name(const RValue& f);
