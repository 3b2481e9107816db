// What the hot-reload client contributes to the interpreter's start-up: its
// temporary-file prefix, the check of its own scripts, and the registration
// of the extension's own API for interpreted code.
#pragma once

#include "extensions/interpreter/support/Support_Value.h"

// "tesslet-" followed by the current date-time as text.
CTessValue tess_temp_path_init();
// The client's code is native and always present: nothing can be missing.
void tess_validate_scripts();
// First form: the variable tess_name, the constant tess_result (false) and
// the rebinding functions (tess_method and tess_method_get_self, also under
// the names method and method_get_self); the rest of the extension's
// function lines come with its public API.
void tess_preinit_project();
