// The shader and texture-stage builtins, in registration order.
#pragma once

#include "Files/Function/Function_Table.h"

extern const CBuiltinDef g_ShaderFunctions[];
extern const int g_ShaderFunctionCount;
