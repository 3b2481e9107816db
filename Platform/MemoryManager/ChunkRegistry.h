// The chunks of the allocator's own pools, so that MemoryManager_Free finds
// the pool that owns a cell from its address alone. A map of 128 KiB pages:
// every page a chunk touches names the chunk's first and last byte, and a
// page can touch at most two chunks (the smallest chunk is longer than a
// page). Lookups take no lock and cost a constant number of reads; adds are
// serialised among themselves, and a chunk is added only once it is filled
// and its owner word is written. Chunks are never removed.
#pragma once

class CBucketBase;

// Registers a chunk (both ends inclusive). False when the map cannot grow
// or the address lies outside what it covers.
bool ChunkRegistry_Add(const void* first, const void* last);
// The owning pool of the chunk that holds the pointer, or null.
CBucketBase* ChunkRegistry_FindPool(const void* pointer);
