// Surfaces: off-screen render targets that scripts create, draw into and
// draw with, known by an integer id. A surface is a texture-table entry
// whose device texture is a render target. Also the surface target stack:
// a push saves the current targets, viewport and view and redirects
// drawing into a surface; a pop goes back. The device's own target stack
// gets a level only when the slot-0 target really changes. Main thread only.
#pragma once

#include <cstdint>

#include "Platform/HashMap/Hash.h"

class TBitmap;

struct Surface {
  int32_t id;
  int32_t texture;  // texture id of its render target; -1 while it has none
  int32_t width, height;
};

// Surface depth buffers (surface_depth_disable turns them off; on at start).
void GR_Surface_SetDepthEnabled(bool on);
bool GR_Surface_GetDepthEnabled();

// id -1 makes a new surface (the ids only grow); an existing id gets a new
// texture. -1 when the texture cannot be made (the surface is then gone).
int32_t GR_Surface_Create(int32_t width, int32_t height, int32_t id);
bool GR_Surface_Resize(int32_t id, int32_t width, int32_t height);
// The application surface is left alone unless forced.
void GR_Surface_Free(int32_t id, bool force);
void GR_Surface_FreeAll();
bool GR_Surface_Exists(int32_t id);
Surface* GR_Surface_Get(int32_t id);
int32_t GR_Surface_GetWidth(int32_t id);
int32_t GR_Surface_GetHeight(int32_t id);
int32_t GR_Surface_GetTexture(int32_t id);
bool GR_Surface_IsOnTargetStack(int32_t id);
Surface* GR_Surface_ReleaseTexture(int32_t id);
// A new 32-bit bitmap of the rectangle; pixels outside the surface are 0.
TBitmap* GR_Surface_GetPixels(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
Surface* GR_Surface_IterNext(HashIterator<Surface>* iterator);
HashIterator<Surface> GR_Surface_Iterate();

bool GR_Surface_PushTarget(int32_t slot, int32_t id);
bool GR_Surface_PopTarget();
int32_t GR_Surface_GetTarget();
int32_t GR_Surface_GetTargetExt(int32_t slot);
int32_t GR_Surface_GetStackDepth();

void GR_Surface_Draw(int32_t id, float x, float y);
void GR_Surface_DrawExt(int32_t id, float x, float y, float xScale, float yScale, float angle, uint32_t colour,
                        float alpha);
void GR_Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha);
bool GR_Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xScale, float yScale, uint32_t colour, float alpha);
void GR_Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                            float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha);
void GR_Surface_DrawTiled(int32_t id, float x, float y, float xScale, float yScale, bool tileX, bool tileY,
                          float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                          float alpha);

// Empties the table, disposing of the records by mode (HashDisposeMode);
// the stack and the id counter are left as they are.
void GR_SurfaceTable_Clear(int mode);
// Forgets everything: table, stack, targets and the id counter (tests).
void GR_Surface_Reset();
