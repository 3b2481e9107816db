// Cells for enum values with their inline fields (tokens, syntax-tree
// nodes, instructions), one free list per field count. A source of 100,000
// lines makes about 1.4 million of them; the runner's allocator serves
// blocks in powers of two, which would round a 160-byte token up to 256
// bytes. Cells are carved from large chunks and kept for reuse once freed
// (a later program takes them); main thread only, like all interpreter
// code. Under AddressSanitizer each value is a block of its own, so that
// a use after free stays visible.
#pragma once

#include <cstddef>

// A cell of bytes for a value of fields inline fields (bytes is the same
// for every call with the same fields).
void* EnumCells_Take(size_t fields, size_t bytes);
// Gives back a cell EnumCells_Take made for the same field count and size.
void EnumCells_Give(void* cell, size_t fields, size_t bytes);
