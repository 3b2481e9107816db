// The engine constants for interpreted code: the names of
// tess_api_constants_text, paired by position with a value list of the
// same length (five values the runner's read-only variables of the same
// names give, the game's and the runner's version texts, and reals).
#pragma once

// Registers every name with its value in the constant registry; a later
// registration of a name replaces the value.
void tess_preinit_init_consts();
