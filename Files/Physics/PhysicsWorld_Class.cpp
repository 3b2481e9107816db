// A room's world: creation, copies, destruction, gravity, the frame's
// update and the collision categories.
#include "Files/Physics/PhysicsWorld_Class.h"

#include <cmath>
#include <vector>

#include "Files/Code/QZVRSException.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Event/Event_State.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Collision.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Run/Run_FrameTimer.h"
#include "Files/Runner/Core/Runner_State.h"

// Casting away const is only needed to call GetUserData; the body itself is not changed. A body
// made without an instance gives null here, so callers test the result.
CInstance* Physics_InstanceOf(const b2Body* body) {
  return body ? reinterpret_cast<CInstance*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}

CPhysicsFilter* Physics_FilterOf(const b2Fixture* fixture) {
  return fixture ? reinterpret_cast<CPhysicsFilter*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer) : nullptr;
}

// The filter is copied to the heap and its address travels in the user data, so the fixture
// carries a filter that the library will not free. The caller's definition stays untouched. Only
// the group is passed to the library's own filter; the 32-bit masks are read by
// CRunnerContactFilter.
b2Fixture* Physics_CreateFixture(b2Body* body, const b2FixtureDef& def, const CPhysicsFilter& filter) {
  b2FixtureDef copy = def;
  copy.userData.pointer = reinterpret_cast<uintptr_t>(new CPhysicsFilter(filter));
  copy.filter.groupIndex = filter.group;
  return body->CreateFixture(&copy);
}

// Order matters: recorded contacts must drop their pointers first, and the filter is reached
// through the fixture, so it has to be deleted while the fixture still exists.
void Physics_DestroyFixture(CPhysicsWorld* world, b2Fixture* fixture) {
  if (world) PhysicsWorld_ForgetFixture(world, fixture);
  delete Physics_FilterOf(fixture);
  fixture->GetBody()->DestroyFixture(fixture);
}

// Gives 0 in older data when there is no current room, a rate at which PhysicsWorldUpdate does
// nothing.
int32_t Physics_FrameRate() {
  if (g_DataVersion2) return int32_t(FrameTimer::GetFPS());
  return g_CurrentRoom ? g_CurrentRoom->speed : 0;
}

bool CRunnerContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  // A fixture without a filter of ours counts as category 1, mask 0xFFFF, group 0.
  const CPhysicsFilter none;
  const CPhysicsFilter* fa = Physics_FilterOf(a);
  const CPhysicsFilter* fb = Physics_FilterOf(b);
  if (!fa) fa = &none;
  if (!fb) fb = &none;
  // A shared non-zero group decides alone, whatever the masks say: two fixtures in group 3
  // collide, two in group -3 do not.
  if (fa->group == fb->group && fa->group != 0) return fa->group > 0;
  // Both sides must accept. Category 1 with mask 2 meets category 2 with mask 1; if the second
  // mask were 4, 1 & 4 is 0 and the pair passes through.
  return (fa->maskBits & fb->categoryBits) != 0 && (fa->categoryBits & fb->maskBits) != 0;
}

// Contacts with a sensor are never solved, so PostSolve would not report them; they are recorded
// when the touch begins.
void CRunnerContactListener::BeginContact(b2Contact* contact) {
  if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) m_world->contacts.Push(contact);
}

void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) {
  m_world->contacts.Push(contact);
}

CPhysicsWorld* PhysicsWorld_Create(float pixelToMetreScale, int32_t updateRate) {
  auto* w = new CPhysicsWorld();
  w->pixelToMetreScale = pixelToMetreScale;
  w->updateRate = updateRate;
  w->world = std::make_unique<b2World>(b2Vec2(0, 10));
  w->world->SetAutoClearForces(false);
  w->listener = std::make_unique<CRunnerContactListener>(w);
  w->filter = std::make_unique<CRunnerContactFilter>();
  // The library keeps plain pointers to both helpers, so they must stay alive for as long as it
  // may call them.
  w->world->SetContactListener(w->listener.get());
  w->world->SetContactFilter(w->filter.get());
  return w;
}

// Copies settings only: scale, rate, iterations and gravity. The new world has no bodies, joints
// or categories, and is not paused.
CPhysicsWorld* PhysicsWorld_CreateCopy(const CPhysicsWorld* source) {
  if (!source) return nullptr;
  CPhysicsWorld* copy = PhysicsWorld_Create(source->pixelToMetreScale, source->updateRate);
  copy->iterations = source->iterations;
  copy->world->SetGravity(source->world->GetGravity());
  return copy;
}

// Whatever room holds the world, every instance with a body in it loses its
// physics object, and its joints leave the registry before the library
// frees them with the world.
void PhysicsWorld_Destroy(CPhysicsWorld* world) {
  if (!world) return;
  world->particles.Clear();
  // Detached before the listener is freed, so that taking bodies apart below cannot call it.
  world->world->SetContactListener(nullptr);
  world->listener.reset();
  // Destroying an object removes its body from the library's list, so the bodies are gathered
  // before any of them goes.
  std::vector<b2Body*> bodies;
  for (b2Body* b = world->world->GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
  for (b2Body* b : bodies) {
    CInstance* inst = Physics_InstanceOf(b);
    PhysicsObject* object = inst ? Physics_ObjectOf(inst) : nullptr;
    // Only the object that really owns this body is dropped; the instance may refer to another
    // one.
    if (object && object->body == b) PhysicsObject_Destroy(object);
  }
  PhysicsJoint_DeleteWorld(world);
  // Bodies that had no physics object are still here. The library frees their fixtures but not
  // what the user data points to.
  for (b2Body* b = world->world->GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) delete Physics_FilterOf(f);
  world->world.reset();
  world->debugRender.reset();
  delete world;
}

void PhysicsWorld_SetGravity(CPhysicsWorld* world, float x, float y) {
  if (!world || !PhysicsCheck_Finite({x, y})) return;
  world->world->SetGravity(b2Vec2(x, y));
  // Sleeping bodies would not feel the new gravity until something touched them, so the dynamic
  // ones are woken; zero gravity gives them no reason to move.
  if (x == 0 && y == 0) return;
  for (b2Body* b = world->world->GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody) PhysicsObject_Wake(b);
}

// The running event's entry too: an event may destroy the body of the
// instance whose event comes next.
void PhysicsWorld_ForgetFixture(CPhysicsWorld* world, const b2Fixture* fixture) {
  if (!world) return;
  world->contacts.Forget(fixture);
  // The running entry is a local copy in CollisionEvents, out of reach of the stack's Forget.
  if (CPhysicsContact* c = world->currentContact) {
    if (c->fixtureA == fixture) c->fixtureA = nullptr;
    if (c->fixtureB == fixture) c->fixtureB = nullptr;
  }
}

namespace {
void AdvancePaths(CPhysicsWorld* world) {
  if (!g_CurrentRoom) return;
  for (CInstance* i = g_CurrentRoom->active.head; i; i = i->roomNext) {
    if (!i->pathRec) continue;
    if (i->AdvancePath()) PerformEvent_Catch(i, i, EV_OTHER, EV_END_OF_PATH);
    // Looked up after the event, which may have removed the body. Static and kinematic bodies
    // follow the path, in metres: x 200 at scale 0.1 becomes 20. Dynamic bodies stay with the
    // solver.
    PhysicsObject* object = Physics_ObjectOf(i);
    if (object && object->body->GetType() != b2_dynamicBody)
      PhysicsObject_SetPosition(object, i->x * world->pixelToMetreScale, i->y * world->pixelToMetreScale);
  }
}

// Bodies of destroyed instances go; the others remember where they were.
void Prologue(CPhysicsWorld* world) {
  std::vector<PhysicsObject*> doomed;
  for (b2Body* b = world->world->GetBodyList(); b; b = b->GetNext()) {
    CInstance* inst = Physics_InstanceOf(b);
    PhysicsObject* object = inst ? Physics_ObjectOf(inst) : nullptr;
    if (!object) continue;
    if (inst->flags & INSTANCE_DESTROYED) {
      doomed.push_back(object);
      continue;
    }
    object->previousX = b->GetPosition().x;
    object->previousY = b->GetPosition().y;
  }
  // Destroyed only after the walk, which needs each body's link to the next.
  for (PhysicsObject* object : doomed) PhysicsObject_Destroy(object);
}

// Splits one frame into full steps and a last partial one. At 60 updates and 40 frames a second,
// remaining is 1.5: one step of 1/60 and one of 1/120, together 1/40 second. Both rates must be
// above zero, which PhysicsWorldUpdate ensures.
void SubSteps(CPhysicsWorld* world, int32_t frameRate) {
  const float dt = 1.0f / float(world->updateRate);
  float remaining = float(world->updateRate) / float(frameRate);
  while (remaining > 0) {
    const float step = remaining > 1 ? dt : remaining * dt;
    world->world->Step(step, world->iterations, world->iterations);
    world->particles.Step(world->world.get(), step);
    remaining -= 1;
  }
}

void WriteBack(CPhysicsWorld* world) {
  const float scale = world->pixelToMetreScale;
  for (b2Body* b = world->world->GetBodyList(); b; b = b->GetNext()) {
    CInstance* inst = Physics_InstanceOf(b);
    PhysicsObject* object = inst ? Physics_ObjectOf(inst) : nullptr;
    if (!object) continue;
    const float a = b->GetAngle();
    float ox = object->offsetX, oy = object->offsetY;
    // The offset turns with the body: (10, 0) at a quarter turn becomes (0, 10). It is in pixels,
    // so it is added after the division by scale.
    if (ox != 0 || oy != 0) {
      const float c = std::cos(a), s = std::sin(a);
      const float rx = ox * c - oy * s, ry = ox * s + oy * c;
      ox = rx;
      oy = ry;
    }
    inst->x = b->GetPosition().x / scale + ox;
    inst->y = b->GetPosition().y / scale + oy;
    // Image angles run the opposite way to body angles and in degrees: a body at pi/2 gives -90.
    inst->SetImageAngle(-a * 180.0f / kPhysicsPi);
    inst->flags |= INSTANCE_BBOX_DIRTY;
    RTree_MarkInstanceDirty(inst);
  }
}

void CollisionEvents(CPhysicsWorld* world) {
  while (CPhysicsContact* entry = world->contacts.Pop()) {
    // A fixture destroyed since the contact was recorded has been set to null, so the entry is
    // dropped.
    if (!entry->fixtureA || !entry->fixtureB) continue;
    CInstance* a = Physics_InstanceOf(entry->fixtureA->GetBody());
    CInstance* b = Physics_InstanceOf(entry->fixtureB->GetBody());
    if (!a || !b) continue;
    // The entry is copied: an event may destroy bodies, which clears
    // fixtures in the entries still recorded.
    CPhysicsContact current = *entry;
    world->currentContact = &current;
    if (!(a->flags & INSTANCE_DESTROYED) && !(b->flags & INSTANCE_DESTROYED)) {
      PerformEvent_Catch(a, b, EV_COLLISION, b->object_index);
      PerformEvent_Catch(b, a, EV_COLLISION, a->object_index);
    }
    // The copy dies with this pass of the loop, so the pointer must not outlive it.
    world->currentContact = nullptr;
  }
}
}  // namespace

void PhysicsWorldUpdate(CPhysicsWorld* world, int32_t frameRate, bool anyOnPath) {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_PhysicsWorldUpdate);
  if (!world || frameRate <= 0) return;
  // No script runs here: an error is shown on the console, not thrown
  // (the events catch their own).
  try {
    // Paths advance even while the world is paused; everything after the next line does not.
    if (anyOnPath) AdvancePaths(world);
    if (world->paused || world->updateRate <= 0) return;
    Prologue(world);
    SubSteps(world, frameRate);
    world->world->ClearForces();
    WriteBack(world);
  } catch (const QZVRSException& e) {
    g_DebugConsole->Output("%s\n", e.Message());
    return;
  }
  // Events come last so that they see the positions just written back. They are skipped if the
  // update failed.
  CollisionEvents(world);
}

namespace {
void Partners(int32_t objectIndex, std::vector<int32_t>* out) {
  out->clear();
  CollisionPairs_ForEach([&](int32_t a, int32_t b) {
    if (a != objectIndex && b != objectIndex) return;
    const int32_t other = a == objectIndex ? b : a;
    if (other != -1) out->push_back(other);
  });
}
}  // namespace

int32_t PhysicsWorld_AssignCollisionCategory(CPhysicsWorld* world, int32_t objectIndex) {
  std::vector<int32_t> partners, parentPartners;
  Partners(objectIndex, &partners);
  if (partners.empty()) return -1;
  // Climbs to the furthest ancestor reached while the partner count stays equal, so related
  // objects share one of the 32 entries. Only counts are compared. If object 7 and its parent 3
  // each have two partners, the entry belongs to 3.
  int32_t owner = objectIndex;
  // The bound ends the walk if the parent links form a loop.
  for (int guard = 0; guard < 10000; ++guard) {
    const CObjectDef* def = Object_Get(owner);
    if (!def || def->parentIndex < 0 || !Object_Get(def->parentIndex)) break;
    Partners(def->parentIndex, &parentPartners);
    if (parentPartners.size() != partners.size()) break;
    owner = def->parentIndex;
  }
  int32_t entry = -1;
  // An existing entry is looked for before a free one is taken, so an owner never gets two.
  for (int32_t i = 0; i < kPhysicsCategoryCount && entry < 0; ++i)
    if (world->categories[i].objectIndex == owner) entry = i;
  for (int32_t i = 0; i < kPhysicsCategoryCount && entry < 0; ++i)
    if (world->categories[i].objectIndex == -1) {
      // Entry i owns bit i: entry 5 gets 32.
      world->categories[i] = {owner, 1u << i, 0};
      entry = i;
    }
  if (entry < 0) {
    const char* name = Object_GetName(objectIndex);
    RuntimeError_Show(
        "Unable to assign a collision category for object %s.\nConsider using parenting to reduce collision "
        "overheads where possible.",
        name ? name : "");
    return -1;
  }
  CPhysicsCategory& found = world->categories[entry];
  // The bits are set on both sides because ShouldCollide needs both to agree. A partner with no
  // entry under its own index adds nothing here.
  for (int32_t partner : partners)
    for (CPhysicsCategory& c : world->categories)
      if (c.objectIndex == partner && c.objectIndex != -1) {
        found.maskBits |= c.categoryBits;
        c.maskBits |= found.categoryBits;
      }
  return entry;
}
