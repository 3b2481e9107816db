// The runner's built-in variables that interpreted code reaches: the 68
// texts of tess_api_variable_signatures, each registered with an accessor,
// a function value bound to the global object that the engine-variable
// instructions call as (set flag, value, index). Every accessor reads and
// writes the runner's own variable of its name, so interpreted code,
// compiled code and the runner see one value. The forms, by the text's mark:
//   "*"   read: the variable's value, whatever the arguments
//   none  read-write: a true set flag writes the value (result undefined),
//         anything else reads
//   "[]"  indexed read-write on one of eight elements: the index is checked
//         against 0 and 7 first, else "Index (I) is out of range [0..7]"
//   os_browser's accessor answers -1 and never asks the runner.
#pragma once

// Registers the 68 texts with new accessors, replacing earlier entries.
void tess_preinit_init_arrays();
