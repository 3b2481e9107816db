// The physics world's debug drawing through the engine's primitives: the
// library's draw interface, made for a world by its first debug draw
// (PhysicsWorld_DrawDebug, Files/Physics/PhysicsWorld_Class.h).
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
