// The programs the client keeps by identity (tess_tess_map): each identity
// a cell, a one-element array holding the current program's serial number
// (vrs_program_find turns it back into the program), or undefined while no
// version of it has compiled. First form: the client's reloads grow here.
#pragma once

#include <string_view>

#include "extensions/interpreter/support/Support_Value.h"

class vrs_program;

// The outcome of a compilation of the identity: the cell is made holding
// undefined the first time; a ready program takes the identity, the one
// the cell held is released, and the cell holds the new one. A program that
// is not ready leaves the cell as it was.
void tess_tess_map_store(std::string_view ident, vrs_program* program);
// The cell of the identity, or null.
const CTessValue* tess_tess_map_cell(std::string_view ident);
// The program a cell holds, or null (undefined, or no longer alive).
vrs_program* tess_tess_map_program(const CTessValue& cell);
