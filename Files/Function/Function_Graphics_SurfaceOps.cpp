// The surface and screenshot builtins: creating, resizing, freeing and
// querying surfaces, redirecting drawing into them, reading their pixels
// back, copying between them and saving them, or the screen, as PNG files
// in the save area. A surface that does not exist is reported and nothing
// else happens.
#include <algorithm>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Debug_Output.h"
#include "Files/Function/Function_Graphics_Groups.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/Graphics_FunctionsM.h"
#include "Files/Room/Draw/Room_AppSurface.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Shared by Exists and CopyPart, so both report a missing surface in the same words.
constexpr const char* kMissingSurface = "Trying to use non-existing surface.";
// The largest width or height surface_resize accepts, 8192; surface_create does not test against
// it.
constexpr int32_t kLargestSurface = 0x2000;
// The event number that each resource line in this file passes to Debug_Output.
constexpr int32_t kResourceEvent = 4;

// Resource lines go to the IDE like every other debug line: for version-2
// data outside quiet mode.
bool ResourceLinesOn() { return g_DataVersion2 && Debug_OutputOn(); }


// Goes from surface id to texture handle to texture. The callers in this file check that the
// surface exists before they come here.
TextureD3D* SurfaceTexture(int32_t id) { return GR_Texture_Get(GR_Surface_GetTexture(id)); }

// Reports as well as tests, so a caller only has to return on false and must not raise a second
// error.
bool Exists(int32_t id) {
  if (GR_Surface_Exists(id)) return true;
  RuntimeError_Show("%s", kMissingSurface);
  return false;
}

// Screenshots are opaque whatever the frame's alpha holds.
void SetOpaqueAlpha(uint8_t* pixels, int32_t width, int32_t height) {
  // Both sizes are widened before the multiplication, so the product is not computed in 32-bit
  // signed arithmetic on a 64-bit build.
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Pixels are four bytes with alpha last, so a 2 by 1 image has bytes 3 and 7 overwritten.
  for (size_t i = 0; i < count; ++i) pixels[i * 4 + 3] = 0xFF;
}

// Takes ownership of the pixels: callers pass a fresh read-back straight in and must not free it.
// A null buffer, from a read that gave nothing, writes no file.
void SavePixels(const char* name, uint8_t* pixels, int32_t width, int32_t height, bool opaque) {
  if (!pixels) return;
  if (opaque) SetOpaqueAlpha(pixels, width, height);
  write_png_file(name, pixels, width, height);
  QZ_FREE(pixels);
}

QZ_BUILTIN(F_surface_create) {
  const auto [width, height] = Arg_GetRun<2>(args, 0, Arg_GetInt32);
  // A zero size is refused before anything is created, and the result is left unset.
  if (width == 0 || height == 0) {
    RuntimeError_Show("Can't create a surface with either a width or height of 0");
    return;
  }
  const int32_t id = GR_Surface_Create(width, height, -1);
  RValue_SetReal(&result, id);
  if (ResourceLinesOn()) Debug_Output(kResourceEvent, "Create %ix%i surface (id %i)", width, height, id);
}

QZ_BUILTIN(F_surface_create_ext) {
  // The result is set before the error is raised, so -1 is in place if the call returns.
  RValue_SetReal(&result, -1);
  RuntimeError_Show("surface_create_ext() not supported");
}

// The application surface is resized by the frame drawer at its next frame.
QZ_BUILTIN(F_surface_resize) {
  const auto [id, width, height] = Arg_GetRun<3>(args, 0, Arg_GetInt32);
  // Sizes from 1 to 8192 pass and 8193 is refused. The test comes before the id is looked at, so
  // it covers the application surface as well.
  if (width < 1 || width > kLargestSurface || height < 1 || height > kLargestSurface) {
    RuntimeError_Show("Invalid surface dimensions");
    return;
  }
  // For the application surface a result of 1 means only that the request was made; the surface
  // keeps its old size until the request is carried out.
  if (id == g_ApplicationSurface) {
    AppSurface_RequestResize(width, height);
    RValue_SetReal(&result, 1);
    return;
  }
  if (!GR_Surface_Exists(id)) {
    RuntimeError_Show("Surface does not exist");
    return;
  }
  // A failed resize returns quietly, with no result set and no debug line.
  if (!GR_Surface_Resize(id, width, height)) return;
  RValue_SetReal(&result, 1);
  if (ResourceLinesOn()) Debug_Output(kResourceEvent, "Resize surface to %ix%i (id %i)", width, height, id);
}

QZ_BUILTIN(F_surface_free) {
  const int32_t id = Arg_GetInt32(args, 0);
  // Negative ids are ignored without an error, so a script may free a variable that still holds
  // -1.
  if (id < 0) return;
  // A surface that is still a drawing target, such as one between surface_set_target and
  // surface_reset_target, is kept and the script is told why.
  if (GR_Surface_IsOnTargetStack(id)) {
    RuntimeError_Show(
        "Surface in use via surface_set_target(). It can not be freed until it has been removed from the surface "
        "stack.");
    return;
  }
  GR_Surface_Free(id, false);
  if (ResourceLinesOn()) Debug_Output(kResourceEvent, "Free surface (id %i)", id);
}

QZ_BUILTIN(F_surface_exists) { RValue_SetReal(&result, GR_Surface_Exists(Arg_GetInt32(args, 0)) ? 1 : 0); }
QZ_BUILTIN(F_surface_get_width) { RValue_SetReal(&result, GR_Surface_GetWidth(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_surface_get_height) { RValue_SetReal(&result, GR_Surface_GetHeight(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_surface_get_texture) { Graphics_SetHandleResult(result, GR_Surface_GetTexture(Arg_GetInt32(args, 0))); }

// The plain form uses slot 0; the extended form below takes the slot as its first argument and the
// surface as its second.
QZ_BUILTIN(F_surface_set_target) { RValue_SetReal(&result, GR_Surface_PushTarget(0, Arg_GetInt32(args, 0)) ? 1 : 0); }
QZ_BUILTIN(F_surface_set_target_ext) {
  const auto [slot, id] = Arg_GetRun<2>(args, 0, Arg_GetInt32);
  RValue_SetReal(&result, GR_Surface_PushTarget(slot, id) ? 1 : 0);
}
// Undoes the latest push and answers 1, or 0 when the pop fails.
QZ_BUILTIN(F_surface_reset_target) { RValue_SetReal(&result, GR_Surface_PopTarget() ? 1 : 0); }
QZ_BUILTIN(F_surface_get_target) { RValue_SetReal(&result, GR_Surface_GetTarget()); }
QZ_BUILTIN(F_surface_get_target_ext) { RValue_SetReal(&result, GR_Surface_GetTargetExt(Arg_GetInt32(args, 0))); }
// The script speaks of disabling while the module stores enabling, so the flag is inverted here
// and again in the getter below.
QZ_BUILTIN(F_surface_depth_disable) { GR_Surface_SetDepthEnabled(!Arg_GetBool(args, 0)); }
QZ_BUILTIN(F_surface_get_depth_disable) { RValue_SetReal(&result, GR_Surface_GetDepthEnabled() ? 0 : 1); }

// The pixel as a word (red in the low byte, alpha on top); false when the
// surface is missing (reported).
bool SurfacePixel(const RValue* args, uint32_t* word) {
  const auto [id, x, y] = Arg_GetRun<3>(args, 0, Arg_GetInt32);
  if (!Exists(id)) return false;
  *word = 0;
  // Reads a single pixel. If the read gives nothing, the word stays 0 and the function still
  // returns true, because false is kept for a missing surface.
  if (uint8_t* p = GR_D3D_ReadTexture(SurfaceTexture(id), x, y, 1, 1)) {
    *word = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    // The read-back buffer belongs to this function and is freed once its four bytes are packed.
    QZ_FREE(p);
  }
  return true;
}
QZ_BUILTIN(F_surface_getpixel) {
  uint32_t word = 0;
  // The mask drops alpha: an opaque red pixel is the word 0xFF0000FF and gives 255 here, while the
  // extended form gives 4278190335.
  if (SurfacePixel(args, &word)) RValue_SetReal(&result, word & 0xFFFFFFu);
}
QZ_BUILTIN(F_surface_getpixel_ext) {
  uint32_t word = 0;
  if (SurfacePixel(args, &word)) RValue_SetReal(&result, word);
}

// The source's rectangle onto the destination, unblended and without a
// depth test, under the caller's state once done.
void CopyPart(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t xs, int32_t ys, int32_t width,
              int32_t height) {
  // Both surfaces are checked before the target changes, so this exit has nothing to undo.
  if (!GR_Surface_Exists(destination) || !GR_Surface_Exists(source)) {
    RuntimeError_Show("%s", kMissingSurface);
    return;
  }
  // If the push fails, neither the target nor the state has been changed here, and the function
  // returns without popping.
  if (!GR_Surface_PushTarget(0, destination)) return;
  // The state is saved before the two switches are changed, so the pop brings the caller's values
  // back. Target and state are undone in the reverse order of their pushes, and an exit added in
  // between would have to undo both.
  GR_State_PushState();
  GR_State_SetRenderState(GR_RS_BLENDENABLE, 0);
  GR_State_SetRenderState(GR_RS_ZTESTENABLE, 0);
  GR_CopyTextureRegion(SurfaceTexture(destination), x, y, SurfaceTexture(source), xs, ys, width, height);
  GR_State_PopState();
  GR_Surface_PopTarget();
}
QZ_BUILTIN(F_surface_copy) {
  const auto [destination, x, y, source] = Arg_GetRun<4>(args, 0, Arg_GetInt32);
  // Copies from the source's top left corner over its full size. A source that does not exist is
  // reported inside CopyPart.
  CopyPart(destination, x, y, source, 0, 0, GR_Surface_GetWidth(source), GR_Surface_GetHeight(source));
}
QZ_BUILTIN(F_surface_copy_part) {
  const auto [destination, x, y, source, xs, ys, width, height] = Arg_GetRun<8>(args, 0, Arg_GetInt32);
  CopyPart(destination, x, y, source, xs, ys, width, height);
}

void SaveSurface(int32_t id, const char* name, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!Exists(id)) return;
  // Passes false for opaque, so the file keeps the surface's own alpha, unlike a screenshot.
  // SavePixels frees the buffer.
  SavePixels(name, GR_D3D_ReadTexture(SurfaceTexture(id), x, y, width, height), width, height, false);
}
QZ_BUILTIN(F_surface_save) {
  const int32_t id = Arg_GetInt32(args, 0);
  const char* name = Arg_GetString(args, 1);
  SaveSurface(id, name, 0, 0, GR_Surface_GetWidth(id), GR_Surface_GetHeight(id));
}
QZ_BUILTIN(F_surface_save_part) {
  const int32_t id = Arg_GetInt32(args, 0);
  const char* name = Arg_GetString(args, 1);
  // The rectangle starts at argument 2, after the id and the name, and is passed on without being
  // cut to the surface.
  const auto [x, y, width, height] = Arg_GetRun<4>(args, 2, Arg_GetInt32);
  SaveSurface(id, name, x, y, width, height);
}

// The application surface's place in the window, letterbox margins left out.
QZ_BUILTIN(F_screen_save) {
  const char* name = Arg_GetString(args, 0);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  Window_GetDrawRect(&left, &top, &right, &bottom);
  // The window gives edges rather than sizes: left 160 and right 1120 make a width of 960.
  const int32_t width = right - left, height = bottom - top;
  SavePixels(name, GR_ReadScreenRect(0, 0, left, top, width, height), width, height, true);
}

// The rectangle cut to the window's client area (in 64 bits: the sizes are
// the script's).
QZ_BUILTIN(F_screen_save_part) {
  const char* name = Arg_GetString(args, 0);
  const auto [ax, ay, aw, ah] = Arg_GetRun<4>(args, 1, Arg_GetInt32);
  // Widened before any arithmetic, because adding a very negative x to a width could overflow 32
  // bits.
  int64_t x = ax, y = ay, width = aw, height = ah;
  if (x < 0) {
    // The part left of the window is taken off the width before x is moved to 0: x -10 with width
    // 100 becomes x 0 with width 90. Swapping the two lines would lose the amount to subtract.
    width += x;
    x = 0;
  }
  if (y < 0) {
    height += y;
    y = 0;
  }
  // Cuts the far side: in a client area 800 wide, x 700 with width 200 leaves 100. A rectangle
  // wholly outside ends up with a width of zero or less.
  width = std::min<int64_t>(width, Window_GetClientWidth() - x);
  height = std::min<int64_t>(height, Window_GetClientHeight() - y);
  // An empty rectangle writes no file and raises no error.
  if (width <= 0 || height <= 0) return;
  // The sizes are now positive and no larger than the client area, so they fit in 32 bits again.
  const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
  SavePixels(name, GR_ReadScreenRect(0, 0, static_cast<int32_t>(x), static_cast<int32_t>(y), w, h), w, h, true);
}

// Each row gives the script name, the function and the argument count. surface_create_ext stays
// listed, so calling it gives its own error message.
const CBuiltinDef kSurfaceOps[] = {
    {"surface_create", F_surface_create, 2},
    {"surface_create_ext", F_surface_create_ext, 3},
    {"surface_resize", F_surface_resize, 3},
    {"surface_free", F_surface_free, 1},
    {"surface_exists", F_surface_exists, 1},
    {"surface_get_width", F_surface_get_width, 1},
    {"surface_get_height", F_surface_get_height, 1},
    {"surface_get_texture", F_surface_get_texture, 1},
    {"surface_set_target", F_surface_set_target, 1},
    {"surface_set_target_ext", F_surface_set_target_ext, 2},
    {"surface_reset_target", F_surface_reset_target, 0},
    {"surface_get_target", F_surface_get_target, 0},
    {"surface_get_target_ext", F_surface_get_target_ext, 1},
    {"surface_depth_disable", F_surface_depth_disable, 1},
    {"surface_get_depth_disable", F_surface_get_depth_disable, 0},
    {"surface_getpixel", F_surface_getpixel, 3},
    {"surface_getpixel_ext", F_surface_getpixel_ext, 3},
    {"surface_copy", F_surface_copy, 4},
    {"surface_copy_part", F_surface_copy_part, 8},
    {"surface_save", F_surface_save, 2},
    {"surface_save_part", F_surface_save_part, 6},
    {"screen_save", F_screen_save, 1},
    {"screen_save_part", F_screen_save_part, 5},
};
}  // namespace

// Makes the table, which is local to this file, available to the code that registers the graphics
// builtins.
CBuiltinGroup GraphicsBuiltins_Surfaces() { return Function_MakeGroup(kSurfaceOps); }
