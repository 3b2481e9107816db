// Tiles of a tileset drawn from tile data words: the texture coordinates of
// a tileset, the cells of a tilemap and single tiles. A tileset whose
// image is a plain texture or an untrimmed texture-page entry is drawn on
// the fast path, which writes the visible cells straight into the vertex
// batch; a trimmed entry is drawn tile by tile with the background's
// general draw.
// Tile data words are the layers' (Room_Layer.h); rotate is a quarter
// turn, as an angle of -90 degrees.
#pragma once

#include <cstdint>

#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Room/Room_Layer.h"

class CBackground;
struct TextureD3D;

struct CTilesetTexCoords {
  TextureD3D* texture = nullptr;
  float tileU = 0, tileV = 0;      // one tile's size in texture coordinates
  float uOrigin = 0, vOrigin = 0;  // the first tile's corner
  float uPitch = 0, vPitch = 0;    // from one tile to the next
  float xScale = 1, yScale = 1;    // stored over full size of the page entry
  bool fast = false;
};

// False when the tileset has no texture to draw from.
bool Tileset_GetTexCoords(const CBackground* tileset, CTilesetTexCoords* out);

// The cells of a map, row by row, as a tilemap holds them.
struct CTilemapCells {
  const uint32_t* cells;
  int32_t width, height;  // in cells
  float frame;            // the animation frame
  uint32_t mask;          // the map's own mask (the layers' global one is applied too)
};
// Draws the map with its top-left corner at (x, y) and depth z; the fast
// path visits only the cells that can touch the rectangle.
void Tilemap_DrawCells(const GRIntRect& rect, const CBackground* tileset, const CTilemapCells& map, float x, float y,
                       float depth);
// One tile of a tile data word at (x, y) (the body of draw_tile).
void Tile_DrawWord(bool valid, const CBackground* tileset, uint32_t word, int32_t frame, float x, float y,
                   float depth);
