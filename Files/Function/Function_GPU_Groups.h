// The groups of rows of the GPU family's files (Function_GPU_*.cpp), which
// InitGPUFunctions joins in registration order.
#pragma once

#include "Files/Function/Table/Function_Table.h"

CBuiltinGroup GPUBuiltins_Matrices();     // the matrix builtins (always)
CBuiltinGroup GPUBuiltins_MatrixStack();  // the matrix stack (newer data)
CBuiltinGroup GPUBuiltins_States();       // render and sampler states, the state stack and maps (newer data)
CBuiltinGroup GPUBuiltins_Lights();       // the lights (newer data)

// The stack back to an empty one over an identity base.
void MatrixStack_Clear();
