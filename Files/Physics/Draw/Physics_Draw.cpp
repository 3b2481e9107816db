// Debug drawing of a world through the engine's primitives: the library
// walks shapes, joints, centres of mass, boxes and contact pairs; the
// runner draws its own particles.
#include "Files/Physics/Draw/Physics_Draw.h"

#include <algorithm>

#include "Files/Graphics/Graphics_Colour.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_Primitive.h"

namespace {
// Scaling by 256 makes 0.5 into 128; 1.0 would give 256, one past a byte, hence the cap at 255.
int32_t Component(float c) { return std::min(255, int32_t(c * 256)); }

void UseColour(const b2Color& c) { Draw_SetColour(Colour_MakeRGB(Component(c.r), Component(c.g), Component(c.b))); }

void DrawParticles(const CPhysicsWorld* world, float k) {
  const CPhysicsParticles& p = world->particles;
  const float r = p.radius * k;
  for (int32_t i = 0; i < p.Count(); ++i) {
    // The mask drops the top byte, leaving the 24-bit colour that the draw state takes here.
    Draw_SetColour(p.colour[i] & 0xFFFFFF);
    const float x = p.position[i].x * k, y = p.position[i].y * k;
    GR_Draw_Ellipse(x - r, y - r, x + r, y + r, true);
  }
}
}  // namespace

// Units per metre, the inverse of the stored scale: 0.1 gives 10. It is read from the world in
// every callback, so a changed scale takes effect at the next shape.
float CPhysicsDebugRender::K() const { return 1.0f / m_world->pixelToMetreScale; }

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
  UseColour(colour);
  const float k = K();
  for (int32 i = 0; i < count; ++i) {
    // The remainder joins the last vertex back to the first, closing the outline.
    const b2Vec2 a = v[i], b = v[(i + 1) % count];
    GR_Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
  }
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
  UseColour(colour);
  const float k = K();
  // A fan around vertex 0: four vertices give (0, 1, 2) and (0, 2, 3). This fills the shape
  // correctly because the library's polygons are convex; fewer than three vertices draw nothing.
  for (int32 i = 1; i + 1 < count; ++i)
    GR_Draw_Triangle(v[0].x * k, v[0].y * k, v[i].x * k, v[i].y * k, v[i + 1].x * k, v[i + 1].y * k, false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& c, float radius, const b2Color& colour) {
  UseColour(colour);
  const float k = K();
  GR_Draw_Ellipse((c.x - radius) * k, (c.y - radius) * k, (c.x + radius) * k, (c.y + radius) * k, true);
}

// The axis is left unnamed and unused, so a filled circle does not show how its body is turned.
void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& c, float radius, const b2Vec2&, const b2Color& colour) {
  UseColour(colour);
  const float k = K();
  GR_Draw_Ellipse((c.x - radius) * k, (c.y - radius) * k, (c.x + radius) * k, (c.y + radius) * k, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
  UseColour(colour);
  const float k = K();
  GR_Draw_Line(p1.x * k, p1.y * k, p2.x * k, p2.y * k);
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf) {
  const float k = K();
  // The axes are 0.4 world units long before scaling, so they grow with the view, unlike the
  // squares of DrawPoint.
  const b2Vec2 o = xf.p, px = o + 0.4f * xf.q.GetXAxis(), py = o + 0.4f * xf.q.GetYAxis();
  Draw_SetColour(255);
  GR_Draw_Line(o.x * k, o.y * k, px.x * k, px.y * k);
  Draw_SetColour(255u << 16);
  GR_Draw_Line(o.x * k, o.y * k, py.x * k, py.y * k);
}

void CPhysicsDebugRender::DrawPoint(const b2Vec2& p, float size, const b2Color& colour) {
  UseColour(colour);
  // Only the centre is scaled: a size of 6 reaches 3 pixels to each side at any scale.
  const float k = K(), h = size * 0.5f;
  GR_Draw_Rectangle(p.x * k - h, p.y * k - h, p.x * k + h, p.y * k + h, false);
}

// Translates the caller's bits into the library's and runs one debug walk. Flags 5, for example,
// draw shapes, centres of mass and, through bit 1, the particles; bits 16 and 32 have no effect.
void PhysicsWorld_DrawDebug(CPhysicsWorld* world, int32_t flags) {
  if (!world) return;
  uint32 draw = 0;
  if (flags & 1) draw |= b2Draw::e_shapeBit;
  if (flags & 2) draw |= b2Draw::e_jointBit;
  if (flags & 4) draw |= b2Draw::e_centerOfMassBit;
  if (flags & 8) draw |= b2Draw::e_aabbBit;
  if (flags & 64) draw |= b2Draw::e_pairBit;
  if (!world->debugRender) {
    world->debugRender = std::make_unique<CPhysicsDebugRender>(world);
    // The library keeps only the raw pointer, so the world must own the renderer for as long as it
    // may draw.
    world->world->SetDebugDraw(world->debugRender.get());
  }
  world->debugRender->SetFlags(draw);
  if (draw) world->world->DebugDraw();
  if (flags & 1) DrawParticles(world, 1.0f / world->pixelToMetreScale);
  // The flags hold for one call; cleared, they make the renderer ask for nothing until the next.
  world->debugRender->SetFlags(0);
}
