// tesslet-parse's run as a function: the program's main calls it with its
// own streams, and the interpreter's tests call it in their process (a
// process a call costs most under the sanitizers).
#pragma once

#include <iosfwd>

// Runs the tool on argv (argv[0] the program's name) with in, out and err as
// its standard streams; returns its exit status: 0, 1 when the input fails,
// 2 for bad usage. It starts and stops the interpreter itself (Tess_HostStart
// and Tess_HostStop), so the caller must not have started it.
int TessletParse_Main(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);
