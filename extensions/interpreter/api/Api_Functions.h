// The engine function binding: every runner builtin made callable from
// interpreted code under its own name. First "vrs_pragma(setting, ...)",
// which does nothing; then each line of tess_api_functions_text bound to the
// builtin it names (a name the runner lacks is reported on the debug output
// as "Function missing: NAME" and skipped); then every builtin no line
// names, with the open signature ":::NAME(...):". Builtins are taken by
// index while their names begin with a letter or "_" (the runner's
// internal "@" and "$" ones are left out); of two builtins of one name the
// later index is the one the name binds. A builtin that takes a boolean or
// a function is bound through Api_BooleanArguments.h.
#pragma once

void tess_preinit_init_funcs();
