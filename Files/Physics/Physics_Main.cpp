/*
 * Keeps fixture descriptions in a table by id, and worlds that own a list of body records. A
 * fixture is created, given a shape and perhaps points, then copied into each body made from it,
 * so editing or deleting it later leaves those bodies as they were. Worlds are handed out as plain
 * pointers and last until PhysicsWorld_Destroy.
 */
#include "Files/Physics/Physics_Main.h"

#include <algorithm>
#include <unordered_map>

#include "Files/Object/CInstance.h"

namespace {
struct FixtureTable {
  std::unordered_map<int32_t, std::unique_ptr<CPhysicsFixture>> live;
  // Only ever grows, so the id of a deleted fixture is not given out again.
  int32_t nextId = 0;
};

FixtureTable& Fixtures() {
  static FixtureTable table;
  return table;
}
}  // namespace

CPhysicsFixture* PhysicsFixture_Create() {
  FixtureTable& t = Fixtures();
  auto fixture = std::make_unique<CPhysicsFixture>();
  fixture->id = t.nextId++;
  CPhysicsFixture* raw = fixture.get();
  // The table owns the fixture through a pointer, so the returned address stays valid as others
  // are added, until this id is deleted.
  t.live[raw->id] = std::move(fixture);
  return raw;
}

CPhysicsFixture* PhysicsFixture_Get(int32_t id) {
  auto it = Fixtures().live.find(id);
  return it == Fixtures().live.end() ? nullptr : it->second.get();
}

// An unknown id does nothing.
void PhysicsFixture_Delete(int32_t id) { Fixtures().live.erase(id); }

int32_t PhysicsFixture_LiveCount() { return int32_t(Fixtures().live.size()); }

void PhysicsFixture_SetCircleShape(CPhysicsFixture* fixture, float radius) {
  fixture->shape = PHYSICS_SHAPE_CIRCLE;
  fixture->radius = radius;
  fixture->points.clear();
}

// Starts an empty outline; the points follow through PhysicsFixture_AddPoint.
void PhysicsFixture_SetPolygonShape(CPhysicsFixture* fixture) {
  fixture->shape = PHYSICS_SHAPE_POLYGON;
  fixture->points.clear();
}

void PhysicsFixture_AddPoint(CPhysicsFixture* fixture, float x, float y) {
  // Points past the maximum are silently dropped.
  if (int(fixture->points.size()) < kPhysicsFixtureMaxPoints) fixture->points.emplace_back(x, y);
}

PhysicsObject* PhysicsWorld_CreateBody(CPhysicsWorld* world, const CPhysicsFixture* fixture, CInstance* instance,
                                       float offsetX, float offsetY, int32_t bodyKind) {
  if (!world || !fixture || !instance) return nullptr;
  auto body = std::make_unique<PhysicsObject>();
  body->world = world;
  body->instance = instance;
  body->fixture = *fixture;
  body->offsetX = offsetX;
  body->offsetY = offsetY;
  body->bodyKind = bodyKind;
  // Taken before the move below, which leaves body empty.
  PhysicsObject* raw = body.get();
  world->bodies.push_back(std::move(body));
  instance->physicsObject = raw;
  return raw;
}

void PhysicsWorld_DestroyBody(CPhysicsWorld* world, PhysicsObject* object) {
  if (!object) return;
  if (!world) world = object->world;
  if (!world) return;
  auto& bodies = world->bodies;
  // Erasing the owning pointer frees the object; one that is not in this world's list is left
  // alone.
  bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.get() == object; }),
               bodies.end());
}

CPhysicsWorld* PhysicsWorld_Create(float pixelToMetreScale, int32_t updateRate) {
  auto* world = new CPhysicsWorld();
  world->pixelToMetreScale = pixelToMetreScale;
  world->updateRate = updateRate;
  return world;
}

void PhysicsWorld_SetGravity(CPhysicsWorld* world, float x, float y) {
  if (!world) return;
  world->gravityX = x;
  world->gravityY = y;
}

// Bodies are not copied, only scale, rate and gravity.
CPhysicsWorld* PhysicsWorld_CreateCopy(const CPhysicsWorld* world) {
  if (!world) return nullptr;
  CPhysicsWorld* copy = PhysicsWorld_Create(world->pixelToMetreScale, world->updateRate);
  PhysicsWorld_SetGravity(copy, world->gravityX, world->gravityY);
  return copy;
}

void PhysicsWorld_Destroy(CPhysicsWorld* world) { delete world; }
