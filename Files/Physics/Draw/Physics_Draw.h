// The physics world's drawing: its debug drawing through the engine's
// primitives (the library's draw interface, made for a world by its first
// debug draw), its bodies' and joints' outlines and its particles.
#pragma once

#include "Files/Physics/PhysicsWorld_Class.h"

// Draws through the engine's primitives, points divided by the scale.
class CPhysicsDebugRender : public b2Draw {
 public:
  explicit CPhysicsDebugRender(CPhysicsWorld* world) : m_world(world) {}
  void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
  void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
  void DrawTransform(const b2Transform& xf) override;
  // The library's own addition: a filled square of the size in pixels.
  void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;

 private:
  float K() const;
  CPhysicsWorld* m_world;
};

void PhysicsWorld_DrawDebug(CPhysicsWorld* world, int32_t flags);
// A body's shapes and its joints, lengths times the factor (PhysicsObject_Draw.cpp).
void PhysicsObject_DrawDebug(const PhysicsObject* object, float factor);
void PhysicsObject_DrawJoints(const PhysicsObject* object, float factor);
// The particles matching the type mask (water, flags 0, always does) and
// the category (0: every one) as the sprite frame, in their own colours;
// the extended form scales and turns the frame and gives every vertex the
// colour with alpha (Physics_DrawParticles.cpp).
void PhysicsWorld_DrawParticles(const CPhysicsWorld* world, uint32_t typeMask, int32_t category, int32_t sprite,
                                int32_t subimage);
void PhysicsWorld_DrawParticlesExt(const CPhysicsWorld* world, uint32_t typeMask, int32_t category, int32_t sprite,
                                   int32_t subimage, float xScale, float yScale, float degrees, uint32_t colour,
                                   float alpha);
