// What the hot-reload client contributes to the interpreter's start-up: the
// registration of the extension's own API for interpreted code (after the
// engine's, so its entries replace the engine's of the same name). The
// check of its scripts is client/Client_Validate.h's.
#pragma once

#include "extensions/interpreter/support/Support_Value.h"

// The variable tess_name (through tess_preinit_project_lf), the constant
// tess_result (false: interpreted copies of hooked scripts never take the
// hook's branch), the four hook names bound to tess_preinit_project_fake_call,
// the rebinding functions (also as method and method_get_self), then
// source execution, snippets and the reload switches.
void tess_preinit_project();
// Clears tess_name and answers false, whatever it is given.
CTessValue tess_preinit_project_fake_call();
// tess_name's accessor: with a true set flag it stores the value and
// answers it, else it answers tess_name.
CTessValue tess_preinit_project_lf(const RValue& set, const RValue& value);
