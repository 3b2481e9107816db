#pragma once

// Registers every builtin family of the runner.
void Eval_RegisterBuiltins();
