// The engine API's registration at start-up: the engine's functions, its
// constants and its built-in variables, in this order, into the registries.
#pragma once

// First form: every runner builtin whose name begins with a letter or "_"
// under the open signature ":::" + name + "(...):" (any arguments, also on
// an instance), the constants under their names (with the runner's value
// of each name, undefined where the runner has none) and the built-in
// variables by their signatures (without accessors yet); the signature
// lines and the accessors come with the engine-API binding.
void tess_preinit_api();
