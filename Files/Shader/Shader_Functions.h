// The shader and texture-stage builtins.
#pragma once

// Registers them, in registration order.
void InitShaderFunctions();
