// Transform matrices and the sprite cull rectangle (matrices as
// Files/Support/Support_Matrix.h lays them out). The
// block holds view, projection, world and the two products world x view and
// world x view x projection, recomputed by every setter; each setter
// flushes the batch first, so a change affects only later vertices.
#pragma once

#include <cstdint>

#include "Files/Support/Support_Matrix.h"

enum GRMatrixIndex : int {
  GR_MATRIX_VIEW = 0,
  GR_MATRIX_PROJECTION = 1,
  GR_MATRIX_WORLD = 2,
  GR_MATRIX_WORLD_VIEW = 3,
  GR_MATRIX_WORLD_VIEW_PROJECTION = 4,
  GR_MATRIX_COUNT = 5,
};

// The five matrices, contiguous (what a user shader gets as its matrices).
const float* GR_Matrix_GetBlock();
void GR_Matrix_Get(int index, float out[16]);
// Nothing without a device.
void GR_Matrix_Set(int index, const float matrix[16]);
void GR_Matrix_SetWithCull(int index, const float matrix[16]);
// Null leaves that matrix as it is.
void GR_Matrix_SetViewProj(const float* world, const float* view, const float* projection);

// The matrix maths itself: Files/Support/Support_Matrix.h.

// The region the current view shows, in room units.
struct GRViewRegion {
  float x, y, width, height, angle;
};
struct GRProjectionInfo {
  uint8_t orthographic;
  float zNear, zFar;
};
extern GRViewRegion g_ViewRegion;
extern GRProjectionInfo g_ProjectionInfo;
// Set by GR_SetRegionMatrices; read by sprite drawing and the surface stack.
extern int32_t g_RegionViewSet;

void GR_SetupTargetMatrices(float x, float y, float width, float height, float angle);
void GR_SetRegionMatrices(float x, float y, float width, float height, float angle);

struct GRIntRect {
  int32_t left, top, right, bottom;
};
void GR_SetCullViewport(float x, float y, float width, float height, float angle);
// Sets the region as it is (the draw passes hand theirs on) and marks the
// cull rectangle out of date.
void GR_SetCullViewportRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
const GRIntRect& GR_GetCullViewport();
// Recomputes the cull rectangle when it was marked out of date.
void GR_UpdateCullRect();
const GRIntRect& GR_GetCullRect();
