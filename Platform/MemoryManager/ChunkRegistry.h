// The chunks of the allocator's own pools, as {first byte, last byte} address
// pairs sorted by first byte, so that MemoryManager_Free finds the pool that
// owns a cell with one binary search. Used under the allocator's lock only.
#pragma once

class CBucketBase;

// Registers a chunk (both ends inclusive). False when the table cannot grow.
bool ChunkRegistry_Add(const void* first, const void* last);
// The owning pool of the chunk that holds the pointer, or null.
CBucketBase* ChunkRegistry_FindPool(const void* pointer);
