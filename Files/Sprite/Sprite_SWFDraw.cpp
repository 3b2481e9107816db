// Drawing one frame of a vector sprite: its display objects in order under
// a stack of clipping masks kept in the stencil buffer, each shape's meshes
// as triangle lists (solid fills untextured, gradient and bitmap fills
// textured), with anti-aliasing fringes fading to the outer colour while
// vector anti-aliasing is on. The render and sampler states it changes are
// restored at the end.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_ShapeBatch.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_SWF.h"

namespace {

constexpr uint32_t kCompareAlways = 8, kCompareEqual = 3;
// Masks are counted in the stencil: drawing a mask adds one to the pixels it covers and drawing it
// again takes one away. A pixel lies inside every active mask when its count equals their number.
constexpr uint32_t kKeep = 1, kIncrementWrap = 7, kDecrementWrap = 8;
// Sampler address words: 0 repeats, 1 clamps.
constexpr uint32_t kAddressWrap = 0, kAddressClamp = 1;

// The four position buffers every vector drawing shares (main thread only).
struct CPositionBuffers {
  // Two floats a vertex, overwritten by the next mesh, so a mesh must be emitted before another is
  // transformed.
  std::vector<float> fill, fillFringe, line, lineFringe;
};
CPositionBuffers& Buffers() {
  static CPositionBuffers b;
  // The four are sized together, so testing one is enough; later calls allocate nothing.
  if (b.fill.empty())
    for (std::vector<float>* v : {&b.fill, &b.fillFringe, &b.line, &b.lineFringe}) v->resize(2 * SWF_MAX_VERTS);
  return b;
}

// Points are row vectors here, so the translation sits in elements 12 and 13, where Through reads
// it.
void Translation(float m[16], float x, float y) {
  Matrix_Identity(m);
  m[12] = x, m[13] = y;
}

void Scaling(float m[16], float x, float y) {
  Matrix_Identity(m);
  m[0] = x, m[5] = y;
}

struct CPoint {
  float x, y;
};

CPoint Through(const float m[16], float x, float y) {
  return {x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13]};
}
// Leaves the translation out because it turns offsets, which are added to points that have already
// been moved.
CPoint Turned(const float m[16], float x, float y) { return {x * m[0] + y * m[4], x * m[1] + y * m[5]}; }

// How a fill's vertices get their texture coordinates from shape space.
struct CTexturing {
  TextureD3D* texture = nullptr;                 // null: untextured vertices
  float toTexture[16] = {};                      // shape space to 0 .. 1 of the image
  // Applied after toTexture as u0 + u * uScale. Gradients arrive as 0 to 1 and are scaled by the
  // image's extent on the texture; bitmap fills arrive in image pixels and are scaled by the size
  // of one such pixel.
  float u0 = 0, v0 = 0, uScale = 1, vScale = 1;  // the image's place on its texture
};

// Borrows everything: the transformed arrays are the shared buffers and the rest belongs to the
// mesh, so a part is valid until the next mesh is transformed. The arrays are parallel, and one
// index picks the same vertex in each.
struct CMeshPart {
  const float* positions;   // transformed, 2 floats a vertex
  const float* fringe;      // transformed fringe vertices, or null
  const float* shapeSpace;  // untransformed vertices
  const float* offsets;     // fringe offsets (shape space), scaled by fringeScale
  const std::vector<uint16_t>* triangles;
  const std::vector<uint16_t>* fringeEdges;  // null without fringes
};

struct CObjectContext {
  const CSWFObject* object;
  float shape[16];
  // The inner colour of a part is made from colour, the outer one of its fringe from drawColour.
  uint32_t colour, drawColour;
  bool fringes;
  float fringeScale;
  float z;
};

// Writes one vertex and moves the pointer on by the size of that vertex type. The type depends on
// whether there is a texture, so the same texturing must be passed to Alloc and to Put.
void Put(const CTexturing& t, float z, CPoint world, CPoint local, uint32_t word, void** out) {
  if (!t.texture) {
    auto* v = static_cast<GRPlainVertex*>(*out);
    *v = {world.x, world.y, z, word};
    *out = v + 1;
    return;
  }
  const CPoint uv = Through(t.toTexture, local.x, local.y);
  auto* v = static_cast<GRTexturedVertex*>(*out);
  *v = {t.u0 + uv.x * t.uScale, t.v0 + uv.y * t.vScale, word, world.x, world.y, z};
  *out = v + 1;
}

void* Alloc(const CTexturing& t, int32_t count) {
  if (!t.texture) return Shape_AllocPlain(PR_TRIANGLELIST, count);
  return GR_Batch_Alloc(PR_TRIANGLELIST, t.texture, 24, count);
}

// Fringe quads (two triangles an edge, inner colour on the fill side,
// outer on the fringe side), then the triangles, in batch-sized runs.
void EmitPart(const CObjectContext& c, const CMeshPart& p, const CTexturing& t, uint32_t inner, uint32_t outer) {
  const auto pos = [&](const float* a, uint16_t i) { return CPoint{a[2 * i], a[2 * i + 1]}; };
  // The shape-space point is moved by the same offset as the drawn one, so a texture or gradient
  // runs on across the fringe instead of smearing its edge.
  const auto fringeLocal = [&](uint16_t i) {
    return CPoint{p.shapeSpace[2 * i] + p.offsets[2 * i] * c.fringeScale,
                  p.shapeSpace[2 * i + 1] + p.offsets[2 * i + 1] * c.fringeScale};
  };
  if (p.fringe && p.fringeEdges) {
    // Runs are made of whole edges: a limit of 1000 vertices gives 166 edges, or 996 vertices, a
    // request.
    const size_t edges = p.fringeEdges->size() / 2, most = static_cast<size_t>(GR_Batch_MaxVerts() / 6);
    for (size_t e = 0; e < edges;) {
      const size_t run = std::min(most, edges - e);
      void* out = Alloc(t, static_cast<int32_t>(run * 6));
      // Without room the rest of the part is dropped, the fill triangles included.
      if (!out) return;
      for (size_t k = 0; k < run; ++k, ++e) {
        const uint16_t a = (*p.fringeEdges)[2 * e], b = (*p.fringeEdges)[2 * e + 1];
        // The quad is split into (a, b, a outside) and (b, b outside, a outside); both share the
        // diagonal from b to a outside.
        Put(t, c.z, pos(p.positions, a), pos(p.shapeSpace, a), inner, &out);
        Put(t, c.z, pos(p.positions, b), pos(p.shapeSpace, b), inner, &out);
        Put(t, c.z, pos(p.fringe, a), fringeLocal(a), outer, &out);
        Put(t, c.z, pos(p.positions, b), pos(p.shapeSpace, b), inner, &out);
        Put(t, c.z, pos(p.fringe, b), fringeLocal(b), outer, &out);
        Put(t, c.z, pos(p.fringe, a), fringeLocal(a), outer, &out);
      }
    }
  }
  // Again in whole triangles: a limit of 1000 gives runs of 333. Since i counts triangles, the
  // index below starts at i * 3.
  const size_t triangles = p.triangles->size() / 3, most = static_cast<size_t>(GR_Batch_MaxVerts() / 3);
  for (size_t i = 0; i < triangles;) {
    const size_t run = std::min(most, triangles - i);
    void* out = Alloc(t, static_cast<int32_t>(run * 3));
    if (!out) return;
    for (size_t k = 0; k < run * 3; ++k) {
      const uint16_t v = (*p.triangles)[i * 3 + k];
      Put(t, c.z, pos(p.positions, v), pos(p.shapeSpace, v), inner, &out);
    }
    i += run;
  }
}

// Positions through the shape transform into a shared buffer; false (and
// the message) when there are more than it holds.
bool Transform(const float m[16], const std::vector<float>& from, uint32_t count, std::vector<float>* to,
               const char* tooMany) {
  if (count > static_cast<uint32_t>(SWF_MAX_VERTS)) {
    if (tooMany) g_DebugConsole->Output("%s", tooMany);
    return false;
  }
  // Results keep the index of their source, so the mesh's triangle indices fit both the
  // transformed and the untransformed vertices.
  for (size_t i = 0; i + 1 < from.size(); i += 2) {
    const CPoint p = Through(m, from[i], from[i + 1]);
    (*to)[i] = p.x, (*to)[i + 1] = p.y;
  }
  return true;
}

// Transformed positions moved out by their offsets through the 2 x 2 part.
void FringePositions(const CObjectContext& c, const std::vector<float>& positions, size_t count,
                     const std::vector<float>& offsets, std::vector<float>* to) {
  // Stops at the shorter of the two lists, so missing offsets are not read past their end.
  const size_t n = std::min(2 * count, offsets.size());
  for (size_t i = 0; i + 1 < n; i += 2) {
    // The scale is applied in shape space, before the shape's own turn and stretch, matching the
    // way FringeScale measures it.
    const CPoint d = Turned(c.shape, offsets[i] * c.fringeScale, offsets[i + 1] * c.fringeScale);
    (*to)[i] = positions[i] + d.x, (*to)[i + 1] = positions[i + 1] + d.y;
  }
}

TextureD3D* PageTexture(const TPageEntry* e, float* texelW, float* texelH) {
  if (!e) return nullptr;
  const TextureEntry* entry = GR_Texture_GetEntry(e->texturePage);
  TextureD3D* t = GR_Texture_Get(e->texturePage);
  // Both the entry and its texture are needed; on a null return the texel sizes are left as the
  // caller set them.
  if (!t || !entry) return nullptr;
  *texelW = entry->texelWidth, *texelH = entry->texelHeight;
  return t;
}

void SetAddress(uint32_t mode) {
  // DrawSWF saves both sampler words before drawing and puts them back at the end, so nothing is
  // restored here.
  GR_State_SetSamplerState(0, GR_SS_ADDRESSU, mode);
  GR_State_SetSamplerState(0, GR_SS_ADDRESSV, mode);
}

// The texturing of a fill; false when the subshape's drawing ends here.
bool FillTexturing(const CSprite& sprite, const CSWFData& d, const CSWFFill& f, const float gradient[16], CTexturing* t,
                   bool* skip) {
  *skip = false;
  float tw = 0, th = 0;
  if (f.type == SWF_FILL_GRADIENT) {
    // Beyond its ends a gradient continues with its last colour.
    SetAddress(kAddressClamp);
    Matrix_Multiply(t->toTexture, f.matrix, gradient);
    if (f.pageEntry >= 0) {
      const TPageEntry* e = sprite.GetTPE(f.pageEntry);
      t->texture = PageTexture(e, &tw, &th);
      if (!t->texture) return false;
      t->u0 = e->sourceX * tw, t->v0 = e->sourceY * th;
      // Example: an image 32 wide at pixel 64 of a 256 wide page has u0 = 0.25 and uScale = 0.125,
      // so the middle of the gradient reads 0.3125.
      t->uScale = e->sourceWidth * tw, t->vScale = e->sourceHeight * th;
      return true;
    }
    // A gradient with its own texture starts at 0, so u0 and v0 keep their defaults. If there is
    // no texture only this fill is skipped, while a missing page above ends the subshape.
    t->texture = GR_Texture_Get(f.gradientTexture);
    t->uScale = GR_Texture_GetUVWidth(f.gradientTexture), t->vScale = GR_Texture_GetUVHeight(f.gradientTexture);
    *skip = !t->texture;
    return true;
  }
  // A bitmap fill: the fill matrix takes shape space to the image's pixels.
  if (f.bitmapItem < 0 || static_cast<size_t>(f.bitmapItem) >= d.items.size()) {
    *skip = true;
    return true;
  }
  const CSWFItem& bitmap = d.items[static_cast<size_t>(f.bitmapItem)];
  // Kinds 0 and 2 repeat the bitmap outside its bounds; the others hold its edge pixels.
  SetAddress(f.bitmapKind == 0 || f.bitmapKind == 2 ? kAddressWrap : kAddressClamp);
  std::copy(f.matrix, f.matrix + 16, t->toTexture);
  if (bitmap.pageEntry >= 0) {
    const TPageEntry* e = sprite.GetTPE(bitmap.pageEntry);
    t->texture = PageTexture(e, &tw, &th);
    if (!t->texture) return false;
    // The page may store the bitmap at another size than the one the fill matrix counts in. With a
    // full width of 200 stored as 100, sx is 0.5, so pixel 200 lands 100 page pixels from the
    // image's start. A full size of 0 counts as unscaled.
    const float sx = e->fullWidth > 0 ? static_cast<float>(e->sourceWidth) / e->fullWidth : 1.0f;
    const float sy = e->fullHeight > 0 ? static_cast<float>(e->sourceHeight) / e->fullHeight : 1.0f;
    t->u0 = e->sourceX * tw, t->v0 = e->sourceY * th, t->uScale = sx * tw, t->vScale = sy * th;
    return true;
  }
  t->texture = GR_Texture_Get(bitmap.texture);
  if (!t->texture || bitmap.width <= 0 || bitmap.height <= 0) {
    *skip = true;
    return true;
  }
  // Dividing by the bitmap's size turns pixels into coordinates: a pixel position equal to the
  // width reaches the full UV width.
  t->uScale = GR_Texture_GetUVWidth(bitmap.texture) / static_cast<float>(bitmap.width);
  t->vScale = GR_Texture_GetUVHeight(bitmap.texture) / static_cast<float>(bitmap.height);
  return true;
}

// The meshes of one shape item.
void SWF_DrawShape(const CSprite& sprite, const CSWFData& d, const CSWFItem& item, const CObjectContext& c,
                   const float gradient[16], const CTexturing& solid) {
  CPositionBuffers& b = Buffers();
  const CSWFObject& o = *c.object;
  for (const CSWFSubshape& s : item.subshapes) {
    for (const CSWFMesh& m : s.meshes) {
      if (m.fillStyle >= 0 && !m.fillTriangles.empty()) {
        bool drawable =
            Transform(c.shape, m.fillVertices, m.fillVertexCount, &b.fill, "SWF subshape has too many verts!!\n");
        const bool fringes = drawable && c.fringes && !m.fillFringeEdges.empty();
        // Too many fringe vertices drop the whole fill, not just its fringe; the mesh's lines are
        // still tried below.
        if (fringes && m.fillFringeVertexCount > static_cast<uint32_t>(SWF_MAX_VERTS)) {
          g_DebugConsole->Output("SWF subshape has too many aa verts!!\n");
          drawable = false;
        }
        if (drawable && static_cast<size_t>(m.fillStyle) < s.fills.size()) {
          // Reads the positions that Transform has just written to the shared buffer, so it has to
          // come after it.
          if (fringes) FringePositions(c, b.fill, m.fillVertices.size() / 2, m.fillFringeOffsets, &b.fillFringe);
          const CSWFFill& f = s.fills[static_cast<size_t>(m.fillStyle)];
          const CMeshPart part{b.fill.data(),         fringes ? b.fillFringe.data() : nullptr,
                               m.fillVertices.data(), m.fillFringeOffsets.data(),
                               &m.fillTriangles,      fringes ? &m.fillFringeEdges : nullptr};
          // Textured fills start from white, so that the texture supplies the colour and the
          // vertex colour carries only the object's and the caller's tint.
          const uint32_t base = f.type == SWF_FILL_SOLID ? f.colour : 0xFFFFFFFFu;
          const uint32_t inner = SWF_ObjectColour(base, c.colour, o.multiply, o.add);
          const uint32_t outer = SWF_ObjectColour(base, c.drawColour, o.multiply, o.fringeAdd);
          if (f.type == SWF_FILL_SOLID) {
            EmitPart(c, part, solid, inner, outer);
          } else if (f.type == SWF_FILL_GRADIENT || f.type == SWF_FILL_BITMAP) {
            CTexturing t;
            bool skip = false;
            // This leaves the loop over the meshes: the lines of this mesh and the remaining
            // meshes of the subshape are not drawn, and the next subshape goes on. A skipped fill,
            // in contrast, still has its lines drawn.
            if (!FillTexturing(sprite, d, f, gradient, &t, &skip)) break;
            if (!skip) EmitPart(c, part, t, inner, outer);
          }
        }
      }
      // Drawn after the fill of the same mesh, so lines lie over it. They take the solid
      // texturing, whatever the fill used.
      if (m.lineStyle >= 0 && static_cast<size_t>(m.lineStyle) < s.lineColours.size() && !m.lineTriangles.empty()) {
        Transform(c.shape, m.lineVertices, 0, &b.line, nullptr);
        const bool fringes = c.fringes && !m.lineFringeEdges.empty();
        if (fringes) FringePositions(c, b.line, m.lineVertices.size() / 2, m.lineFringeOffsets, &b.lineFringe);
        const uint32_t colour = s.lineColours[static_cast<size_t>(m.lineStyle)];
        const CMeshPart part{b.line.data(),         fringes ? b.lineFringe.data() : nullptr,
                             m.lineVertices.data(), m.lineFringeOffsets.data(),
                             &m.lineTriangles,      fringes ? &m.lineFringeEdges : nullptr};
        EmitPart(c, part, solid, SWF_ObjectColour(colour, c.colour, o.multiply, o.add),
                 SWF_ObjectColour(colour, c.drawColour, o.multiply, o.fringeAdd));
      }
    }
  }
}

// Half the longer of the shape's projected x and y units, in pixels of the
// current target, gives the fringe's width.
float FringeScale(const float shape[16], float z) {
  float wvp[16], m[16];
  GR_Matrix_Get(GR_MATRIX_WORLD_VIEW_PROJECTION, wvp);
  // Takes shape space all the way to clip space, so the view's zoom and the target's size both
  // count in the fringe's width.
  Matrix_Multiply(m, shape, wvp);
  TextureD3D* target = GR_Target_Get(GR_Target_GetLevel(), 0);
  if (!target) target = TextureD3D_GetFrameTarget();
  const float w = target ? static_cast<float>(target->width) : 1.0f,
              h = target ? static_cast<float>(target->height) : 1.0f;
  // Half the target's size per clip unit gives pixels. The shift to the target's centre is left
  // out because only differences between projected points are used.
  const auto project = [&](float x, float y, float* px, float* py) {
    const float cx = x * m[0] + y * m[4] + z * m[8] + m[12], cy = x * m[1] + y * m[5] + z * m[9] + m[13];
    float cw = x * m[3] + y * m[7] + z * m[11] + m[15];
    if (cw == 0) cw = 1;
    *px = cx / cw * 0.5f * w, *py = cy / cw * 0.5f * h;
  };
  float x0, y0, x1, y1, x2, y2;
  project(0, 0, &x0, &y0);
  project(1, 0, &x1, &y1);
  project(0, 1, &x2, &y2);
  // Example: a shape unit covering 0.05 pixels gives q = 0.025 and a scale of 40 at level 1, so an
  // offset of length 1 becomes 2 pixels at any zoom.
  const float q = 0.5f * std::max(std::hypot(x1 - x0, y1 - y0), std::hypot(x2 - x0, y2 - y0));
  // A shape squeezed to nothing has q = 0 and gets the plain level instead of a division by zero.
  return (q > 0 ? 1.0f / q : 1.0f) * Draw_GetSWFAntialiasLevel();
}

}  // namespace

// Serves visible objects and masks alike. A mask passes through here twice, once to add its count
// and once to remove it, and must cover the same pixels both times; both calls therefore pass no
// anti-aliasing.
void CSprite::DrawSWFObject(const CSWFObject& object, const float frame[16], const float gradient[16], uint32_t colour,
                            uint32_t drawColour, bool antialias) const {
  if (!m_swf || !object.present || object.item >= m_swf->items.size()) return;
  const CSWFItem& item = m_swf->items[object.item];
  if (item.type != SWF_ITEM_SHAPE) return;
  CObjectContext c{&object, {}, colour, drawColour, antialias, 1.0f, Draw_GetDepth()};
  Matrix_Multiply(c.shape, object.matrix, frame);
  if (antialias) c.fringeScale = FringeScale(c.shape, c.z);
  // Under a user shader solid fills carry the sprite's first page, so the
  // shader can sample it.
  CTexturing solid;
  float tw = 0, th = 0;
  if (Shader_GetCurrent() && HasTPE()) {
    const TPageEntry* e = GetTPE(0);
    solid.texture = PageTexture(e, &tw, &th);
    // A zero scale makes every vertex sample the one point at the entry's corner. If the page has
    // no texture the fill stays untextured.
    if (solid.texture) solid.u0 = e->sourceX * tw, solid.v0 = e->sourceY * th, solid.uScale = solid.vScale = 0;
  }
  SWF_DrawShape(*this, *m_swf, item, c, gradient, solid);
}

void CSprite::DrawSWF(int32_t frame, float xOrigin, float yOrigin, float x, float y, float xscale, float yscale,
                      float angle, uint32_t colour, float alpha) const {
  if (!m_swf || m_swf->frames.empty()) return;
  const uint32_t renderStates[6] = {GR_RS_STENCILREF,  GR_RS_STENCILENABLE,    GR_RS_STENCILFUNC,
                                    GR_RS_STENCILPASS, GR_RS_COLORWRITEENABLE, GR_RS_ZWRITEENABLE};
  uint32_t saved[6], savedU = GR_State_GetSamplerState(0, GR_SS_ADDRESSU),
                     savedV = GR_State_GetSamplerState(0, GR_SS_ADDRESSV);
  // Read before the first change. The order matches renderStates, which is why 4 and 5 below are
  // the colour and depth writes.
  for (int i = 0; i < 6; ++i) saved[i] = GR_State_GetRenderState(renderStates[i]);
  const uint32_t colourWrite = saved[4], depthWrite = saved[5];

  const int64_t n = static_cast<int64_t>(m_swf->frames.size());
  // Wraps in both directions: with 10 frames, 23 gives 3 and -1 gives 9. The second remainder is
  // needed because % keeps the sign of a negative frame.
  const CSWFFrame& f = m_swf->frames[static_cast<size_t>(((frame % n) + n) % n)];
  // The fringe tint is the plain colour with its top byte cleared, so the alpha argument goes into
  // the inner colour alone.
  const uint32_t tint = GR_ColourWithAlpha(colour, alpha), drawTint = colour & 0xFFFFFFu;
  float frameMatrix[16], step[16], product[16];
  // Twenty shape units make one pixel. The origin is converted to shape units because it is
  // subtracted before scaling: 10 becomes 200 units, which the step below turns back into 10
  // pixels at scale 1.
  Translation(frameMatrix, -xOrigin / 0.05f, -yOrigin / 0.05f);
  Scaling(step, xscale * 0.05f, yscale * 0.05f);
  Matrix_Multiply(product, frameMatrix, step);
  // After the scaling, so that the sprite stretches along its own axes, and before the move, so
  // that it turns about its origin.
  Matrix_BuildRotationZ(step, angle);
  Matrix_Multiply(frameMatrix, product, step);
  Translation(step, x, y);
  Matrix_Multiply(product, frameMatrix, step);
  float gradient[16];
  // With the shift of 0.5 below this maps -16384 to 0, 0 to 0.5 and 16384 to 1, the range of a
  // gradient's texture.
  Scaling(gradient, 1.0f / 32768.0f, 1.0f / 32768.0f);
  gradient[12] = gradient[13] = 0.5f;

  // Turning writes on means the caller's values, so a channel the caller had masked off stays off.
  const auto writes = [&](bool on) {
    GR_State_SetRenderState(GR_RS_COLORWRITEENABLE, on ? colourWrite : 0);
    GR_State_SetRenderState(GR_RS_ZWRITEENABLE, on ? depthWrite : 0);
  };
  // Draws the mask again with decrement to undo its count. It leaves writes off and the stencil
  // counting, so test must follow before a visible object is drawn.
  const auto unmask = [&](const CSWFObject* mask) {
    GR_State_SetRenderState(GR_RS_STENCILFUNC, kCompareAlways);
    GR_State_SetRenderState(GR_RS_STENCILPASS, kDecrementWrap);
    writes(false);
    DrawSWFObject(*mask, product, gradient, tint, drawTint, false);
  };
  // Equality with the number of active masks shows their intersection: with two masks, pixels
  // covered by one hold 1 and fail. The count relies on the stencil holding 0 under the sprite
  // when the frame starts.
  const auto test = [&](size_t depth) {
    GR_State_SetRenderState(GR_RS_STENCILREF, static_cast<uint32_t>(depth));
    GR_State_SetRenderState(GR_RS_STENCILFUNC, kCompareEqual);
    GR_State_SetRenderState(GR_RS_STENCILPASS, kKeep);
    writes(true);
  };
  std::vector<const CSWFObject*> masks;
  for (const CSWFObject& o : f.objects) {
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (size_t i = masks.size(); i-- > 0;) {
      // A mask covers objects up to and including its clip depth: one with clip depth 5 still
      // clips depth 5 and is removed before depth 6. Objects therefore have to come in rising
      // depth.
      if (masks[i]->clipDepth >= o.depth) continue;
      unmask(masks[i]);
      masks.erase(masks.begin() + static_cast<ptrdiff_t>(i));
      test(masks.size());
    }
    const bool isMask = o.clipDepth > 0;
    if (isMask) {
      // Added before it is drawn, so that the stencil stays enabled below and the test afterwards
      // counts this mask too.
      masks.push_back(&o);
      GR_State_SetRenderState(GR_RS_STENCILENABLE, 1);
      // Counts wherever the mask has triangles, even outside the masks around it; the equality
      // test sorts out the overlap later.
      GR_State_SetRenderState(GR_RS_STENCILFUNC, kCompareAlways);
      GR_State_SetRenderState(GR_RS_STENCILPASS, kIncrementWrap);
      writes(false);
    }
    if (masks.empty()) GR_State_SetRenderState(GR_RS_STENCILENABLE, 0);
    DrawSWFObject(o, product, gradient, tint, drawTint, !isMask && Draw_GetSWFAntialias());
    // From here on the following objects are visible again and clipped by the new mask as well.
    if (isMask) test(masks.size());
  }
  // Masks that reach the end of the frame are taken out too, so the stencil is back at its
  // starting values for the next drawing. This has to precede the restoring of the states, as it
  // needs the stencil enabled.
  for (const CSWFObject* mask : masks) unmask(mask);

  for (int i = 0; i < 6; ++i) GR_State_SetRenderState(renderStates[i], saved[i]);
  GR_State_SetSamplerState(0, GR_SS_ADDRESSU, savedU);
  GR_State_SetSamplerState(0, GR_SS_ADDRESSV, savedV);
}
