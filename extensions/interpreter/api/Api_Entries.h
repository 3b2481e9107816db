// The engine API's start-up as compiled scripts of the extension's script
// file TessletAPI, with the runner's compiled-code signature, and that
// file's top-level code, which binds each of them, as a function value
// bound to its self (the global object), to a global variable of its own
// name: tess_preinit_init_funcs, tess_preinit_init_consts,
// tess_preinit_init_arrays, tess_preinit_api. The extension's start-up calls
// the native functions directly; nothing reads the globals.
#pragma once

#include "Files/Code/Compiled/Code_Compiled.h"

#define QZ_TESS_API_ENTRY(fn) RValue* fn(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args)

QZ_TESS_API_ENTRY(vrs_Script_tess_preinit_init_funcs);
QZ_TESS_API_ENTRY(vrs_Script_tess_preinit_init_consts);
QZ_TESS_API_ENTRY(vrs_Script_tess_preinit_init_arrays);
QZ_TESS_API_ENTRY(vrs_Script_tess_preinit_api);
QZ_TESS_API_ENTRY(vrs_GlobalScript_TessletAPI);

#undef QZ_TESS_API_ENTRY
