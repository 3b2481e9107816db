// The engine API's registration at start-up, in this order: the engine's
// functions, its constants, then its built-in variables with their
// accessors. An error in one step ends it there and reaches the start-up.
// A second call registers everything again over the first.
#pragma once

void tess_preinit_api();
