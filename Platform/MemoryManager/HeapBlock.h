// Blocks on the process heap behind the 32-byte header, and aligned blocks
// that point back to such a block through a marker.
//
//   header bytes 0-3 zero, 4-7 size, 8-11 MM_GUARD_0, 12-15 MM_GUARD_1
//   aligned:     the 8 bytes before the returned address hold MM_ALIGN_MARKER
//                and (distance from the block to it) | 0x80000000
#pragma once

#include <cstddef>
#include <cstdint>

// A new heap block of size bytes (size + 32 must fit in 32 bits), or null.
void* HeapBlock_Alloc(size_t size, bool zero);
// True when the guard words lie 24 and 20 bytes before the pointer.
bool HeapBlock_Has(const void* block);
uint32_t HeapBlock_Size(const void* block);
// The block resized by the C library's realloc (contents kept, new bytes
// unset); null, the block untouched, when the heap cannot serve it.
void* HeapBlock_Resize(void* block, size_t size);
// Returns the whole raw block to the process heap.
void HeapBlock_Free(void* block);
// The bytes the heap blocks of every thread hold now, and the most they
// held at once since the last reset (which sets it to what is held now).
int64_t HeapBlock_HeldBytes();
int64_t HeapBlock_PeakBytes();
void HeapBlock_ResetPeak();

// Rounds the block's address up to the alignment (a power of two) and writes
// the marker when the address moved.
void* AlignedBlock_Place(void* block, size_t alignment);
// The heap block behind an aligned address that carries a marker, or null.
void* AlignedBlock_Base(const void* aligned);
