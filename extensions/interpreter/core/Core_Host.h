// Running the interpreter outside a game (its tools, fuzz targets and
// benchmarks): what the runner's start-up would have made first, the
// collector's global object and root container, and the builtin table,
// then the interpreter's own start-up. Inside a game the runner has done
// the first two already and only the start-up runs.
#pragma once

// Sets up what is missing, then runs the interpreter's start-up.
void Tess_HostStart();
// Shuts the interpreter down and takes down what the start made (the
// builtin table, the collector's roots), collecting everything.
void Tess_HostStop();
