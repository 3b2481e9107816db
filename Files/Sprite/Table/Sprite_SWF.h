// Vector sprites: shapes cut into triangle meshes ahead of time (with
// optional anti-aliasing fringes) and a timeline of frames, each a list of
// display objects with a transform, colour terms and an optional clip
// depth. The records below are what CSprite::LoadSWF builds from the
// vector block (Sprite_SWFLoad.cpp, bitmaps in Sprite_SWFBitmap.cpp) and
// CSprite::DrawSWF draws (Sprite_SWFDraw.cpp). Coordinates are in
// twentieths of a pixel. Every count, offset and index of the block is
// checked against the block's extent and the arrays it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum SWFItemType : int32_t { SWF_ITEM_SHAPE = 1, SWF_ITEM_BITMAP = 2 };
enum SWFFillType : int32_t { SWF_FILL_SOLID = 1, SWF_FILL_GRADIENT = 2, SWF_FILL_BITMAP = 3 };
enum SWFGradientKind : int32_t { SWF_GRADIENT_LINEAR = 0, SWF_GRADIENT_RADIAL = 1 };

// The most vertices one mesh part may draw (each shared buffer's size).
inline constexpr int32_t SWF_MAX_VERTS = 65536;

struct CSWFGradientRecord {
  uint32_t ratio;  // 0 .. 255
  uint32_t colour;
};

struct CSWFFill {
  int32_t type = 0;  // 0: no fill
  uint32_t colour = 0;
  int32_t gradientKind = 0;
  int32_t pageEntry = -1;  // into the sprite's texture-page entries, -1 none
  float matrix[16] = {};   // shape space to gradient or bitmap space
  std::vector<CSWFGradientRecord> records;
  int32_t gradientTexture = -1;
  int32_t bitmapKind = 0;
  int32_t bitmapItem = -1;  // the item index, -1 when no earlier bitmap item has the id
};

struct CSWFMesh {
  int32_t fillStyle = -1, lineStyle = -1;
  std::vector<float> fillVertices;        // x, y pairs
  std::vector<uint16_t> fillTriangles;    // only triangles whose indices lie inside fillVertices
  std::vector<float> lineVertices;        // at most SWF_MAX_VERTS
  std::vector<uint16_t> lineTriangles;    // likewise against lineVertices
  std::vector<uint16_t> fillFringeEdges;  // pairs inside both fill vertices and fill fringe offsets
  std::vector<float> fillFringeOffsets;
  std::vector<uint16_t> lineFringeEdges;
  std::vector<float> lineFringeOffsets;
  // The vertex counts the block gave (a count past the buffers skips or cuts the part).
  uint32_t fillVertexCount = 0, fillFringeVertexCount = 0;
};

struct CSWFSubshape {
  std::vector<CSWFFill> fills;
  std::vector<uint32_t> lineColours;
  std::vector<CSWFMesh> meshes;
};

struct CSWFItem {
  int32_t type = 0;
  uint32_t id = 0;
  float bounds[4] = {};
  std::vector<CSWFSubshape> subshapes;
  // Bitmap items.
  int32_t texture = -1;
  int32_t pageEntry = -1;
  int32_t width = 0, height = 0;
};

struct CSWFObject {
  bool present = false;
  uint32_t item = 0;
  uint32_t depth = 0;
  uint32_t clipDepth = 0;
  // Per colour byte (0 red .. 3 alpha): multiply (256 is one) and add terms,
  // and the add terms of a fringe's outer colour.
  int32_t multiply[4] = {256, 256, 256, 256};
  int32_t add[4] = {};
  int32_t fringeAdd[4] = {};
  float extra[4] = {};
  float matrix[16] = {};
};

struct CSWFFrame {
  float bounds[4] = {};  // left, right, top, bottom in pixels
  std::vector<CSWFObject> objects;
};

struct CSWFData {
  uint32_t version = 4;
  std::vector<CSWFItem> items;
  float bounds[4] = {};  // left, right, top, bottom in pixels
  std::vector<CSWFFrame> frames;
};

// The colour of a gradient at ratio (clamped to 0 .. 255); 0 without records.
uint32_t SWF_GradientColour(const CSWFFill& fill, int32_t ratio);
// Frees the textures the records' bitmaps and gradients were given (through
// the sprite record's texture release, Sprite_Class.h).
void SWF_FreeTextures(CSWFData* data);
// The gradient's texture pixels: 256 x 1 for a linear one, 64 x 64 for a
// radial one (empty for another kind); *width and *height are set.
std::vector<uint32_t> SWF_GradientPixels(const CSWFFill& fill, int32_t* width, int32_t* height);
// An object's colour terms applied to a colour word under the colour
// vector (bytes 0 .. 3 of `tint`): each byte clamped to 0 .. 255.
uint32_t SWF_ObjectColour(uint32_t colour, uint32_t tint, const int32_t multiply[4], const int32_t add[4]);
// Run-length mask bytes into width x height bytes of 0 and 1; runs stop at
// the mask's end.
void SWF_DecodeMask(const uint8_t* runs, size_t count, int32_t width, int32_t height, uint8_t* out);
