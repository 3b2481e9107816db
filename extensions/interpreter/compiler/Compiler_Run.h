// The compiler: every script of a program whose check passed into its
// instruction list (vrs_action values in execution order, jump targets
// being indices into the same list). One case per node kind appends the
// node's instructions; out tells a case whether its caller needs the
// node's value on the operand stack. A case answers false when the node
// compiled and true once an error has been recorded: the first error ends
// the whole program's compilation, and nothing is thrown or caught.
//
// The run's state lives in the interpreter's state: the program and script
// being compiled, the break and continue markers of the innermost loop,
// switch or with (-1 outside every one), and the last error's text
// ("name[Lrow,ccol] message") and position.
#pragma once

#include <string_view>

#include "extensions/interpreter/core/Core_Records.h"

class vrs_program;

// 1 when compilation stopped at a script's error, 0 when every script of
// the program's script array compiled. Scripts after a failing one keep
// no instruction list; those before it keep theirs.
int vrs_compile_program(vrs_program* program);
// Makes and stores the script's list, then compiles its body as a
// statement; true on error.
bool vrs_compile_script(vrs_script* script);
// Records "position's text" + " " + text and the position; answers true.
bool vrs_compile_error(std::string_view text, vrs_pos* pos);
// Appends the node's instructions to actions; true on error.
bool vrs_compile_node(CEnumValue* node, CActionList& actions, bool out);
// ++ (inc) or -- on target, prefix or postfix; every instruction carries pos.
bool vrs_compile_prefix_or_postfix(CNodePos pos, CEnumValue* target, bool is_prefix, bool inc, CActionList& actions,
                                   bool out);
// The field record of a struct literal's instruction: a struct {name,
// bindFunc}, bindFunc true when the value given for the key is a function
// literal (the instruction binds it to the new struct); one per name and
// flag for the program being compiled.
CTessValue vrs_object_decl_field(std::string_view name, bool bindFunc);
