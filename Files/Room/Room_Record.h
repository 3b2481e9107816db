// Fields of the ROOM chunk's records, read and written little-endian in
// place (the 48-byte instance and tile records, and the room record of a
// private source). The caller has checked that the bytes are there.
#pragma once

#include <cstdint>
#include <cstring>

#include "Files/Runner/Core/Runner_ByteReader.h"

inline int32_t RoomRecord_I32(const uint8_t* record, uint32_t at) {
  return static_cast<int32_t>(Bytes_ReadU32(record + at));
}
inline uint32_t RoomRecord_U32(const uint8_t* record, uint32_t at) { return Bytes_ReadU32(record + at); }
inline float RoomRecord_F32(const uint8_t* record, uint32_t at) {
  const uint32_t bits = Bytes_ReadU32(record + at);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
inline void RoomRecord_PutU32(uint8_t* record, uint32_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) record[at + static_cast<uint32_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}
inline void RoomRecord_PutI32(uint8_t* record, uint32_t at, int32_t value) {
  RoomRecord_PutU32(record, at, static_cast<uint32_t>(value));
}
inline void RoomRecord_PutF32(uint8_t* record, uint32_t at, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  RoomRecord_PutU32(record, at, bits);
}

// Instance record (48 bytes).
inline constexpr uint32_t ROOM_INST_X = 0, ROOM_INST_Y = 4, ROOM_INST_OBJECT = 8, ROOM_INST_ID = 12,
                          ROOM_INST_CODE = 16, ROOM_INST_XSCALE = 20, ROOM_INST_YSCALE = 24,
                          ROOM_INST_IMAGE_SPEED = 28, ROOM_INST_IMAGE_INDEX = 32, ROOM_INST_COLOUR = 36,
                          ROOM_INST_ANGLE = 40, ROOM_INST_PRE_CODE = 44;
// Tile record (48 bytes).
inline constexpr uint32_t ROOM_TILE_X = 0, ROOM_TILE_Y = 4, ROOM_TILE_BACKGROUND = 8, ROOM_TILE_LEFT = 12,
                          ROOM_TILE_TOP = 16, ROOM_TILE_WIDTH = 20, ROOM_TILE_HEIGHT = 24, ROOM_TILE_DEPTH = 28,
                          ROOM_TILE_ID = 32, ROOM_TILE_XSCALE = 36, ROOM_TILE_YSCALE = 40, ROOM_TILE_COLOUR = 44;

// Fills a visible tile from a tile record: the room's tiles and an old
// tilemap's hold the same fields, the background under the member given.
// The colour word is the blend in its low 24 bits and the alpha byte above.
template <typename Tile, typename Index>
void RoomRecord_ReadTile(const uint8_t* r, Tile* tile, Index Tile::*background) {
  tile->x = static_cast<float>(RoomRecord_I32(r, ROOM_TILE_X));
  tile->y = static_cast<float>(RoomRecord_I32(r, ROOM_TILE_Y));
  tile->*background = RoomRecord_I32(r, ROOM_TILE_BACKGROUND);
  tile->left = RoomRecord_I32(r, ROOM_TILE_LEFT);
  tile->top = RoomRecord_I32(r, ROOM_TILE_TOP);
  tile->width = RoomRecord_I32(r, ROOM_TILE_WIDTH);
  tile->height = RoomRecord_I32(r, ROOM_TILE_HEIGHT);
  tile->depth = static_cast<float>(RoomRecord_I32(r, ROOM_TILE_DEPTH));
  tile->id = RoomRecord_I32(r, ROOM_TILE_ID);
  tile->xscale = RoomRecord_F32(r, ROOM_TILE_XSCALE);
  tile->yscale = RoomRecord_F32(r, ROOM_TILE_YSCALE);
  const uint32_t colour = RoomRecord_U32(r, ROOM_TILE_COLOUR);
  tile->blend = static_cast<decltype(tile->blend)>(colour & 0xFFFFFFu);
  tile->alpha = static_cast<float>(colour >> 24) / 255.0f;
  tile->visible = true;
}

// Room record fields a private source record carries.
inline constexpr uint32_t ROOM_REC_SPEED = 0x10, ROOM_REC_INSTANCES = 0x30, ROOM_REC_TILES = 0x34;
// A private source record: 88 bytes of record, then the two empty lists.
inline constexpr uint32_t ROOM_PRIVATE_RECORD_SIZE = 96;
inline constexpr uint32_t ROOM_PRIVATE_RECORD_FIELDS = 88;
