// A room's physics world over the library world: units (metres = pixels x
// scale, radians), the fixed-rate sub-steps inside the game step, contacts
// handed to instances as collision events, 32 collision categories per
// object, the joint registry (ids from 1, never reused), debug drawing.
//
// Where the library differs from what scripts expect:
// - its filter is 16 bits wide: each fixture keeps a 32-bit filter of ours
//   (CPhysicsFilter, in the fixture's user data) that the world's contact
//   filter reads; a change calls Refilter;
// - forces are not cleared automatically, so a force acts in every
//   sub-step of a frame and is cleared after the last;
// - its checks abort the process and offer no hook: values are checked
//   before every call (PhysicsCheck_*) and refused, the failed check going
//   to our check hook (a run-time error while debugging is on);
// - errors inside the update are shown, not thrown: no script is running.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Files/Physics/PhysicsContactStack.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Physics/PhysicsParticles.h"

class CInstance;
class QZObjectBase;
struct CPhysicsWorld;

inline constexpr float kPhysicsPi = 3.1415927f;
inline constexpr int32_t kPhysicsCategoryCount = 32;

// A library fixture's filter, in its user data.
struct CPhysicsFilter {
  uint32_t categoryBits = 1, maskBits = 0xFFFF;
  int16_t group = 0;
};

class CRunnerContactListener : public b2ContactListener {
 public:
  explicit CRunnerContactListener(CPhysicsWorld* world) : m_world(world) {}
  void BeginContact(b2Contact* contact) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

 private:
  CPhysicsWorld* m_world;
};

class CRunnerContactFilter : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

struct CPhysicsCategory {
  int32_t objectIndex = -1;
  uint32_t categoryBits = 0;
  uint32_t maskBits = 0;
};

struct CPhysicsWorld {
  PhysicsContactStack contacts;
  CPhysicsContact* currentContact = nullptr;  // set while its collision events run
  std::unique_ptr<b2World> world;
  CPhysicsParticles particles;
  std::unique_ptr<b2Draw> debugRender;  // made by the first debug draw (Files/Physics/Draw)
  std::unique_ptr<CRunnerContactListener> listener;
  std::unique_ptr<CRunnerContactFilter> filter;
  int32_t updateRate = 0;  // steps per second
  int32_t iterations = 10;
  float pixelToMetreScale = 0.1f;
  bool paused = false;
  CPhysicsCategory categories[kPhysicsCategoryCount];
};

// An instance's body: the library body (user data: the instance), its
// offset in pixels, the previous position in metres, its category entry
// and its fixtures by per-body id (from 0).
struct PhysicsObject {
  CPhysicsWorld* world = nullptr;
  b2Body* body = nullptr;
  float offsetX = 0, offsetY = 0;
  float previousX = 0, previousY = 0;
  int32_t category = -1;
  int32_t nextFixtureId = 0;
  std::vector<std::pair<int32_t, b2Fixture*>> fixtures;
};

// A joint record; kind is the library's type, 10 for a rope (a distance
// joint from 0 to the rope's length). Frequency and damping ratio are kept
// as given: the library takes stiffness and damping.
struct PhysicsJoint {
  CPhysicsWorld* world = nullptr;
  b2Joint* joint = nullptr;
  int32_t id = 0;
  int32_t kind = 0;
  float frequency = 0, dampingRatio = 0;
};

// --- the world (PhysicsWorld_Class.cpp) ---
CPhysicsWorld* PhysicsWorld_Create(float pixelToMetreScale, int32_t updateRate);
CPhysicsWorld* PhysicsWorld_CreateCopy(const CPhysicsWorld* source);
// Drops the physics object of every instance with a body in it and its
// joints; nothing for null.
void PhysicsWorld_Destroy(CPhysicsWorld* world);
void PhysicsWorld_SetGravity(CPhysicsWorld* world, float x, float y);
// One frame: paths, sub-steps, write-back and collision events.
void PhysicsWorldUpdate(CPhysicsWorld* world, int32_t frameRate, bool anyOnPath);
int32_t PhysicsWorld_AssignCollisionCategory(CPhysicsWorld* world, int32_t objectIndex);
void PhysicsWorld_ForgetFixture(CPhysicsWorld* world, const b2Fixture* fixture);
// The world's 32-bit filter of a library fixture.
CPhysicsFilter* Physics_FilterOf(const b2Fixture* fixture);
// A library fixture with a filter of ours; released by Physics_DestroyFixture.
b2Fixture* Physics_CreateFixture(b2Body* body, const b2FixtureDef& def, const CPhysicsFilter& filter);
void Physics_DestroyFixture(CPhysicsWorld* world, b2Fixture* fixture);
// The game's frame rate for physics: the game speed in newer data, else the room's.
int32_t Physics_FrameRate();
// The instance a body belongs to, or null.
CInstance* Physics_InstanceOf(const b2Body* body);

// --- bodies (PhysicsObject.cpp) ---
int32_t PhysicsWorld_CreateBody(CPhysicsWorld* world, CPhysicsFixture* fixture, CInstance* instance, float offsetX,
                                float offsetY, bool offsetInBody);
// Deletes the body's joints, the body and the object, and clears the instance's reference.
void PhysicsObject_Destroy(PhysicsObject* object);
void PhysicsWorld_DestroyBody(CPhysicsWorld* world, PhysicsObject* object);
int32_t PhysicsObject_AddFixture(PhysicsObject* object, b2Fixture* fixture);
b2Fixture* PhysicsObject_FindFixture(const PhysicsObject* object, int32_t id);
bool PhysicsObject_RemoveFixture(PhysicsObject* object, int32_t id);
void PhysicsObject_Wake(b2Body* body);
void PhysicsObject_ApplyForce(PhysicsObject* object, float px, float py, float fx, float fy);
void PhysicsObject_ApplyImpulse(PhysicsObject* object, float px, float py, float ix, float iy);
void PhysicsObject_ApplyLocalForce(PhysicsObject* object, float px, float py, float fx, float fy);
void PhysicsObject_ApplyLocalImpulse(PhysicsObject* object, float px, float py, float ix, float iy);
void PhysicsObject_ApplyTorque(PhysicsObject* object, float torque);
void PhysicsObject_ApplyAngularImpulse(PhysicsObject* object, float impulse);
void PhysicsObject_SetLinearVelocity(PhysicsObject* object, float x, float y);
void PhysicsObject_SetAngularVelocity(PhysicsObject* object, float degrees);
void PhysicsObject_SetPosition(PhysicsObject* object, float x, float y);
void PhysicsObject_SetRotation(PhysicsObject* object, float degrees);
void PhysicsObject_SetMassData(PhysicsObject* object, float mass, float cx, float cy, float inertia);
int32_t PhysicsWorld_GetCollisionPointCount(const CPhysicsWorld* world, const CInstance* instance);
bool PhysicsWorld_GetCollisionPoint(const CPhysicsWorld* world, const CInstance* instance, int32_t n, float* x,
                                    float* y);
bool PhysicsWorld_GetCollisionNormal(const CPhysicsWorld* world, const CInstance* instance, int32_t n, float* x,
                                     float* y);
bool PhysicsWorld_TestOverlap(CPhysicsWorld* world, CInstance* instance, CInstance* other, float x, float y,
                              float angle);
PhysicsObject* Physics_ObjectOf(const CInstance* instance);

// --- joints (PhysicsJoint.cpp) ---
PhysicsJoint* PhysicsJoint_Create(CPhysicsWorld* world, const b2JointDef& def, int32_t kind);
// False when no record has the id; gear joints over the joint go first.
bool PhysicsJoint_Delete(int32_t id);
PhysicsJoint* PhysicsJoint_Find(int32_t id);
PhysicsJoint* PhysicsJoint_FindByJoint(const b2Joint* joint);
// Every joint of the world is deleted through the registry.
void PhysicsJoint_DeleteWorld(CPhysicsWorld* world);
int32_t PhysicsJoint_LiveCount();
CInstance* Physics_FindInstance(int32_t value, QZObjectBase* self, QZObjectBase* other);
int32_t PhysicsWorld_CreateDistanceJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float ax, float ay, float bx,
                                         float by, bool collide);
int32_t PhysicsWorld_CreateRopeJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float ax, float ay, float bx, float by,
                                     float maxLength, bool collide);
int32_t PhysicsWorld_CreateRevoluteJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float lower,
                                         float upper, bool limit, float maxTorque, float speed, bool motor,
                                         bool collide);
int32_t PhysicsWorld_CreatePrismaticJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float axisX,
                                          float axisY, float lower, float upper, bool limit, float maxForce,
                                          float speed, bool motor, bool collide);
int32_t PhysicsWorld_CreatePulleyJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float gax, float gay, float gbx,
                                       float gby, float lax, float lay, float lbx, float lby, float ratio,
                                       bool collide);
int32_t PhysicsWorld_CreateWheelJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float axisX,
                                      float axisY, bool motor, float maxTorque, float speed, float frequency,
                                      float dampingRatio, bool collide);
int32_t PhysicsWorld_CreateWeldJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float refDegrees,
                                     float frequency, float dampingRatio, bool collide);
int32_t PhysicsWorld_CreateFrictionJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float maxForce,
                                         float maxTorque, bool collide);
int32_t PhysicsWorld_CreateGearJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, PhysicsJoint* j1, PhysicsJoint* j2,
                                     float ratio);
void PhysicsJoint_EnableMotor(PhysicsJoint* joint, bool on);
double PhysicsJoint_GetValue(const PhysicsJoint* joint, int32_t code);
void PhysicsJoint_SetValue(PhysicsJoint* joint, int32_t code, float value);
// The joint record a Box2D joint carries, or null.
PhysicsJoint* PhysicsJoint_Of(const b2Joint* joint);
