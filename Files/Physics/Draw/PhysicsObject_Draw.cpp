// The debug shapes of one physics body and its joints
// (physics_draw_debug on an instance), drawn as lines and ellipses.
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Physics/Draw/Physics_Draw.h"
#include "Files/Physics/PhysicsWorld_Class.h"

void PhysicsObject_DrawDebug(const PhysicsObject* object, float factor) {
  const b2Body* b = object->body;
  const b2Vec2 p = b->GetPosition();
  // Fixtures that are neither circles nor polygons, such as edges and chains, draw nothing.
  for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetType() == b2Shape::e_circle) {
      const float r = f->GetShape()->m_radius;
      GR_Draw_Ellipse((p.x - r) * factor, (p.y - r) * factor, (p.x + r) * factor, (p.y + r) * factor, true);
    } else if (f->GetType() == b2Shape::e_polygon) {
      const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
      for (int32 i = 0; i < poly->m_count; ++i) {
        // Polygon vertices are stored relative to the body, so the transform turns and moves them
        // into the world before scaling. The remainder closes the outline: with 4 vertices, i = 3
        // joins vertex 3 to vertex 0.
        const b2Vec2 v1 = b2Mul(b->GetTransform(), poly->m_vertices[i]);
        const b2Vec2 v2 = b2Mul(b->GetTransform(), poly->m_vertices[(i + 1) % poly->m_count]);
        GR_Draw_Line(v1.x * factor, v1.y * factor, v2.x * factor, v2.y * factor);
      }
    }
  }
  PhysicsObject_DrawJoints(object, factor);
}

// The library lists a joint under both bodies it connects, so drawing both bodies draws the joint
// twice.
void PhysicsObject_DrawJoints(const PhysicsObject* object, float factor) {
  const b2Body* body = object->body;
  for (const b2JointEdge* e = body->GetJointList(); e; e = e->next) {
    b2Joint* j = e->joint;
    const PhysicsJoint* r = PhysicsJoint_Of(j);
    // The kind in the runner's own joint record wins; the library's type serves when there is no
    // record.
    const int32_t kind = r ? r->kind : j->GetType();
    const b2Vec2 a = factor * j->GetAnchorA();
    switch (kind) {
      case e_revoluteJoint:
        // The anchor is already scaled, so the cross stays 4 units wide whatever the factor.
        GR_Draw_Line(a.x - 2, a.y - 2, a.x + 2, a.y + 2);
        GR_Draw_Line(a.x + 2, a.y - 2, a.x - 2, a.y + 2);
        break;
      case e_prismaticJoint:
        GR_Draw_Line(a.x, a.y, body->GetPosition().x * factor, body->GetPosition().y * factor);
        break;
      case e_distanceJoint: {
        const b2Vec2 b = factor * j->GetAnchorB();
        GR_Draw_Line(a.x, a.y, b.x, b.y);
        break;
      }
      case e_pulleyJoint: {
        // The cast checks nothing: a joint whose kind says pulley must really be a b2PulleyJoint.
        const auto* p = static_cast<const b2PulleyJoint*>(j);
        // This body may be at either end, so its rope runs from its own anchor to the ground
        // anchor of the same side.
        const bool isA = j->GetBodyA() == body;
        const b2Vec2 mine = factor * (isA ? j->GetAnchorA() : j->GetAnchorB());
        const b2Vec2 ground = factor * (isA ? p->GetGroundAnchorA() : p->GetGroundAnchorB());
        const b2Vec2 ga = factor * p->GetGroundAnchorA(), gb = factor * p->GetGroundAnchorB();
        GR_Draw_Line(mine.x, mine.y, ground.x, ground.y);
        GR_Draw_Line(ga.x, ga.y, gb.x, gb.y);
        break;
      }
      default:
        break;
    }
  }
}
