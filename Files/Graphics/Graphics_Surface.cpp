/*
 * Keeps a table of surface records by id and a stack of drawing targets. Creating or resizing a
 * surface goes through MakeTexture, which fills in the record or removes it on failure. Drawing
 * calls look up the record and hand its texture to the texture drawing code. A slot-0 push saves
 * the targets, viewport and view before redirecting the device, and a pop puts them back, so the
 * two must be paired. The application surface is an ordinary record whose size is also mirrored in
 * globals.
 */
#include "Files/Graphics/Graphics_Surface.h"

#include <cstring>
#include <memory>

#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Room/Draw/Room_CameraRegion.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int32_t kStackSize = 32;
// Pushes beyond this depth are refused, leaving the rest of the room free.
constexpr int32_t kDeepestPush = 16;
constexpr float kDegreesToRadians = 0.017453292f;

// The state as it was before a push. The projection and view arrays are filled in just when
// hasMatrices is true; otherwise they may hold values from an earlier push.
struct StackEntry {
  int32_t viewport[4];
  GRViewRegion region;
  float projection[16];
  float view[16];
  bool hasMatrices;  // a camera was active at the push
  int32_t regionViewSet;
  int32_t targets[4];
};

Hash<Surface>* s_table = nullptr;
int32_t s_nextId = 0;
// The surface id bound to each of the four slots, -1 for none. Slot 0 is the one that drives the
// stack, the viewport and the view.
int32_t s_targets[4] = {-1, -1, -1, -1};
StackEntry s_stack[kStackSize];
int32_t s_depth = 0;
bool s_depthBuffers = true;

// Creates the table on first use, and again after GR_SurfaceTable_Clear has deleted it, so a
// reference must not be kept across that call.
Hash<Surface>& Table() {
  if (!s_table) s_table = new Hash<Surface>(128);
  return *s_table;
}

bool IsApplicationSurface(int32_t id) { return id == g_ApplicationSurface; }

bool IsCurrentTarget(int32_t id) {
  for (int32_t t : s_targets) {
    if (t == id) return true;
  }
  return false;
}

// A surface hidden under a later push is still in use: the pop will bind it again. This looks
// through the saved targets of the levels in use.
bool IsSavedTarget(int32_t id) {
  for (int32_t level = s_depth - 1; level >= 0; --level) {
    for (int32_t t : s_stack[level].targets) {
      if (t == id) return true;
    }
  }
  return false;
}

// Gives the record a new render target; on failure the surface leaves the table.
bool MakeTexture(Surface* s, int32_t width, int32_t height) {
  // Copied first because the failure path deletes the record and still needs the id afterwards.
  const int32_t id = s->id;
  // A size of zero or less, or a side above the device's limit, takes the same path as a failed
  // creation without asking for a texture.
  int32_t texture = width > 0 && height > 0 && width <= GR_D3D_GetMaxTextureSize() &&
                            height <= GR_D3D_GetMaxTextureSize()
                        ? GR_Texture_CreateEmpty(width, height, true, 0, 4)
                        : -1;
  if (texture < 0) {
    // From here s is a dangling pointer, so a caller that gets false must not touch the record
    // again.
    Table().Remove(id, HASH_DELETE);
    // The application surface's size falls back to 1 by 1 rather than 0, while
    // g_ApplicationSurface keeps the id.
    if (IsApplicationSurface(id)) g_ApplicationSurfaceWidth = g_ApplicationSurfaceHeight = 1;
    return false;
  }
  s->texture = texture;
  s->width = width;
  s->height = height;
  if (IsApplicationSurface(id)) {
    g_ApplicationSurfaceWidth = width;
    g_ApplicationSurfaceHeight = height;
  }
  return true;
}

TextureD3D* DeviceTextureOf(const Surface* s) { return s ? GR_Texture_Get(s->texture) : nullptr; }
}  // namespace

void GR_Surface_SetDepthEnabled(bool on) { s_depthBuffers = on; }
bool GR_Surface_GetDepthEnabled() { return s_depthBuffers; }

int32_t GR_Surface_Create(int32_t width, int32_t height, int32_t id) {
  Surface* s;
  if (id == -1) {
    // Skips ids that are already taken: with the counter at 5 and surfaces 5 and 6 present, the
    // new id is 7 and the counter moves to 8.
    id = s_nextId;
    while (Table().Find(id)) ++id;
    s = new Surface{id, -1, 0, 0};
    // The record must be in the table before MakeTexture runs, since that removes it by id on
    // failure. The counter has moved on by then, so a failed id is not handed out again.
    Table().Add(id, s);
    s_nextId = id + 1;
  } else {
    s = Table().Find(id);
    // An explicit id must already exist; this path replaces a texture and never adds a record.
    if (!s) return -1;
    // The surface's texture is made anew: the old one goes first.
    GR_Batch_Flush();
    GR_Texture_Free(s->texture);
    s->texture = -1;
  }
  return MakeTexture(s, width, height) ? id : -1;
}

bool GR_Surface_Resize(int32_t id, int32_t width, int32_t height) {
  // Refusing both current and saved targets means a later pop cannot go back to a texture that
  // this call has replaced.
  if (IsCurrentTarget(id) || IsSavedTarget(id)) {
    RuntimeError_Show(
        "Surface in use via surface_set_target(). It can not be resized until it has been removed from the surface "
        "stack.");
    return false;
  }
  // Batched draws may still refer to the old texture, so they go out before it is freed.
  GR_Batch_Flush();
  Surface* s = GR_Surface_ReleaseTexture(id);
  if (!s) return false;
  s->texture = -1;
  // Leaves the record empty until MakeTexture succeeds. If it fails the surface is removed
  // altogether, so false can mean that the id no longer exists.
  s->width = s->height = 0;
  if (IsApplicationSurface(id)) g_ApplicationSurfaceWidth = g_ApplicationSurfaceHeight = 1;
  return MakeTexture(s, width, height);
}

// Frees the texture but leaves the record in the table with its old texture id; the caller must
// then clear that id, as the resize does, or remove the record, as GR_Surface_Free does. A surface
// that is a current target is popped one level first.
Surface* GR_Surface_ReleaseTexture(int32_t id) {
  Surface* s = Table().Find(id);
  if (!s) return nullptr;
  if (IsCurrentTarget(id)) GR_Surface_PopTarget();
  GR_Texture_Free(s->texture);
  return s;
}

void GR_Surface_Free(int32_t id, bool force) {
  if (IsApplicationSurface(id) && !force) return;
  GR_Batch_Flush();
  if (!GR_Surface_ReleaseTexture(id)) return;
  Table().Remove(id, HASH_DELETE);
}

void GR_Surface_FreeAll() {
  // Everything goes, so a stack a script left unbalanced goes first: a
  // surface pushed twice stays the target after one pop, and its texture
  // cannot be freed while it is.
  while (s_depth > 0 && GR_Surface_PopTarget()) {
  }
  // The textures go one by one while the records stay, and the records are then dropped together,
  // so the table is not changed under the iterator.
  HashIterator<Surface> it(&Table());
  while (Surface* s = it.Next()) {
    if (IsCurrentTarget(s->id)) GR_Surface_PopTarget();
    GR_Texture_Free(s->texture);
  }
  Table().Clear(HASH_DELETE);
  // The id counter is not reset here, so surfaces made later get fresh ids.
  g_ApplicationSurface = APPLICATION_SURFACE_NONE;
}

bool GR_Surface_Exists(int32_t id) { return Table().Find(id) != nullptr; }
Surface* GR_Surface_Get(int32_t id) { return Table().Find(id); }

int32_t GR_Surface_GetWidth(int32_t id) {
  // The application surface answers from the globals rather than its record, but only while it is
  // in the table; a missing surface gives -1.
  if (IsApplicationSurface(id) && Table().Find(id)) return g_ApplicationSurfaceWidth;
  Surface* s = Table().Find(id);
  return s ? s->width : -1;
}

int32_t GR_Surface_GetHeight(int32_t id) {
  if (IsApplicationSurface(id) && Table().Find(id)) return g_ApplicationSurfaceHeight;
  Surface* s = Table().Find(id);
  return s ? s->height : -1;
}

int32_t GR_Surface_GetTexture(int32_t id) {
  Surface* s = Table().Find(id);
  return s ? s->texture : -1;
}

bool GR_Surface_IsOnTargetStack(int32_t id) { return IsSavedTarget(id) || IsCurrentTarget(id); }

TBitmap* GR_Surface_GetPixels(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!g_GPUDevice) return nullptr;
  // Sends out pending draws first, so that they are part of the pixels read back.
  GR_Batch_Flush();
  TextureD3D* t = DeviceTextureOf(Table().Find(id));
  if (!t || width <= 0 || height <= 0 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE) return nullptr;
  // The sums are done in 64 bits because x + width can overflow 32 bits, for example with x =
  // 2147483647 and width = 1.
  const bool inside = x >= 0 && y >= 0 && int64_t{x} + width <= t->width && int64_t{y} + height <= t->height;
  // The pixels are as many as the script asks for: every block here may
  // fail (the allocator reports it), and then there is no bitmap.
  std::unique_ptr<uint8_t, CMemoryFree> pixels(GR_D3D_ReadTexture(t, x, y, width, height));
  if (!inside) {
    g_DebugConsole->Output("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y,
                           width, height);
    // A read that fails for a rectangle partly or wholly outside still gets a block, so a bitmap
    // can be returned; a failed read inside the surface ends in null below.
    if (!pixels) pixels.reset(static_cast<uint8_t*>(QZ_ALLOC(static_cast<size_t>(width) * height * 4)));
  }
  if (!pixels) return nullptr;
  // Owned here until release(), so the early return on a failed lock also disposes of the bitmap.
  // The caller owns what is returned.
  std::unique_ptr<TBitmap> bitmap(TBitmap_New());
  bitmap->SetFormat(7);
  bitmap->SetWidth(width);
  bitmap->SetHeight(height);
  // The source is tightly packed at 4 bytes a pixel, while the bitmap gives an address for each
  // row. With width 100, row 3 starts at source byte 1200.
  for (int32_t row = 0; row < height; ++row) {
    uint8_t* address = nullptr;
    uint8_t* locked = bitmap->Lock(row, &address, nullptr);
    if (!locked) return nullptr;
    if (address)
      std::memcpy(address, pixels.get() + static_cast<size_t>(row) * width * 4, static_cast<size_t>(width) * 4);
    bitmap->Unlock(locked);
  }
  return bitmap.release();
}

Surface* GR_Surface_IterNext(HashIterator<Surface>* iterator) { return iterator ? iterator->Next() : nullptr; }
HashIterator<Surface> GR_Surface_Iterate() { return HashIterator<Surface>(&Table()); }

bool GR_Surface_PushTarget(int32_t slot, int32_t id) {
  if (slot < 0 || slot > 3) return false;
  // Pushing the surface that is already bound needs no device work, but on slot 0 it still takes a
  // stack level so that its pop has something to undo.
  const bool changed = id != s_targets[slot];
  if (changed) {
    if (!g_GPUDevice) return false;
    GR_Batch_Flush();
  }
  Surface* s = Table().Find(id);
  if (!s) {
    RuntimeError_Show("Trying to set a surface target that does not exist.");
    return false;
  }
  TextureD3D* texture = DeviceTextureOf(s);
  if (!texture) return false;
  // The test is made before the level is taken: a push at depth 16 still goes through and uses
  // entry 16, and one at depth 17 is refused.
  if (s_depth > kDeepestPush) {
    RuntimeError_Show("Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    return false;
  }
  // Slots 1 to 3 take no level of their own. Their ids are saved with the next slot-0 push, and a
  // pop overwrites them with what its level saved.
  if (slot > 0) {
    if (!changed) return true;
    s_targets[slot] = id;
    return GR_Target_Set(slot, texture);
  }
  // Everything is saved before the device is touched, as the calls below replace the viewport and
  // the view.
  StackEntry& e = s_stack[s_depth];
  GR_GetViewport(e.viewport);
  CViewCamera* camera = g_DataVersion2 ? CameraManager_GetActiveCamera() : nullptr;
  if (camera) {
    e.region = {Camera_GetViewX(camera), Camera_GetViewY(camera), Camera_GetViewWidth(camera),
                Camera_GetViewHeight(camera), Camera_GetViewAngle(camera)};
    Camera_GetProjMatrix(camera, e.projection);
    Camera_GetViewMatrix(camera, e.view);
  } else {
    e.region = g_ViewRegion;
  }
  e.hasMatrices = camera != nullptr;
  e.regionViewSet = g_RegionViewSet;
  // Copies all four slots, which the pop also compares to find out whether anything has changed.
  std::memcpy(e.targets, s_targets, sizeof(e.targets));
  ++s_depth;
  if (changed) {
    if (!GR_Target_Push()) {
      RuntimeError_Show(
          "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
      return false;
    }
    if (!GR_Target_Set(0, texture)) return false;
    // Drawing now covers the whole surface, with its top left corner at 0, 0 and no rotation.
    GR_SetViewport(0, 0, s->width, s->height);
    const float w = static_cast<float>(s->width), h = static_cast<float>(s->height);
    if (g_DataVersion2) {
      Camera_ApplyDefaultRegion(0, 0, w, h, 0);
    } else {
      GR_SetupTargetMatrices(0, 0, w, h, 0);
    }
    s_targets[0] = id;
    GR_InvalidateCullRect();
  }
  return true;
}

bool GR_Surface_PopTarget() {
  if (s_depth == 0) {
    RuntimeError_Show("Unbalanced surface stack. you are trying to pop a surface that has not been set.");
    return false;
  }
  StackEntry& e = s_stack[s_depth - 1];
  const bool changed = std::memcmp(e.targets, s_targets, sizeof(s_targets)) != 0;
  if (changed) {
    // Returns before the depth is lowered, so the level stays on the stack when there is no
    // device.
    if (!g_GPUDevice) return false;
    GR_Batch_Flush();
    GR_Target_Pop();
  }
  // The entry e is still readable after this, since lowering the depth does not clear the array
  // and no push happens before the function ends.
  --s_depth;
  std::memcpy(s_targets, e.targets, sizeof(s_targets));
  g_RegionViewSet = e.regionViewSet;
  // Back at the bottom of the stack in the GUI pass, the window projection is set instead of the
  // saved viewport and view, even when the targets were unchanged.
  if (Room_IsGUIPass() && s_depth == 0) {
    View_SetWindowProjection();
    if (changed) GR_InvalidateCullRect();
    return true;
  }
  if (changed) {
    GR_SetViewport(e.viewport[0], e.viewport[1], e.viewport[2], e.viewport[3]);
    CViewCamera* camera = g_DataVersion2 ? CameraManager_GetActiveCamera() : nullptr;
    if (camera) {
      // Matrices a push without a camera never saved are not put back: the
      // camera then shows the saved region.
      Camera_SetViewRegion(e.region.x, e.region.y, e.region.width, e.region.height, e.region.angle, camera);
      if (e.hasMatrices) {
        // Goes after Camera_SetViewRegion so that the exact saved matrices have the last word, and
        // before Camera_Apply, which puts the camera into effect.
        Camera_SetProjMatrix(camera, e.projection);
        Camera_SetViewMatrix(camera, e.view);
      }
      Camera_Apply(camera);
    } else {
      // Without a camera the region is what the push saved.
      GR_SetupTargetMatrices(e.region.x, e.region.y, e.region.width, e.region.height, e.region.angle);
    }
    GR_InvalidateCullRect();
  }
  return true;
}

int32_t GR_Surface_GetTarget() { return s_targets[0]; }
// A slot outside 0 to 3 gives -1, the same answer as an empty slot.
int32_t GR_Surface_GetTargetExt(int32_t slot) { return slot >= 0 && slot <= 3 ? s_targets[slot] : -1; }
int32_t GR_Surface_GetStackDepth() { return s_depth; }

// An unknown id draws nothing and reports nothing, as in the other drawing calls here except
// GR_Surface_DrawPart, which raises an error.
void GR_Surface_Draw(int32_t id, float x, float y) {
  if (Surface* s = Table().Find(id)) GR_Texture_DrawSimple(s->texture, x, y);
}

void GR_Surface_DrawExt(int32_t id, float x, float y, float xScale, float yScale, float angle, uint32_t colour,
                        float alpha) {
  if (Surface* s = Table().Find(id)) {
    // Angles arrive in degrees and the texture code is given radians, so 90 becomes about 1.5708.
    GR_Texture_Draw(s->texture, 0, 0, x, y, xScale, yScale, angle * kDegreesToRadians, colour, alpha);
  }
}

void GR_Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha) {
  Surface* s = Table().Find(id);
  // Written as !(width > 0) so that NaN is turned away too. The checks on the record keep the
  // divisions below from dividing by zero.
  if (!s || !(width > 0) || !(height > 0) || s->width <= 0 || s->height <= 0) return;
  // The wanted size becomes a scale: 200 wide from a surface of 100 gives 2.
  GR_Texture_Draw(s->texture, 0, 0, x, y, width / static_cast<float>(s->width), height / static_cast<float>(s->height),
                  0, colour, alpha);
}

bool GR_Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xScale, float yScale, uint32_t colour, float alpha) {
  Surface* s = Table().Find(id);
  if (!s) {
    RuntimeError_Show("Trying to use non-existing surface.");
    return false;
  }
  return GR_Texture_DrawPart(s->texture, left, top, width, height, x, y, xScale, yScale, 0, colour, alpha);
}

void GR_Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                            float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha) {
  if (Surface* s = Table().Find(id)) {
    GR_Texture_DrawStretched(s->texture, left, top, width, height, x, y, xScale, yScale, angle * kDegreesToRadians,
                             c1, c2, c3, c4, alpha);
  }
}

void GR_Surface_DrawTiled(int32_t id, float x, float y, float xScale, float yScale, bool tileX, bool tileY,
                          float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                          float alpha) {
  if (Surface* s = Table().Find(id)) {
    GR_Texture_DrawTiled(s->texture, 0, 0, x, y, xScale, yScale, tileX, tileY, areaLeft, areaTop, areaWidth,
                         areaHeight, colour, alpha);
  }
}

// Touches records, not textures: device textures must be freed before this, as GR_Surface_FreeAll
// does.
void GR_SurfaceTable_Clear(int mode) {
  if (!s_table) return;
  s_table->Clear(mode);
  delete s_table;
  s_table = nullptr;
}

// Unlike GR_Surface_FreeAll, this pops no device targets and frees no textures; it just puts the
// bookkeeping back to its starting values. The depth buffer switch keeps its setting.
void GR_Surface_Reset() {
  GR_SurfaceTable_Clear(HASH_DELETE);
  s_nextId = 0;
  s_depth = 0;
  for (int32_t& t : s_targets) t = -1;
  g_ApplicationSurface = APPLICATION_SURFACE_NONE;
}
