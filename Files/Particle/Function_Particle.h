// The particle and effect builtins.
#pragma once

// Registers them in their order; the three layer builtins only with the layer model.
void InitParticleFunctions();
