// The physics services instances use, first form: fixtures as shape and
// material descriptions, and a room's world, which turns a fixture into a
// body record for an instance. The simulation itself comes later.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CInstance;

enum PhysicsShapeKind : int32_t { PHYSICS_SHAPE_NONE = 0, PHYSICS_SHAPE_CIRCLE = 1, PHYSICS_SHAPE_POLYGON = 2 };

inline constexpr int kPhysicsFixtureMaxPoints = 8;

struct CPhysicsFixture {
  int32_t id = 0;
  int32_t shape = PHYSICS_SHAPE_NONE;
  float radius = 0;
  std::vector<std::pair<float, float>> points;  // polygon, in metres
  float linearDamping = 0, angularDamping = 0;
  bool sensor = false;
  int32_t collisionGroup = 0;
  float density = 0, restitution = 0, friction = 0;
  bool awake = true;
  bool kinematic = false;
};

struct CPhysicsWorld;

// An instance's body: the fixture it was made from and its offset in pixels.
struct PhysicsObject {
  CPhysicsWorld* world = nullptr;
  CInstance* instance = nullptr;
  CPhysicsFixture fixture;
  float offsetX = 0, offsetY = 0;
  int32_t bodyKind = 0;
};

struct CPhysicsWorld {
  float pixelToMetreScale = 0.1f;
  int32_t updateRate = 0;  // steps per second
  float gravityX = 0, gravityY = 0;
  std::vector<std::unique_ptr<PhysicsObject>> bodies;  // the world owns them
};

// A room's world: its scale and update rate; no gravity yet.
CPhysicsWorld* PhysicsWorld_Create(float pixelToMetreScale, int32_t updateRate);
void PhysicsWorld_SetGravity(CPhysicsWorld* world, float x, float y);
// A new world with the settings of another (its bodies stay with it).
CPhysicsWorld* PhysicsWorld_CreateCopy(const CPhysicsWorld* world);
// Nothing for null.
void PhysicsWorld_Destroy(CPhysicsWorld* world);

// A new fixture with a fresh id (found again with PhysicsFixture_Get until deleted).
CPhysicsFixture* PhysicsFixture_Create();
CPhysicsFixture* PhysicsFixture_Get(int32_t id);
void PhysicsFixture_Delete(int32_t id);
void PhysicsFixture_SetCircleShape(CPhysicsFixture* fixture, float radius);
void PhysicsFixture_SetPolygonShape(CPhysicsFixture* fixture);
// Points beyond the eighth are ignored.
void PhysicsFixture_AddPoint(CPhysicsFixture* fixture, float x, float y);
// The number of fixtures not yet deleted.
int32_t PhysicsFixture_LiveCount();

// Creates the body and stores it as the instance's physicsObject.
PhysicsObject* PhysicsWorld_CreateBody(CPhysicsWorld* world, const CPhysicsFixture* fixture, CInstance* instance,
                                       float offsetX, float offsetY, int32_t bodyKind);
void PhysicsWorld_DestroyBody(CPhysicsWorld* world, PhysicsObject* object);
