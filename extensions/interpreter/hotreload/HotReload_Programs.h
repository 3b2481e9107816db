// The programs the client keeps by identity (tess_tess_map): each identity
// a cell (cache data), a one-element array holding the current program's
// serial number (vrs_program_find turns it back into the program), or
// undefined while no version of it has compiled. An identity's cell, once
// made, stays for the run; only its element 0 changes, in place, so that
// every holder of the cell sees the new program.
#pragma once

#include <string_view>

#include "extensions/interpreter/support/Support_Value.h"

class vrs_program;

// A new cell: a one-element array holding undefined.
CTessValue tess_cache_data_create();
// The identity's cell, made the first time.
const CTessValue& tess_tess_map_entry(std::string_view ident);
// The cell of the identity, or null.
const CTessValue* tess_tess_map_cell(std::string_view ident);
// The program a cell holds, or null (undefined, or no longer alive).
vrs_program* tess_tess_map_program(const CTessValue& cell);
// The cell's element 0 := the program, after the program it held (a
// different one) was released.
void tess_tess_map_install(const CTessValue& cell, vrs_program* program);
// The outcome of a compilation of the identity: the cell is made the first
// time; a ready program takes the identity and is installed; a program that
// is not ready (or none) leaves the cell as it was.
void tess_tess_map_store(std::string_view ident, vrs_program* program);
