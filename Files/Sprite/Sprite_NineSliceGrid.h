// The geometry of nine-slice drawing: the 3 x 3 grid that cuts a frame by
// its four insets, whose corners keep their size while the edges and the
// centre stretch (or tile) to the destination size, and the cells' tiles
// cut to the frame's crop rectangle. A negative destination size mirrors
// its axis. Free of the sprite record, so that the renderer of the
// nine-slice settings only gathers the frame's numbers.
#pragma once

#include <cstdint>

struct TextureD3D;

// A frame's image: its full size, the crop rectangle of the stored image
// inside it, that image's corner on its texture and the texture's size.
struct NineSliceSource {
  float width, height;
  float cropX, cropY, cropWidth, cropHeight;
  float sourceX, sourceY;
  float textureWidth, textureHeight;
};

// Axis 0 is x, axis 1 is y. Source edges in frame pixels, destination
// edges from the drawing point before the axis sign mirrors them, the axis
// signs and the (signed) origin offset.
struct NineSliceGrid {
  float s[2][4];
  float d[2][4];
  float sign[2];
  float offset[2];
};

// insets: left, top, right, bottom. With cropped set the source edges are
// held inside the crop rectangle (the stretched grid); the tiled geometry
// cuts its quads instead.
NineSliceGrid NineSlice_MakeGrid(const NineSliceSource& source, const int32_t insets[4], float width, float height,
                                 float originX, float originY, bool ignoreOrigin, bool cropped);

// Where a grid point goes: moved to (x, y) less the offset, turned by the
// angle (degrees) about the drawing point when it is not 0.
struct NineSlicePlacement {
  float x, y, offsetX, offsetY;
  bool rotated;
  float c, s;
};
NineSlicePlacement NineSlice_Place(float x, float y, float offsetX, float offsetY, float angle);
void NineSlice_Apply(const NineSlicePlacement& p, float px, float py, float* outX, float* outY);

// The stretched grid as one batch request of 54 textured vertices.
void NineSlice_WriteStretched(const NineSliceGrid& grid, const NineSliceSource& source,
                              const NineSlicePlacement& place, uint32_t word, TextureD3D* texture);

// The tiled geometry (modes left, top, right, bottom, centre) of an
// uncropped grid, as triangles: each vertex a signed position from the
// drawing point and texture coordinates.
using NineSliceSink = void (*)(void* context, float x, float y, float u, float v);
void NineSlice_BuildTiled(const NineSliceGrid& grid, const NineSliceSource& source, const int32_t modes[5],
                          NineSliceSink sink, void* context);

// The six corners of a quad's two triangles: TL, TR, BR, BR, BL, TL, or
// reversed while exactly one axis is mirrored.
void NineSlice_QuadOrder(bool mirrored, int out[6]);
