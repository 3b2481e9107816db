// The "3D" builtin family: the matrix builtins and the script-side matrix
// stack, the GPU state getters and setters with the state stack and the
// state maps, the lights, and the batch and texture flushes. Twelve of them
// are always registered; the rest only for game data of major version 2 or
// later, whose registration also starts the draw colour at opaque white and
// the matrix stack at an identity base.
#pragma once

void InitGPUFunctions();
