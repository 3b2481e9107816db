// What a program holds, as text: per script of its script array
// "script NAME arguments=N" (and " named=a:0,b:1" when it has parameters)
// and its body; per enum "enum NAME" with "  MEMBER value=TEXT" and the
// member's tree; per macro "macro NAME expr=B stat=B" and its tree. Trees
// print as NodeTools_AppendTree prints them. With locals, a script line
// adds " locals=a:0,b:1" when the script has locals (after the check).
#pragma once

#include <string>

class vrs_program;

std::string vrs_program_tree_text(const vrs_program& program, bool locals = false);
