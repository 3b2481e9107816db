// Fixture definitions by id, their shapes and the binding to a target.
#include "Files/Physics/PhysicsFixture_Class.h"

#include <cmath>
#include <map>

#include "Files/Code/RuntimeError.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/World/Instance_Iterator.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"

namespace {
// Holds the fixture definitions in one table that owns them, builds their shapes and attaches them
// to instances. Box, circle and edge shapes are complete once set, while polygons and chains
// gather points through PhysicsFixture_AddPoint and become library shapes in
// PhysicsFixture_ResolveShape. Setting any shape first discards the previous one with its points.
// Pointers handed out stay good until their definition is deleted or the table is cleared.
struct FixtureTable {
  std::map<int32_t, std::unique_ptr<CPhysicsFixture>> live;
  int32_t lastId = 0;
};

FixtureTable& Fixtures() {
  static FixtureTable table;
  return table;
}

void ClearShape(CPhysicsFixture* fixture) {
  fixture->shape.reset();
  fixture->points.clear();
  fixture->hasPoints = false;
}

void StartPoints(CPhysicsFixture* fixture) {
  fixture->hasPoints = true;
  fixture->points.reserve(8);
}
}  // namespace

CPhysicsFixture* PhysicsFixture_Create() {
  FixtureTable& t = Fixtures();
  auto fixture = std::make_unique<CPhysicsFixture>();
  fixture->id = ++t.lastId;
  CPhysicsFixture* raw = fixture.get();
  t.live[raw->id] = std::move(fixture);
  return raw;
}

CPhysicsFixture* PhysicsFixture_Find(int32_t id) {
  auto it = Fixtures().live.find(id);
  return it == Fixtures().live.end() ? nullptr : it->second.get();
}

bool PhysicsFixture_Delete(int32_t id) { return Fixtures().live.erase(id) != 0; }

int32_t PhysicsFixture_LiveCount() { return int32_t(Fixtures().live.size()); }

void PhysicsFixture_FreeAll() { Fixtures().live.clear(); }

void PhysicsFixture_SetBoxShape(CPhysicsFixture* fixture, float halfWidth, float halfHeight) {
  ClearShape(fixture);
  auto box = std::make_unique<b2PolygonShape>();
  // The library's box takes any half sizes; the check comes at binding.
  box->m_count = 4;
  // Absolute values keep the corner order and the fixed normals below in agreement: a negative
  // half size would swap corners while the normals stayed put. Half sizes 2 and -1 give (-2,-1),
  // (2,-1), (2,1), (-2,1).
  halfWidth = std::fabs(halfWidth);
  halfHeight = std::fabs(halfHeight);
  box->m_vertices[0].Set(-halfWidth, -halfHeight);
  box->m_vertices[1].Set(halfWidth, -halfHeight);
  box->m_vertices[2].Set(halfWidth, halfHeight);
  box->m_vertices[3].Set(-halfWidth, halfHeight);
  box->m_normals[0].Set(0.0f, -1.0f);
  box->m_normals[1].Set(1.0f, 0.0f);
  box->m_normals[2].Set(0.0f, 1.0f);
  box->m_normals[3].Set(-1.0f, 0.0f);
  box->m_centroid.SetZero();
  fixture->shape = std::move(box);
}

void PhysicsFixture_SetCircleShape(CPhysicsFixture* fixture, float radius) {
  ClearShape(fixture);
  auto circle = std::make_unique<b2CircleShape>();
  circle->m_radius = radius;
  fixture->shape = std::move(circle);
}

void PhysicsFixture_SetEdgeShape(CPhysicsFixture* fixture, float x1, float y1, float x2, float y2) {
  ClearShape(fixture);
  auto edge = std::make_unique<b2EdgeShape>();
  edge->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
  // The end points are stored, but hasPoints stays false after ClearShape, so ResolveShape checks
  // the finished edge and does not rebuild it.
  fixture->points = {b2Vec2(x1, y1), b2Vec2(x2, y2)};
  fixture->shape = std::move(edge);
}

void PhysicsFixture_SetPolygonShape(CPhysicsFixture* fixture) {
  ClearShape(fixture);
  fixture->shape = std::make_unique<b2PolygonShape>();
  // This must follow ClearShape, which resets hasPoints; without the flag ResolveShape would take
  // the still empty polygon for a finished shape.
  StartPoints(fixture);
}

void PhysicsFixture_SetChainShape(CPhysicsFixture* fixture, bool loop) {
  ClearShape(fixture);
  fixture->chainLoop = loop;
  fixture->shape = std::make_unique<b2ChainShape>();
  StartPoints(fixture);
}

bool PhysicsFixture_AddPoint(CPhysicsFixture* fixture, float x, float y) {
  if (!fixture->shape) {
    RuntimeError_Show("physics_fixture_add_point called without shape having been set");
    return false;
  }
  auto& points = fixture->points;
  switch (fixture->shape->GetType()) {
    case b2Shape::e_polygon: {
      if (points.size() >= size_t(b2_maxPolygonVertices)) return false;
      points.emplace_back(x, y);
      const size_t n = points.size();
      // One or two points have no winding yet, so the test starts with the third.
      if (n < 3) return true;
      // Every other point must lie on the inner side of every edge: clockwise
      // on the screen, where y runs downwards.
      for (size_t i = 0; i < n; ++i) {
        const b2Vec2 a = points[i], b = points[(i + 1) % n];
        for (size_t j = 0; j < n; ++j) {
          if (j == i || j == (i + 1) % n) continue;
          // The sign tells on which side of edge a-b the point lies. With (0,0) and (10,0) as the
          // edge, (10,10) gives 10 * 10 - 10 * 0 = 100 and passes, while (10,-10) gives -100 and
          // is refused.
          const float cross = (points[j].y - a.y) * (b.x - a.x) - (points[j].x - a.x) * (b.y - a.y);
          // The small negative limit lets points on a straight line through despite rounding, and
          // the negated comparison also refuses NaN.
          if (!(cross > -0.00001f)) {
            RuntimeError_Show("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise",
                              fixture->id);
            return false;
          }
        }
      }
      return true;
    }
    case b2Shape::e_chain:
      points.emplace_back(x, y);
      return true;
    default:
      return false;
  }
}

bool PhysicsFixture_ResolveShape(CPhysicsFixture* fixture, const char* objectName) {
  if (!fixture->shape) return false;
  // Shapes without collected points are already in their final form and only need checking.
  if (!fixture->hasPoints) return PhysicsCheck_Shape(fixture->shape.get());
  const auto& points = fixture->points;
  const int32_t n = int32_t(points.size());
  if (fixture->shape->GetType() == b2Shape::e_polygon) {
    auto* polygon = static_cast<b2PolygonShape*>(fixture->shape.get());
    // Emptied first, so that a failed resolve does not leave an outline from an earlier one in the
    // shape.
    polygon->m_count = 0;
    // Points the library would reject (a degenerate outline) count as too few.
    if (n <= 2 || !PhysicsCheck_Polygon(points.data(), n)) {
      RuntimeError_Show("Too few vertices in polygon shape fixture for %s", objectName);
      return false;
    }
    polygon->Set(points.data(), n);
    return true;
  }
  auto* chain = static_cast<b2ChainShape*>(fixture->shape.get());
  // The library asserts that a chain is empty before it is created, so vertices from an earlier
  // resolve have to go first.
  chain->Clear();
  if (!PhysicsCheck_Chain(points.data(), n, fixture->chainLoop)) {
    RuntimeError_Show("Too few vertices in polygon shape fixture for %s", objectName);
    return false;
  }
  // A loop joins its last point to the first. An open chain needs a neighbour point beyond each
  // end, and its own end points serve for that.
  if (fixture->chainLoop)
    chain->CreateLoop(points.data(), n);
  else
    chain->CreateChain(points.data(), n, points.front(), points.back());
  return true;
}

int32_t PhysicsFixture_BindToTarget(QZObjectBase* self, QZObjectBase* other, int32_t fixtureId, int32_t target,
                                    float offsetX, float offsetY) {
  CPhysicsFixture* fixture = PhysicsFixture_Find(fixtureId);
  if (!fixture) {
    RuntimeError_Show("The physics fixture does not exist");
    return -1;
  }
  if (!g_CurrentRoom || !g_CurrentRoom->physicsWorld) {
    RuntimeError_Show("Cannot bind a fixture if no physics world exists for the current room");
    return -1;
  }
  int32_t result = -1;
  InstanceIterator it;
  it.Init(target, self, other, false);
  while (QZObjectBase* candidate = it.Next()) {
    // The iterator moves on before the candidate is used, so the skips below cannot stall the
    // loop.
    it.Advance();
    if (candidate->m_objectKind != OBJECT_KIND_INSTANCE) continue;
    auto* inst = static_cast<CInstance*>(candidate);
    if (!inst->IsActive()) continue;
    // Each binding overwrites the result, so the last instance decides it; -1 remains if none
    // qualified.
    result = PhysicsWorld_CreateBody(g_CurrentRoom->physicsWorld, fixture, inst, offsetX, offsetY, false);
  }
  return result;
}
