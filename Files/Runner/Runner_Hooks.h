// Every hook a higher module installs into a lower one, from one table
// (Runner_Hooks.cpp): a lower layer calls upward only through these. The
// runner's main calls this before anything else runs, as does every program
// and test binary that uses the runner without it; a module left out of the
// link is then a link error, not a hook that silently does nothing.
#pragma once

// Installs every hook; installing them again changes nothing.
void Runner_InstallHooks();
