// One room record of the ROOM chunk read into a definition.
#pragma once

#include <cstddef>
#include <cstdint>

struct CRoomDef;

// Reads the record at that file offset. Every record, list and entry must
// lie inside the chunk [chunkStart, chunkEnd) of the image; texts anywhere
// in it. False, with the reason, when one does not.
bool Room_LoadFromChunk(CRoomDef* room, uint8_t* image, size_t imageSize, size_t chunkStart, size_t chunkEnd,
                        uint32_t recordOffset, const char** reason);
