// Instance bodies: binding a fixture definition, forces, per-body fixtures,
// the current collision's points and normals, the overlap test, and
// drawing one body.
#include <cmath>
#include <vector>

#include "Files/Code/RuntimeError.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"

// Ties each instance to one Box2D body, then moves, queries and tears down that body. The first
// PhysicsWorld_CreateBody call for an instance makes the body and its record; later calls hang
// further fixtures on the same body. The record sits in instance->physicsObject and the body's
// user data points back at the instance, so either side leads to the other. Setters and force
// calls pass their numbers through PhysicsCheck_Finite before the library sees them. The collision
// queries read world->currentContact and yield nothing unless the instance owns one of its two
// fixtures. Teardown goes from joints to fixtures to body to record.
PhysicsObject* Physics_ObjectOf(const CInstance* instance) {
  return instance ? static_cast<PhysicsObject*>(instance->physicsObject) : nullptr;
}

namespace {
// Falls back to an empty string, so the result can go straight into a %s.
const char* ObjectName(const CInstance* inst) {
  return inst->objectDef && inst->objectDef->name ? inst->objectDef->name : "";
}

// Turns v by a radians, taking +x towards +y: (1, 0) with a = pi/2 gives (0, 1).
b2Vec2 Rotate(b2Vec2 v, float a) {
  if (v.x == 0 && v.y == 0) return v;
  const float c = std::cos(a), s = std::sin(a);
  return b2Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

// Edits the shape in place. A caller that wants the definition unchanged must shift it back by -d.
void TranslateShape(b2Shape* shape, b2Vec2 d) {
  switch (shape->GetType()) {
    case b2Shape::e_circle:
      static_cast<b2CircleShape*>(shape)->m_p += d;
      break;
    case b2Shape::e_edge: {
      auto* e = static_cast<b2EdgeShape*>(shape);
      // Vertices 1 and 2 are the segment's ends; 0 and 3 are the neighbouring points the library
      // uses for smooth collision, so they have to move along.
      e->m_vertex0 += d;
      e->m_vertex1 += d;
      e->m_vertex2 += d;
      e->m_vertex3 += d;
      break;
    }
    case b2Shape::e_polygon: {
      auto* p = static_cast<b2PolygonShape*>(shape);
      for (int32 i = 0; i < p->m_count; ++i) p->m_vertices[i] += d;
      // The normals survive a shift, but the centroid is a position and feeds the mass
      // computation.
      p->m_centroid += d;
      break;
    }
    case b2Shape::e_chain: {
      auto* c = static_cast<b2ChainShape*>(shape);
      for (int32 i = 0; i < c->m_count; ++i) c->m_vertices[i] += d;
      c->m_prevVertex += d;
      c->m_nextVertex += d;
      break;
    }
    default:
      break;
  }
}

// The definition borrows the shape pointer, so the CPhysicsFixture has to outlive its use.
b2FixtureDef DefinitionOf(const CPhysicsFixture* fixture) {
  b2FixtureDef def;
  def.shape = fixture->shape.get();
  def.friction = fixture->friction;
  def.restitution = fixture->restitution;
  def.density = fixture->density;
  def.isSensor = fixture->sensor;
  return def;
}

// A negative category has no table entry, so it is not used as an index and both bit fields become
// zero.
CPhysicsFilter FilterOf(const CPhysicsWorld* world, int32_t category, int16_t group) {
  CPhysicsFilter f;
  f.group = group;
  f.categoryBits = category >= 0 ? world->categories[category].categoryBits : 0;
  f.maskBits = category >= 0 ? world->categories[category].maskBits : 0;
  return f;
}

// Masks grow as later objects get categories: every body takes its entry's bits again.
void RefreshFilters(CPhysicsWorld* world) {
  for (b2Body* b = world->world->GetBodyList(); b; b = b->GetNext()) {
    PhysicsObject* object = Physics_ObjectOf(Physics_InstanceOf(b));
    if (!object || object->category < 0) continue;
    const CPhysicsCategory& c = world->categories[object->category];
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      CPhysicsFilter* filter = Physics_FilterOf(f);
      if (!filter || (filter->categoryBits == c.categoryBits && filter->maskBits == c.maskBits)) continue;
      filter->categoryBits = c.categoryBits;
      filter->maskBits = c.maskBits;
      // Changing the bits alone leaves existing contacts as they were; Refilter makes the library
      // judge them again. Fixtures whose bits already match were skipped above to spare that work.
      f->Refilter();
    }
  }
}

// Density wins over the kinematic flag: a kinematic fixture with density 1 still gives a dynamic
// body.
b2BodyType TypeOf(const CPhysicsFixture* fixture) {
  if (fixture->density > 0) return b2_dynamicBody;
  return fixture->kinematic ? b2_kinematicBody : b2_staticBody;
}

// A new fixture on the body, the shape moved by d for it and back after.
int32_t AttachFixture(PhysicsObject* object, CPhysicsFixture* fixture, b2Vec2 d, int32_t category) {
  // The shift must come before the check, so that the geometry tested is the geometry attached.
  // Shifting back afterwards relies on the library cloning the shape when it makes a fixture.
  TranslateShape(fixture->shape.get(), d);
  b2Fixture* made = nullptr;
  if (PhysicsCheck_Shape(fixture->shape.get()))
    made = Physics_CreateFixture(object->body, DefinitionOf(fixture), FilterOf(object->world, category, fixture->group));
  TranslateShape(fixture->shape.get(), -d);
  return made ? PhysicsObject_AddFixture(object, made) : -1;
}
}  // namespace

// Returns the id of the new fixture within its object, or -1 when nothing could be attached.
int32_t PhysicsWorld_CreateBody(CPhysicsWorld* world, CPhysicsFixture* fixture, CInstance* instance, float offsetX,
                                float offsetY, bool offsetInBody) {
  if (!world || !fixture || !instance) return -1;
  const char* name = ObjectName(instance);
  // The null test comes first so that ResolveShape is not reached without a shape; only that case
  // is reported here.
  if (!fixture->shape || !PhysicsFixture_ResolveShape(fixture, name)) {
    if (!fixture->shape) RuntimeError_Show("No fixture shape data present for %s\n", name);
    return -1;
  }
  const float scale = world->pixelToMetreScale;
  const int32_t category = PhysicsWorld_AssignCollisionCategory(world, instance->object_index);
  const b2BodyType type = TypeOf(fixture);
  // image_angle is in degrees and is negated for the body: 90 becomes -pi/2.
  const float a = -instance->image_angle * kPhysicsPi / 180.0f;
  if (PhysicsObject* object = Physics_ObjectOf(instance)) {
    // The new fixture's type counts only while the body has no fixtures; after that the body keeps
    // the type it has.
    if (!object->body->GetFixtureList()) object->body->SetType(type);
    const b2Vec2 d = Rotate(b2Vec2(offsetX * scale, offsetY * scale), -instance->image_angle * kPhysicsPi / 180.0f);
    return AttachFixture(object, fixture, d, object->category);
  }
  // With offsetInBody the offset moves the body's origin away from the instance; otherwise it
  // moves the shape within the body, through d below.
  const b2Vec2 offset = offsetInBody ? b2Vec2(offsetX, offsetY) : b2Vec2(0, 0);
  const b2Vec2 r = Rotate(offset, a);
  b2BodyDef def;
  def.type = type;
  // The offset is turned and subtracted in pixels, then scaled. An instance at (100, 50) with
  // offset (10, 0), angle 0 and scale 0.1 puts the body at (9, 5).
  def.position.Set((instance->x - r.x) * scale, (instance->y - r.y) * scale);
  def.angle = a;
  def.linearDamping = fixture->linearDamping;
  def.angularDamping = fixture->angularDamping;
  def.allowSleep = true;
  def.awake = fixture->awake;
  def.userData.pointer = reinterpret_cast<uintptr_t>(instance);
  if (!PhysicsCheck_Finite({def.position.x, def.position.y, def.angle}) ||
      !(def.linearDamping >= 0 && def.angularDamping >= 0)) {
    // Tests the position and angle again so that the damping message appears only when damping is
    // the cause. The negated >= comparison above also catches NaN.
    if (std::isfinite(def.position.x) && std::isfinite(def.position.y) && std::isfinite(def.angle))
      PhysicsCheck_Report(L"b2IsValid(bd->angularDamping) && bd->angularDamping >= 0.0f");
    return -1;
  }
  auto* object = new PhysicsObject();
  object->world = world;
  object->body = world->world->CreateBody(&def);
  object->offsetX = offset.x;
  object->offsetY = offset.y;
  object->previousX = def.position.x;
  object->previousY = def.position.y;
  object->category = category;
  // The link must be in place before RefreshFilters, which finds each record through its body's
  // instance.
  instance->physicsObject = object;
  const b2Vec2 d = offsetInBody ? b2Vec2(0, 0) : Rotate(b2Vec2(offsetX * scale, offsetY * scale), a);
  // If the shape is refused the id is -1, yet the body and record stay, and a later call adds its
  // fixture to them.
  const int32_t id = AttachFixture(object, fixture, d, category);
  RefreshFilters(world);
  return id;
}

// An id is used up even when the fixture is null or sits on another body, so ids within an object
// are not handed out twice.
int32_t PhysicsObject_AddFixture(PhysicsObject* object, b2Fixture* fixture) {
  const int32_t id = object->nextFixtureId++;
  if (fixture && fixture->GetBody() == object->body) object->fixtures.emplace_back(id, fixture);
  return id;
}

b2Fixture* PhysicsObject_FindFixture(const PhysicsObject* object, int32_t id) {
  if (!object) return nullptr;
  for (const auto& [fid, f] : object->fixtures)
    if (fid == id) return f;
  return nullptr;
}

// Destroys the fixture before erasing its entry, because the entry holds the pointer. Returns
// false for an unknown id.
bool PhysicsObject_RemoveFixture(PhysicsObject* object, int32_t id) {
  for (size_t i = 0; i < object->fixtures.size(); ++i) {
    if (object->fixtures[i].first != id) continue;
    Physics_DestroyFixture(object->world, object->fixtures[i].second);
    object->fixtures.erase(object->fixtures.begin() + ptrdiff_t(i));
    return true;
  }
  return false;
}

void PhysicsWorld_DestroyBody(CPhysicsWorld* world, PhysicsObject* object) {
  if (!object || !object->body) return;
  if (!world) world = object->world;
  // Ids are gathered first because deleting a joint alters the edge list being walked.
  std::vector<int32_t> joints;
  for (b2JointEdge* e = object->body->GetJointList(); e; e = e->next)
    if (PhysicsJoint* record = PhysicsJoint_FindByJoint(e->joint)) joints.push_back(record->id);
  for (int32_t id : joints) PhysicsJoint_Delete(id);
  for (b2Fixture* f = object->body->GetFixtureList(); f;) {
    // The next pointer is read before f is destroyed, since f cannot be followed afterwards.
    b2Fixture* next = f->GetNext();
    Physics_DestroyFixture(world, f);
    f = next;
  }
  object->world->world->DestroyBody(object->body);
  // A null body makes a second call return at once.
  object->body = nullptr;
  object->fixtures.clear();
}

void PhysicsObject_Destroy(PhysicsObject* object) {
  if (!object) return;
  // The instance is reached through the body, so it must be fetched before the body goes.
  CInstance* inst = object->body ? Physics_InstanceOf(object->body) : nullptr;
  PhysicsWorld_DestroyBody(object->world, object);
  // The link is cleared only if it still names this record, so a newer one is left alone.
  if (inst && inst->physicsObject == object) inst->physicsObject = nullptr;
  delete object;
}

void PhysicsObject_Wake(b2Body* body) { body->SetAwake(true); }

namespace {
// Yields the body only if it is dynamic, and wakes it; for other bodies the force and impulse
// calls do nothing.
b2Body* Dynamic(PhysicsObject* object) {
  if (!object || object->body->GetType() != b2_dynamicBody) return nullptr;
  object->body->SetAwake(true);
  return object->body;
}
}  // namespace

// The point and force are in world coordinates; a point away from the centre of mass also adds
// torque. Forces act over the next step, whereas impulses change the velocity at once.
void PhysicsObject_ApplyForce(PhysicsObject* object, float px, float py, float fx, float fy) {
  if (!PhysicsCheck_Finite({px, py, fx, fy})) return;
  if (b2Body* b = Dynamic(object)) b->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

void PhysicsObject_ApplyImpulse(PhysicsObject* object, float px, float py, float ix, float iy) {
  if (!PhysicsCheck_Finite({px, py, ix, iy})) return;
  if (b2Body* b = Dynamic(object)) b->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(px, py), true);
}

// The point and the force are both given in the body's frame and turned into world values here.
void PhysicsObject_ApplyLocalForce(PhysicsObject* object, float px, float py, float fx, float fy) {
  if (!PhysicsCheck_Finite({px, py, fx, fy})) return;
  if (b2Body* b = Dynamic(object))
    b->ApplyForce(b->GetWorldVector(b2Vec2(fx, fy)), b->GetWorldPoint(b2Vec2(px, py)), true);
}

void PhysicsObject_ApplyLocalImpulse(PhysicsObject* object, float px, float py, float ix, float iy) {
  if (!PhysicsCheck_Finite({px, py, ix, iy})) return;
  if (b2Body* b = Dynamic(object))
    b->ApplyLinearImpulse(b->GetWorldVector(b2Vec2(ix, iy)), b->GetWorldPoint(b2Vec2(px, py)), true);
}

void PhysicsObject_ApplyTorque(PhysicsObject* object, float torque) {
  if (!PhysicsCheck_Finite({torque})) return;
  if (b2Body* b = Dynamic(object)) b->ApplyTorque(torque, true);
}

void PhysicsObject_ApplyAngularImpulse(PhysicsObject* object, float impulse) {
  if (!PhysicsCheck_Finite({impulse})) return;
  if (b2Body* b = Dynamic(object)) b->ApplyAngularImpulse(impulse, true);
}

void PhysicsObject_SetLinearVelocity(PhysicsObject* object, float x, float y) {
  if (!PhysicsCheck_Finite({x, y})) return;
  b2Body* b = object->body;
  const bool moving = x != 0 || y != 0;
  // The library ignores velocity on a static body, so a nonzero one first turns it kinematic. Zero
  // leaves it static.
  if (moving && b->GetType() == b2_staticBody) b->SetType(b2_kinematicBody);
  if (b->GetType() != b2_staticBody) b->SetLinearVelocity(b2Vec2(x, y));
  b->SetAwake(true);
}

// The finite check follows the conversion, so an overflow in it is caught too. Unlike the linear
// setter, this one leaves a static body static.
void PhysicsObject_SetAngularVelocity(PhysicsObject* object, float degrees) {
  const float w = degrees * kPhysicsPi / 180.0f;
  if (!PhysicsCheck_Finite({w})) return;
  b2Body* b = object->body;
  if (b->GetType() != b2_staticBody) b->SetAngularVelocity(w);
  b->SetAwake(true);
}

// Teleports the body's origin; x and y are used as metres, with no pixel scale applied.
void PhysicsObject_SetPosition(PhysicsObject* object, float x, float y) {
  if (!PhysicsCheck_Finite({x, y})) return;
  object->body->SetTransform(b2Vec2(x, y), object->body->GetAngle());
  object->body->SetAwake(true);
}

void PhysicsObject_SetRotation(PhysicsObject* object, float degrees) {
  const float a = degrees * kPhysicsPi / 180.0f;
  if (!PhysicsCheck_Finite({a})) return;
  object->body->SetTransform(object->body->GetPosition(), a);
  object->body->SetAwake(true);
}

void PhysicsObject_SetMassData(PhysicsObject* object, float mass, float cx, float cy, float inertia) {
  if (!PhysicsCheck_Finite({mass, cx, cy, inertia})) return;
  b2MassData data;
  data.mass = mass;
  data.center.Set(cx, cy);
  data.I = inertia;
  b2Body* b = object->body;
  // The library needs a positive inertia about the centre once it keeps one.
  const float effectiveMass = mass > 0 ? mass : 1.0f;
  // The given inertia is about the body's origin, and the library subtracts mass times squared
  // centre distance. Mass 2, centre (3, 0) and inertia 10 leave 10 - 18 = -8, which is refused;
  // inertia 20 leaves 2 and passes.
  if (b->GetType() == b2_dynamicBody && inertia > 0 && !b->IsFixedRotation() &&
      !(inertia - effectiveMass * b2Dot(data.center, data.center) > 0)) {
    PhysicsCheck_Report(L"m_I > 0.0f");
    return;
  }
  b->SetMassData(&data);
}

namespace {
const CPhysicsContact* ContactOf(const CPhysicsWorld* world, const CInstance* instance) {
  const CPhysicsContact* c = world ? world->currentContact : nullptr;
  if (!c) return nullptr;
  const bool a = c->fixtureA && Physics_InstanceOf(c->fixtureA->GetBody()) == instance;
  const bool b = c->fixtureB && Physics_InstanceOf(c->fixtureB->GetBody()) == instance;
  return a || b ? c : nullptr;
}

// The manifold holding point n and the point's index in it.
bool Locate(const CPhysicsContact* c, int32_t n, int32_t* manifold, int32_t* point) {
  if (n < 0) return false;
  int32_t before = 0;
  for (int32_t i = 0; i < c->manifoldCount; ++i) {
    const int32_t count = c->manifolds[i].pointCount;
    // With point counts 2 and 1, n = 2 fails 0 + 2 > 2 and then passes 2 + 1 > 2, giving manifold
    // 1, point 0.
    if (before + count > n) {
      *manifold = i;
      *point = n - before;
      return true;
    }
    before += count;
  }
  return false;
}
}  // namespace

// Valid point numbers run from 0 to one below this total, across the manifolds in order.
int32_t PhysicsWorld_GetCollisionPointCount(const CPhysicsWorld* world, const CInstance* instance) {
  const CPhysicsContact* c = ContactOf(world, instance);
  if (!c) return 0;
  int32_t total = 0;
  for (int32_t i = 0; i < c->manifoldCount; ++i) total += c->manifolds[i].pointCount;
  return total;
}

bool PhysicsWorld_GetCollisionPoint(const CPhysicsWorld* world, const CInstance* instance, int32_t n, float* x,
                                    float* y) {
  // The outputs are written only on success. Points are stored in metres, so they are divided by
  // the scale: 5 at scale 0.1 gives 50 pixels.
  const CPhysicsContact* c = ContactOf(world, instance);
  int32_t m = 0, p = 0;
  if (!c || !Locate(c, n, &m, &p)) return false;
  *x = c->worldManifolds[m].points[p].x / world->pixelToMetreScale;
  *y = c->worldManifolds[m].points[p].y / world->pixelToMetreScale;
  return true;
}

bool PhysicsWorld_GetCollisionNormal(const CPhysicsWorld* world, const CInstance* instance, int32_t n, float* x,
                                     float* y) {
  // The normal is a direction and is not scaled. Points of one manifold share the same normal.
  const CPhysicsContact* c = ContactOf(world, instance);
  int32_t m = 0, p = 0;
  if (!c || !Locate(c, n, &m, &p)) return false;
  *x = c->worldManifolds[m].normal.x;
  *y = c->worldManifolds[m].normal.y;
  return true;
}

bool PhysicsWorld_TestOverlap(CPhysicsWorld*, CInstance* instance, CInstance* other, float x, float y, float angle) {
  PhysicsObject* a = Physics_ObjectOf(instance);
  PhysicsObject* b = Physics_ObjectOf(other);
  if (!a || !b || !PhysicsCheck_Finite({x, y, angle})) return false;
  // The instance is tested as if placed here, without moving its body; the other body is tested
  // where it stands. x, y and angle are metres and radians.
  const b2Transform placed(b2Vec2(x, y), b2Rot(angle));
  for (b2Fixture* fa = a->body->GetFixtureList(); fa; fa = fa->GetNext())
    for (b2Fixture* fb = b->body->GetFixtureList(); fb; fb = fb->GetNext())
      if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, placed, b->body->GetTransform())) return true;
  return false;
}

