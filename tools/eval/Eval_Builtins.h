#pragma once

// Registers every builtin family of the runner.
void Eval_RegisterBuiltins();
// Behaves as for game data of that major version from here on (before
// the builtins are registered: 2 or later registers the newer ones).
void Eval_SetMajorVersion(int major);
