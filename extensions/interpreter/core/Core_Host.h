// Running the interpreter outside a game (its tools, fuzz targets and
// benchmarks): what the runner's start-up would have made first, the
// collector's global object and root container, the builtin table and the
// built-in variables, then the interpreter's own start-up (its debug output
// dropped). Inside a game the runner has made them already and only the
// start-up runs.
#pragma once

// Sets up what is missing, then runs the interpreter's start-up.
void Tess_HostStart();
// Shuts the interpreter down and takes down what the start made (the
// builtin table, the built-in variables, the collector's roots),
// collecting everything.
void Tess_HostStop();
