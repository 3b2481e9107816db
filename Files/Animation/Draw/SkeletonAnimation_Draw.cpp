// Drawing posed skeletons: every visible slot's region or mesh as textured
// triangles in the vertex batch, with per-slot blend modes, the tint-black
// uniform and clipping by a clipping attachment's polygon; the bounding
// polygons as lines; the drawing entry points and the slot search.
#include <algorithm>
#include <cmath>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Object/CInstance.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Sprite/Sprite_Draw.h"
#include "Files/Support/Support_Various.h"

// Turns posed skeletons into batched triangles. The drawing entry points choose a skeleton, either
// the instance's own or a temporary one built for this sprite, set its animation and skin where
// asked, pose it with UpdatePose and hand it to RenderSkeleton. That walks the draw order once, so
// blend states, the dark tint and the active clip are running state that carries from slot to
// slot. Posing with an instance can run scripts, so CBusy holds the skeleton meanwhile and Freed
// is asked before the pose is used. FindSlot follows the same path but tests a point in place of
// drawing.
bool g_SkeletonBlendModes = false;

namespace {
constexpr uint32_t kSrcBlend = 6, kDestBlend = 7, kSrcBlendAlpha = 34, kDestBlendAlpha = 35;
constexpr uint32_t kOne = 2, kInvSrcColour = 4, kSrcAlpha = 5, kInvSrcAlpha = 6, kDestColour = 9;

// The shared world-vertex scratch buffer (two floats a vertex).
std::vector<float> s_world;

// The buffer grows and never shrinks, in powers of two: 100 vertices get room for 128, which is
// 256 floats. The pointer holds only until the next call, which may reallocate or overwrite it, so
// a caller must copy its results out before asking again.
float* WorldBuffer(int32_t vertices) {
  if (s_world.size() < static_cast<size_t>(vertices) * 2)
    s_world.resize(static_cast<size_t>(Support_NextPowerOfTwo(static_cast<uint32_t>(std::max(vertices, 4)))) * 2);
  return s_world.data();
}

// The tint-black uniform of the current shader and what it was last set to.
struct CTintBlack {
  // The handle belongs to this shader and is looked up again when another becomes current. It
  // stays -1 with no shader or when the shader lacks the uniform.
  const Shader* shader = nullptr;
  int32_t handle = -1;
  float last[4] = {-1, -1, -1, -1};
} s_tint;

// The dark colour is scaled by the draw colour, so tinting the whole sprite tints its dark part
// too: a dark red of 0.5 under a red byte of 128 gives about 0.25. Alpha is passed on unscaled.
void SetTintBlack(const CSkColour& dark, uint32_t colour, float alpha) {
  const Shader* shader = Shader_GetCurrent();
  bool changed = false;
  if (shader != s_tint.shader) {
    s_tint.shader = shader;
    s_tint.handle = shader ? Shader_GetUniform(shader, "cv_SpineTintBlackColour") : -1;
    // The remembered values were sent to the previous shader, so a new one must get its upload
    // even when the numbers are equal.
    changed = true;
  }
  if (s_tint.handle < 0) return;
  const float v[4] = {dark.r * (colour & 0xFF) / 255.0f, dark.g * ((colour >> 8) & 0xFF) / 255.0f,
                      dark.b * ((colour >> 16) & 0xFF) / 255.0f, alpha};
  if (!changed && std::equal(v, v + 4, s_tint.last)) return;
  // Triangles already in the batch were built for the old tint and must go out before the uniform
  // changes. The equality test above keeps slots of the same tint in one batch.
  GR_Batch_Flush();
  Shader_SetUniformFArray(s_tint.handle, 4, v);
  std::copy(v, v + 4, s_tint.last);
}

// With premultiplied textures the colour already carries its alpha, so the source factor is one
// and not the source alpha. Multiply and screen use the same factors either way. Screen gives
// source + dest * (1 - source): 0.5 over 0.5 becomes 0.75.
void BlendFor(ESkBlend blend, bool premultiplied, uint32_t* source, uint32_t* dest) {
  switch (blend) {
    case ESkBlend::Additive: *source = premultiplied ? kOne : kSrcAlpha, *dest = kOne; return;
    case ESkBlend::Multiply: *source = kDestColour, *dest = kInvSrcAlpha; return;
    case ESkBlend::Screen: *source = kOne, *dest = kInvSrcColour; return;
    default: *source = premultiplied ? kOne : kSrcAlpha, *dest = kInvSrcAlpha; return;
  }
}

// Clamps before the cast, because converting a negative float to an unsigned integer is undefined
// and a value above 1 would spill into the next channel of the packed colour. The fraction is
// dropped: 0.5 becomes 127.
uint32_t Byte(float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); }

// The clip polygon as convex pieces, each turned so that its inside lies to
// the left of every edge (Cross >= 0): the polygon itself when it is convex,
// else the triangles of its ear-clipping, so that a concave outline clips by
// itself and not by its hull.
struct CClip {
  const CSkAttachment* attachment = nullptr;
  // A slot index, not a position in the draw order. -1 matches no slot, so such a clip would last
  // to the end of the skeleton.
  int32_t endSlot = -1;
  std::vector<std::vector<float>> pieces;
};

// Twice the signed area of the triangle a, b, p. For a (0,0), b (10,0) and p (5,3) it is 30; with
// p at (5,-1) it is -10, and on the line it is 0. The size grows with the distance from the edge,
// which ClipTriangle uses to find crossing points.
float Cross(float ax, float ay, float bx, float by, float px, float py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

struct CPoint {
  float x, y;
};

float Turn(const CPoint& a, const CPoint& b, const CPoint& c) { return Cross(a.x, a.y, b.x, b.y, c.x, c.y); }

// The outline without repeated points, turned to the left.
std::vector<CPoint> Outline(const std::vector<float>& flat) {
  std::vector<CPoint> p;
  for (size_t i = 0; i + 1 < flat.size(); i += 2) {
    const CPoint q{flat[i], flat[i + 1]};
    // Only neighbouring points are compared, here and across the closing edge below. A repeated
    // point would make an edge of no length, for which Cross is 0 everywhere.
    if (p.empty() || q.x != p.back().x || q.y != p.back().y) p.push_back(q);
  }
  while (p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y) p.pop_back();
  // The shoelace sum, twice the signed area. The points (0,0), (0,10), (10,0) give -100, so they
  // are reversed; the later tests all rely on the left-turning order.
  double area = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const CPoint& a = p[i];
    const CPoint& b = p[(i + 1) % p.size()];
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  if (area < 0) std::reverse(p.begin(), p.end());
  return p;
}

// Needs a, b, c in left-turning order. A point on an edge counts as inside, so a corner that
// merely touches a candidate ear also blocks it.
bool InsideOrOn(const CPoint& a, const CPoint& b, const CPoint& c, const CPoint& q) {
  return Turn(a, b, q) >= 0 && Turn(b, c, q) >= 0 && Turn(c, a, q) >= 0;
}

std::vector<float> Flat(std::initializer_list<CPoint> points) {
  std::vector<float> out;
  for (const CPoint& q : points) out.insert(out.end(), {q.x, q.y});
  return out;
}

// Ear clipping: a corner that turns left with no other corner in its
// triangle is cut off, until three corners are left.
std::vector<std::vector<float>> Triangulate(std::vector<CPoint> p) {
  // Each pass removes one corner, so the loop ends, and n corners give at most n - 2 triangles.
  // The outline must already be turned to the left, as Outline leaves it.
  std::vector<std::vector<float>> out;
  while (p.size() > 3) {
    const size_t n = p.size();
    size_t ear = n;
    for (size_t i = 0; i < n && ear == n; ++i) {
      const CPoint &a = p[(i + n - 1) % n], &b = p[i], &c = p[(i + 1) % n];
      // A corner that turns right is a notch and a straight one has no area; neither can be an
      // ear.
      if (Turn(a, b, c) <= 0) continue;
      bool empty = true;
      for (size_t k = 0; k < n && empty; ++k) {
        // The triangle's own corners are skipped by index, since InsideOrOn would count them as
        // inside and no ear would ever be found.
        if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
        empty = !InsideOrOn(a, b, c, p[k]);
      }
      if (empty) ear = i;
    }
    if (ear == n) {  // an outline that crosses itself: cut the first left turn
      for (size_t i = 0; i < n && ear == n; ++i)
        if (Turn(p[(i + n - 1) % n], p[i], p[(i + 1) % n]) > 0) ear = i;
      // No corner turns left any more, so what remains encloses no usable area; the triangles cut
      // so far are the result.
      if (ear == n) return out;
    }
    const CPoint &a = p[(ear + n - 1) % n], &b = p[ear], &c = p[(ear + 1) % n];
    // Flat copies the three points. The references point into p and are no longer good after the
    // erase.
    out.push_back(Flat({a, b, c}));
    p.erase(p.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  // The last three corners may lie on one line; they are then dropped, as a piece without area has
  // no inside to clip to.
  if (p.size() == 3 && Turn(p[0], p[1], p[2]) > 0) out.push_back(Flat({p[0], p[1], p[2]}));
  return out;
}

// An outline with fewer than three distinct points gives no pieces, and RenderSkeleton then leaves
// clipping off. Straight corners count as convex, so extra points along an edge do not force a
// triangulation.
std::vector<std::vector<float>> ConvexPieces(const std::vector<float>& flat) {
  const std::vector<CPoint> p = Outline(flat);
  if (p.size() < 3) return {};
  bool convex = true;
  for (size_t i = 0; i < p.size() && convex; ++i)
    convex = Turn(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) >= 0;
  if (!convex) return Triangulate(p);
  std::vector<float> whole;
  for (const CPoint& q : p) whole.insert(whole.end(), {q.x, q.y});
  return {whole};
}

struct CClipVertex {
  float x, y, u, v;
};

// Sutherland-Hodgman against each edge of a convex piece.
std::vector<CClipVertex> ClipTriangle(const CClipVertex* tri, const std::vector<float>& clip) {
  // The polygon left by one edge is the input of the next, starting from the triangle. The
  // triangle may wind either way, because only the clip edges carry a direction. An empty result
  // ends the loop early.
  std::vector<CClipVertex> out(tri, tri + 3), in;
  const size_t n = clip.size() / 2;
  for (size_t e = 0; e < n && !out.empty(); ++e) {
    const float ax = clip[e * 2], ay = clip[e * 2 + 1];
    const float bx = clip[(e + 1) % n * 2], by = clip[(e + 1) % n * 2 + 1];
    in.swap(out);
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
      const CClipVertex& p = in[i];
      const CClipVertex& q = in[(i + 1) % in.size()];
      const float dp = Cross(ax, ay, bx, by, p.x, p.y), dq = Cross(ax, ay, bx, by, q.x, q.y);
      if (dp >= 0) out.push_back(p);
      // The side from p to q crosses the edge, so the crossing point is added with its texture
      // coordinates interpolated alike. With dp 30 and dq -10, t is 0.75: from y 3 to y -1 the
      // point lands at y 0. The signs differ here, so dp - dq cannot be zero.
      if ((dp >= 0) != (dq >= 0)) {
        const float t = dp / (dp - dq);
        out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t});
      }
    }
  }
  return out;
}

void Emit(TextureD3D* texture, const CClipVertex* vertices, const uint16_t* indices, size_t count, uint32_t word,
          const CClip* clip) {
  const float z = Draw_GetDepth();
  // Without a clip the whole attachment goes out in one allocation, with the indices expanded to a
  // vertex each. When the batch gives no room the attachment is left undrawn.
  if (!clip) {
    if (count == 0) return;
    auto* v = static_cast<GRTexturedVertex*>(GR_Batch_Alloc(PR_TRIANGLELIST, texture, 24, static_cast<int32_t>(count)));
    if (!v) return;
    for (size_t i = 0; i < count; ++i) {
      const CClipVertex& s = vertices[indices[i]];
      v[i] = {s.u, s.v, word, s.x, s.y, z};
    }
    return;
  }
  for (size_t i = 0; i + 2 < count; i += 3) {
    const CClipVertex tri[3] = {vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]};
    // A triangle is cut against each piece separately and the results are drawn side by side. For
    // a concave clip one triangle can therefore yield several polygons.
    for (const std::vector<float>& piece : clip->pieces) {
      const std::vector<CClipVertex> poly = ClipTriangle(tri, piece);
      if (poly.size() < 3) continue;
      // The clipped polygon is convex, so it is drawn as a fan from its first point: five corners
      // make three triangles, which is nine vertices.
      const int32_t n = static_cast<int32_t>(poly.size() - 2) * 3;
      auto* v = static_cast<GRTexturedVertex*>(GR_Batch_Alloc(PR_TRIANGLELIST, texture, 24, n));
      if (!v) return;
      for (size_t k = 1; k + 1 < poly.size(); ++k)
        for (const CClipVertex* p : {&poly[0], &poly[k], &poly[k + 1]}) *v++ = {p->u, p->v, word, p->x, p->y, z};
    }
  }
}

// An attachment without a region, a page or a loaded texture gets the white texture, so it shows
// in its plain vertex colour.
TextureD3D* PageTexture(const CSkAttachment& a) {
  const int32_t id = a.region && a.region->pageRef ? a.region->pageRef->texture : -1;
  TextureD3D* t = id >= 0 ? GR_Texture_Get(id) : nullptr;
  return t ? t : TextureD3D_GetWhite();
}

// The polygon is fixed in world space when its slot comes up in the draw order, so one conversion
// serves every slot it clips.
void StartClip(const CSkSkeleton& skeleton, const CSkSlot& slot, const CSkAttachment& a, CClip* clip) {
  std::vector<float> world(static_cast<size_t>(a.worldVerticesLength));
  skeleton.VertexWorldVertices(slot, a, world.data());
  clip->pieces = ConvexPieces(world);
  clip->attachment = &a;
  clip->endSlot = a.endSlot;
}
}  // namespace

void CSkeletonSprite::RenderSkeleton(const CSkSkeleton& skeleton, uint32_t colour, float alpha) {
  const bool blends = g_SkeletonBlendModes;
  // The blend factors change for each visible slot, so the caller's are kept and put back at the
  // end. With blend modes off no state is touched and the current blending applies to all slots.
  uint32_t saved[4] = {};
  const uint32_t states[4] = {kSrcBlend, kDestBlend, kSrcBlendAlpha, kDestBlendAlpha};
  if (blends)
    for (int i = 0; i < 4; ++i) saved[i] = GR_State_GetRenderState(states[i]);
  // Red is the lowest byte: 0x0080FF is red 255, green 128, blue 0.
  const float cr = (colour & 0xFF) / 255.0f, cg = ((colour >> 8) & 0xFF) / 255.0f, cb = ((colour >> 16) & 0xFF) / 255.0f;
  CClip clip;
  bool clipping = false;
  std::vector<CClipVertex> vertices;
  for (int32_t index : skeleton.DrawOrder()) {
    const CSkSlot& slot = skeleton.Slots()[static_cast<size_t>(index)];
    const CSkAttachment* a = slot.attachment;
    if (a && a->kind == ESkAttachment::Clipping) {
      // While one clip is active, another clipping attachment is ignored; clips do not nest.
      // Clipping stays off when the polygon gave no pieces.
      if (!clipping) StartClip(skeleton, slot, *a, &clip), clipping = !clip.pieces.empty();
    } else if (a && (a->kind == ESkAttachment::Region || a->kind == ESkAttachment::Mesh)) {
      if (blends) {
        uint32_t source = 0, dest = 0;
        BlendFor(slot.data->blend, m_premultiplied != 0, &source, &dest);
        GR_State_SetRenderState(kSrcBlend, source), GR_State_SetRenderState(kDestBlend, dest);
        GR_State_SetRenderState(kSrcBlendAlpha, source), GR_State_SetRenderState(kDestBlendAlpha, dest);
      }
      // A slot without a dark colour sets black explicitly, otherwise it would keep the tint of
      // the slot before it.
      SetTintBlack(slot.data->hasDark ? slot.dark : CSkColour{0, 0, 0, 1}, colour, alpha);
      const CSkColour& k = skeleton.colour;
      // Skeleton, slot, attachment and draw colours multiply as floats and are rounded down once.
      // A slot alpha of 0.5 drawn at alpha 0.5 gives 0.25, stored as 63 in the top byte.
      const uint32_t word = Byte(k.r * slot.colour.r * a->colour.r * cr) |
                            Byte(k.g * slot.colour.g * a->colour.g * cg) << 8 |
                            Byte(k.b * slot.colour.b * a->colour.b * cb) << 16 |
                            Byte(k.a * slot.colour.a * a->colour.a * alpha) << 24;
      // Two triangles that share the diagonal from corner 0 to corner 2; SlotHit splits a region
      // the same way.
      static const uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
      const bool region = a->kind == ESkAttachment::Region;
      const int32_t count = region ? 4 : a->VertexCount();
      float* world = WorldBuffer(count);
      if (region) skeleton.RegionWorldVertices(slot, *a, world);
      else skeleton.VertexWorldVertices(slot, *a, world);
      vertices.resize(static_cast<size_t>(count));
      const float* uv = region ? a->uvs : a->meshUVs.data();
      for (int32_t i = 0; i < count; ++i) vertices[static_cast<size_t>(i)] = {world[i * 2], world[i * 2 + 1], uv[i * 2], uv[i * 2 + 1]};
      Emit(PageTexture(*a), vertices.data(), region ? kQuad : a->triangles.data(), region ? 6 : a->triangles.size(),
           word, clipping ? &clip : nullptr);
    }
    // Tested after the slot is drawn, so the end slot itself is still clipped. It stands outside
    // the branches above because the end slot may hold no attachment and must still end the clip.
    if (clipping && clip.endSlot == index) clipping = false;
  }
  if (blends)
    for (int i = 0; i < 4; ++i) GR_State_SetRenderState(states[i], saved[i]);
}

void CSkeletonSprite::DrawBoundsLine(float x1, float y1, float x2, float y2) {
  // Under a shader the line goes into the batch as textured vertices. The white texture leaves the
  // colour to the vertex, so its coordinates can be 0.
  if (!Shader_GetCurrent()) {
    GR_Draw_Line(x1, y1, x2, y2);
    return;
  }
  auto* v = static_cast<GRTexturedVertex*>(GR_Batch_Alloc(PR_LINELIST, TextureD3D_GetWhite(), 24, 2));
  if (!v) return;
  const uint32_t word = Draw_GetColour();
  v[0] = {0, 0, word, x1, y1, Draw_GetDepth()};
  v[1] = {0, 0, word, x2, y2, Draw_GetDepth()};
}

// The enclosing box comes first, then each polygon, whose last point is joined back to its first.
void CSkeletonSprite::DrawBounds(const CSkBounds& bounds) {
  DrawBoundsLine(bounds.minX, bounds.minY, bounds.maxX, bounds.minY);
  DrawBoundsLine(bounds.maxX, bounds.minY, bounds.maxX, bounds.maxY);
  DrawBoundsLine(bounds.maxX, bounds.maxY, bounds.minX, bounds.maxY);
  DrawBoundsLine(bounds.minX, bounds.maxY, bounds.minX, bounds.minY);
  for (int32_t i = 0; i < bounds.Count(); ++i) {
    const std::vector<float>& p = bounds.Polygon(i);
    const size_t n = p.size() / 2;
    for (size_t k = 0; k < n; ++k) {
      const size_t j = (k + 1) % n;
      DrawBoundsLine(p[k * 2], p[k * 2 + 1], p[j * 2], p[j * 2 + 1]);
    }
  }
}

namespace {
// Holds a skeleton against being freed by the scripts its pose runs.
class CBusy {
 public:
  // Holds can nest, since a script run by the pose may draw the same skeleton again. Only the last
  // one to go frees it, and only when a release was asked for meanwhile.
  explicit CBusy(CSkeletonInstance* s) : m_s(s) { ++m_s->busy; }
  ~CBusy() {
    if (--m_s->busy == 0 && m_s->freePending) delete m_s;
  }
  CBusy(const CBusy&) = delete;
  CBusy& operator=(const CBusy&) = delete;
  bool Freed() const { return m_s->freePending; }

 private:
  CSkeletonInstance* m_s;
};

// A given animation differing from track 0's is set (null: the first); a
// given skin differing from the current one is set (null: the default).
void Choose(CSkeletonInstance* s, const char* animation, const char* skin, bool nullSetsFirst) {
  // The callers here pass false for nullSetsFirst, so a null animation leaves the track as it is.
  // A null skin, by contrast, reaches SetSkin each time.
  const std::string current = s->GetAnimation(0);
  if (animation ? current != animation : nullSetsFirst) s->SetAnimation(animation);
  if (skin ? s->GetSkin() != skin : true) s->SetSkin(skin);
}
}  // namespace

void CSkeletonSprite::DrawCurrent(float frame, float x, float y, float xscale, float yscale, float angle,
                                  uint32_t colour, float alpha) {
  // Works for the instance now being drawn. Its own skeleton is used as it stands, without Choose,
  // so the animation and skin it is playing are kept; otherwise Draw poses a temporary one.
  CInstance* instance = const_cast<CInstance*>(g_SpriteDrawInstance);
  CSkeletonInstance* own = instance ? instance->GetSkeletonInstance() : nullptr;
  if (own && own->HasSkeleton() && own->Sprite() == this) {
    CBusy hold(own);
    own->UpdatePose(frame, x, y, xscale, yscale, angle, instance, nullptr);
    // An event script may have released the skeleton during the pose. It still exists here, but it
    // is freed as hold goes out of scope, so nothing is drawn from it.
    if (hold.Freed()) return;
    RenderSkeleton(*own->Skeleton(), colour, alpha);
    if (own->drawCollision) DrawBounds(own->Bounds());
    return;
  }
  Draw(nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr);
}

void CSkeletonSprite::Draw(const char* animation, const char* skin, float frame, float x, float y, float xscale,
                           float yscale, float angle, uint32_t colour, float alpha, CInstance* instance) {
  if (!IsValid()) return;
  CSkeletonInstance* own = instance ? instance->GetSkeletonInstance() : nullptr;
  std::unique_ptr<CSkeletonInstance> temporary;
  // A skeleton built for another sprite has other bones and slots, so a temporary one stands in.
  // The instance is then dropped, and the pose runs without it.
  if (!own || own->Sprite() != this) {
    temporary = std::make_unique<CSkeletonInstance>(this);
    own = temporary.get();
    instance = nullptr;
  }
  if (!own->HasSkeleton()) return;
  CBusy hold(own);
  // On the instance's own skeleton this choice lasts beyond the call: a later DrawCurrent shows
  // the same animation and skin.
  Choose(own, animation, skin, false);
  own->UpdatePose(frame, x, y, xscale, yscale, angle, instance, nullptr);
  if (!hold.Freed()) RenderSkeleton(*own->Skeleton(), colour, alpha);
}

void CSkeletonSprite::DrawTime(const char* animation, const char* skin, float seconds, float x, float y, float xscale,
                               float yscale, float angle, uint32_t colour, float alpha) {
  if (!IsValid()) return;
  CSkeletonInstance temporary(this);
  if (!temporary.HasSkeleton()) return;
  Choose(&temporary, animation, skin, false);
  const std::string name = temporary.GetAnimation(0);
  const float duration = name.empty() ? 0 : temporary.GetDuration(name.c_str());
  // The count of frames on track 0 turns seconds into the nearest frame. With a duration of 2
  // seconds and 60 frames, 0.5 seconds gives 0.5 / 2 * 60 = 15. Times beyond the duration are not
  // wrapped here: 3 seconds gives 90.
  const float frames = temporary.GetImageIndex(nullptr, 0);
  // An animation of no length has only its first frame.
  const float frame = duration > 0 ? std::floor(seconds / duration * frames + 0.5f) : 0;
  temporary.UpdatePose(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
  RenderSkeleton(*temporary.Skeleton(), colour, alpha);
}

void CSkeletonSprite::DrawInstance(CSkeletonInstance* source, const char* animation, const char* skin, float frame,
                                   float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                                   float alpha) {
  if (!IsValid() || !source || !source->HasSkeleton()) return;
  CSkeletonInstance temporary(this);
  if (!temporary.HasSkeleton()) return;
  // The work is done on a copy, so the source keeps its own animation, skin and pose.
  temporary.CopyFrom(*source);
  Choose(&temporary, animation, skin, false);
  temporary.UpdatePose(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
  // Attachments are carried over after the pose, so that the source's present ones decide what is
  // drawn. An empty slot passes null, which carries the emptiness over too.
  for (const CSkSlot& slot : source->Skeleton()->Slots())
    temporary.ApplyAttachment(slot.data->name.c_str(), slot.attachment ? slot.attachment->name.c_str() : nullptr,
                              false);
  RenderSkeleton(*temporary.Skeleton(), colour, alpha);
}

void CSkeletonSprite::DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale,
                                    float angle, uint32_t, const CSprite* sprite) {
  if (!IsValid()) return;
  CSkeletonInstance temporary(this);
  if (!temporary.HasSkeleton()) return;
  Choose(&temporary, animation, nullptr, false);
  temporary.UpdatePose(frame, x, y, xscale, yscale, angle, nullptr, sprite);
  DrawBounds(temporary.Bounds());
}

namespace {
// Accepts either winding, since a mirrored skeleton turns its triangles round: the point is
// outside only when it lies left of one edge and right of another. Points on an edge count as
// inside.
bool InTriangle(const float* a, const float* b, const float* c, float px, float py) {
  const float d1 = Cross(a[0], a[1], b[0], b[1], px, py), d2 = Cross(b[0], b[1], c[0], c[1], px, py);
  const float d3 = Cross(c[0], c[1], a[0], a[1], px, py);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

bool SlotHit(const CSkSkeleton& skeleton, const CSkSlot& slot, float px, float py) {
  const CSkAttachment* a = slot.attachment;
  if (!a) return false;
  if (a->kind == ESkAttachment::Region) {
    float w[8];
    skeleton.RegionWorldVertices(slot, *a, w);
    return InTriangle(w, w + 2, w + 4, px, py) || InTriangle(w + 4, w + 6, w, px, py);
  }
  if (a->kind == ESkAttachment::BoundingBox || a->kind == ESkAttachment::Mesh) {
    std::vector<float> w(static_cast<size_t>(a->worldVerticesLength));
    skeleton.VertexWorldVertices(slot, *a, w.data());
    // A bounding box is tested as one outline because it has no triangles of its own, whereas a
    // mesh is tested triangle by triangle. Clipping attachments fall through and are never hit.
    if (a->kind == ESkAttachment::BoundingBox)
      return Skeleton_PolygonContains(w.data(), static_cast<int32_t>(w.size()), px, py);
    for (size_t i = 0; i + 2 < a->triangles.size(); i += 3)
      if (InTriangle(&w[a->triangles[i] * 2u], &w[a->triangles[i + 1] * 2u], &w[a->triangles[i + 2] * 2u], px, py))
        return true;
  }
  return false;
}
}  // namespace

void CSkeletonSprite::FindSlot(CInstance* instance, const char* animation, const char* skin, float frame, float x,
                               float y, float xscale, float yscale, float angle, float px, float py, int32_t list) {
  CDS_List* l = g_DSLists.Get(list);
  if (!l) return;
  // Cleared before the checks that can end the search, so a failed one leaves an empty list and
  // not the names of an earlier one.
  l->Clear();
  if (!IsValid()) return;
  CSkeletonInstance* own = instance ? instance->GetSkeletonInstance() : nullptr;
  std::unique_ptr<CSkeletonInstance> temporary;
  // Here null leaves the instance's animation or skin alone, while a given name is set even when
  // it is already current. The temporary skeleton below has no skin chosen yet, so it also takes a
  // null one.
  if (own && own->Sprite() == this && own->HasSkeleton()) {
    if (animation) own->SetAnimation(animation);
    if (skin) own->SetSkin(skin);
  } else {
    temporary = std::make_unique<CSkeletonInstance>(this);
    own = temporary.get();
    instance = nullptr;
    if (!own->HasSkeleton()) return;
    if (animation) own->SetAnimation(animation);
    own->SetSkin(skin);
  }
  {
    CBusy hold(own);
    own->UpdatePose(frame, x, y, xscale, yscale, angle, instance, nullptr);
    if (hold.Freed()) return;
    const CSkSkeleton& skeleton = *own->Skeleton();
    const std::vector<int32_t>& order = skeleton.DrawOrder();
    // Backwards through the draw order, so the slot on top comes first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const CSkSlot& slot = skeleton.Slots()[static_cast<size_t>(*it)];
      if (!SlotHit(skeleton, slot, px, py)) continue;
      ScopedRValue name;
      RValue_SetString(name.value(), slot.data->name.c_str());
      // The list is looked up again by its number, because scripts run by the pose may have
      // destroyed it and l would then point at nothing.
      if (CDS_List* again = g_DSLists.Get(list)) again->Add(name.value());
    }
  }
}
