// The effect and layer-effect builtins (fx_create ... layer_clear_fx), for
// game data of major version 2 or more. Registered with the resource
// builtins, in their place in that family's order.
#pragma once

void InitEffectFunctions();
