// Cells for enum values with their inline fields (tokens, syntax-tree
// nodes, instructions). A source of 100,000 lines makes about 1.4 million
// of them; the runner's allocator serves blocks in powers of two, which
// would round a 160-byte token up to 256 bytes, so they come from the
// interpreter's block pool, which keeps classes 8 bytes apart. Main
// thread only, like all interpreter code. Under AddressSanitizer each
// value is a block of its own, so that a use after free stays visible.
#pragma once

#include <cstddef>

// A cell of bytes for one value.
void* EnumCells_Take(size_t bytes);
// Gives back a cell EnumCells_Take made for the same size.
void EnumCells_Give(void* cell, size_t bytes);
