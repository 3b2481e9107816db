// The layer builtins: layers, their fields and elements, the target room
// and the forced draw depth; instances on layers; background, sprite and
// tile elements; tilemaps and tile data words; the tile draws. Registered
// in the "Kivo.." family; the sequence element builtins stand in until the
// sequences exist.
#pragma once

void InitLayerFunctions();
