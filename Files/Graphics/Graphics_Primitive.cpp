// The user primitive: vertices that scripts add one by one, submitted as
// one batch request at the end.
#include "Files/Code/RuntimeError.h"
#include "Files/Graphics/Graphics_Colour.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_ShapeBatch.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureHandle.h"

namespace {
// One record serves all primitives: begin resets it, the vertex calls fill it and end copies it
// into the batch.
struct UserPrimitive {
  GRTexturedVertex vertices[GR_PRIMITIVE_MAX_VERTICES];
  int32_t count = 0;
  int32_t type = 0;
  int32_t texture = -1;
  const TPageEntry* entry = nullptr;
  float pageWidth = 0.0f, pageHeight = 0.0f;
};
UserPrimitive s_primitive;

void Add(float x, float y, float u, float v, uint32_t word) {
  UserPrimitive& p = s_primitive;
  // Tested before the write, so a full store drops the vertex and the array is not overrun.
  if (p.count >= GR_PRIMITIVE_MAX_VERTICES) return;
  p.vertices[p.count++] = {u, v, word, x, y, Draw_GetDepth()};
}

// Texture coordinates across the entry's image become coordinates on its
// page.
void AddTextured(float x, float y, float u, float v, uint32_t word) {
  const TPageEntry* e = s_primitive.entry;
  if (e) {
    // Scales to the image's size, moves to its place on the page and divides by the page size. An
    // image 32 wide at x 64 on a page 256 wide turns u 0.5 into (16 + 64) / 256 = 0.3125.
    u = (e->targetWidth * u + e->sourceX) / s_primitive.pageWidth;
    v = (e->targetHeight * v + e->sourceY) / s_primitive.pageHeight;
  }
  Add(x, y, u, v, word);
}

uint32_t VertexWord(uint32_t colour, float alpha) { return Colour_WithAlpha(colour, Alpha_ToByte(alpha)); }

// Strips and fans with too few vertices give zero or less, an empty line strip -1, which is why
// the end call tests for <= 0.
int32_t PrimitivesOf(int32_t type, int32_t count) {
  switch (type) {
    case PR_POINTLIST: return count;
    case PR_LINELIST: return count / 2;
    case PR_LINESTRIP: return count - 1;
    case PR_TRIANGLELIST: return count / 3;
    default: return count - 2;
  }
}
}  // namespace

void GR_Draw_PrimitiveBegin(int32_t type, int64_t textureHandle) {
  UserPrimitive& p = s_primitive;
  // The state is cleared before the handle is resolved, so an illegal handle leaves no texture or
  // entry from the previous primitive.
  p.count = 0;
  p.type = type;
  p.entry = nullptr;
  p.texture = -1;
  const TextureHandleTarget target = TextureHandle_Resolve(textureHandle);
  switch (target.kind) {
    case TEXTURE_HANDLE_NONE: break;
    case TEXTURE_HANDLE_TEXTURE: p.texture = target.textureId; break;
    case TEXTURE_HANDLE_ENTRY: {
      const TextureEntry* page = GR_Texture_GetEntry(target.textureId);
      p.entry = target.entry;
      p.texture = target.textureId;
      p.pageWidth = page->width;
      p.pageHeight = page->height;
      break;
    }
    default: RuntimeError_Show("Illegal texture supplied."); break;
  }
}

void GR_Draw_Vertex(float x, float y) { Add(x, y, 0.0f, 0.0f, Draw_GetColour()); }

void GR_Draw_VertexColour(float x, float y, uint32_t colour, float alpha) {
  Add(x, y, 0.0f, 0.0f, VertexWord(colour, alpha));
}

void GR_Draw_VertexTexture(float x, float y, float u, float v) { AddTextured(x, y, u, v, Draw_GetColour()); }

void GR_Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha) {
  AddTextured(x, y, u, v, VertexWord(colour, alpha));
}

void GR_Draw_PrimitiveEnd() {
  const UserPrimitive& p = s_primitive;
  // The type is checked only here; begin stores any value, and a bad one makes the end draw
  // nothing.
  if (p.type < PR_POINTLIST || p.type > PR_TRIANGLEFAN) return;
  if (PrimitivesOf(p.type, p.count) <= 0) return;
  TextureD3D* texture = GR_Texture_Get(p.texture);
  // 24 is the byte size of a GRTexturedVertex and must match the type written below.
  auto* out = static_cast<GRTexturedVertex*>(GR_Batch_Alloc(p.type, texture, 24, p.count));
  for (int32_t i = 0; i < p.count; ++i) out[i] = p.vertices[i];
}

int32_t GR_Draw_PrimitiveCount() { return s_primitive.count; }
