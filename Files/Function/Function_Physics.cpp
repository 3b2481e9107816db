// The physics builtins: worlds, fixture definitions, instance bodies and
// joints. Lengths in pixels are multiplied by the current room's world
// scale; angles in degrees turn into radians with pi as a float.
#include "Files/Function/Function_Physics.h"

#include <algorithm>
#include <cmath>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Physics_Common.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/World/Instance_Iterator.h"
#include "Files/Physics/Draw/Physics_Draw.h"
#include "Files/Room/Room_Class.h"

using namespace PhysicsBuiltins;

namespace {
// Gives scripts control of the physics simulation in stages: a world is created for the current
// room, fixture definitions are built up by id and bound to instances, and the resulting bodies
// can then be pushed, queried or joined. The Need helpers fetch an object or show the error, so a
// builtin has only to stop when they fail. Families of similar builtins are templates that do the
// lookup and checks once and take the differing step as a function argument. The table at the end
// pairs the script names with these functions.
constexpr const char* kNoWorld = "The current room does not have a physics world representation";
constexpr const char* kNoBody = "The instance does not have an associated physics representation";
constexpr const char* kNoFixture = "The physics fixture does not exist";
constexpr const char* kNoJoint = "A joint does not exist";

// Shows the error itself and returns null, so a caller must stop without a second message.
CPhysicsWorld* NeedWorld() {
  CPhysicsWorld* w = World();
  if (!w) RuntimeError_Show("%s", kNoWorld);
  return w;
}

// Comes before anything that goes through g_CurrentRoom, which can be null.
bool NeedRoom() {
  if (g_CurrentRoom) return true;
  RuntimeError_Show("No room is available to create a physics world for");
  return false;
}

// Fails both for an instance without a body and for a self that is not an instance.
PhysicsObject* NeedBody(QZObjectBase* self) {
  PhysicsObject* o = Physics_ObjectOf(AsInstance(self));
  if (!o) RuntimeError_Show("%s", kNoBody);
  return o;
}

// The fixture id is taken from args[0], so any builtin that uses this helper must have the id as
// its first argument.
CPhysicsFixture* NeedFixture(const RValue* args) {
  CPhysicsFixture* f = PhysicsFixture_Find(I(args, 0));
  if (!f) RuntimeError_Show("%s", kNoFixture);
  return f;
}

// --- world ---
QZ_BUILTIN(F_physics_world_create) {
  if (!NeedRoom()) return;
  const float scale = F(args, 0);
  const int32_t rate = Physics_FrameRate();
  // A room keeps the world it already has: a second call only replaces the scale and the update
  // rate. Nothing already in the world is converted to the new scale here.
  if (CPhysicsWorld* w = g_CurrentRoom->physicsWorld) {
    w->pixelToMetreScale = scale;
    w->updateRate = rate;
    return;
  }
  g_CurrentRoom->physicsWorld = PhysicsWorld_Create(scale, rate);
}

QZ_BUILTIN(F_physics_world_gravity) {
  if (!NeedRoom()) return;
  // The two checks give different errors, one for no current room and one for a room whose world
  // was not created.
  if (CPhysicsWorld* w = NeedWorld()) PhysicsWorld_SetGravity(w, F(args, 0), F(args, 1));
}

QZ_BUILTIN(F_physics_world_update_speed) {
  if (!NeedRoom()) return;
  // Replaces the rate that physics_world_create took from the frame rate. Calling create again
  // sets it back to the frame rate.
  if (CPhysicsWorld* w = NeedWorld()) w->updateRate = I(args, 0);
}

QZ_BUILTIN(F_physics_world_update_iterations) {
  if (!NeedRoom()) return;
  if (CPhysicsWorld* w = NeedWorld()) w->iterations = I(args, 0);
}

QZ_BUILTIN(F_physics_world_draw_debug) {
  if (CPhysicsWorld* w = NeedWorld()) PhysicsWorld_DrawDebug(w, I(args, 0));
}

QZ_BUILTIN(F_physics_pause_enable) {
  // Uses World directly, not NeedWorld, because this message carries the builtin's name in front.
  CPhysicsWorld* w = World();
  if (!w) {
    RuntimeError_Show("physics_pause_enable() %s", kNoWorld);
    return;
  }
  w->paused = B(args, 0);
}

// --- fixture definitions ---
QZ_BUILTIN(F_physics_fixture_create) { Real(result, PhysicsFixture_Create()->id); }

QZ_BUILTIN(F_physics_fixture_delete) { PhysicsFixture_Delete(I(args, 0)); }

// Set is fixed at compile time, so each setter yields its own function with the plain builtin
// signature that the table needs. A setter is not called with a null fixture, and its own values
// start at index 1.
template <void (*Set)(CPhysicsFixture*, const RValue*)>
QZ_BUILTIN(F_fixture_set) {
  if (CPhysicsFixture* f = NeedFixture(args)) Set(f, args);
}

// Can only switch the flag on; the builtin takes no value beyond the fixture id.
void SetKinematic(CPhysicsFixture* f, const RValue*) { f->kinematic = true; }
void SetAwake(CPhysicsFixture* f, const RValue* a) { f->awake = B(a, 1); }
void SetDensity(CPhysicsFixture* f, const RValue* a) { f->density = F(a, 1); }
void SetRestitution(CPhysicsFixture* f, const RValue* a) { f->restitution = F(a, 1); }
// Negative friction is raised to 0: -0.5 is stored as 0, and 0.4 stays 0.4.
void SetFriction(CPhysicsFixture* f, const RValue* a) { f->friction = std::max(0.0f, F(a, 1)); }
// The group is stored in 16 bits, so values should stay within -32768 to 32767. A value of 65537
// would be stored as 1.
void SetGroup(CPhysicsFixture* f, const RValue* a) { f->group = static_cast<int16_t>(I(a, 1)); }
void SetSensor(CPhysicsFixture* f, const RValue* a) { f->sensor = B(a, 1); }
void SetLinearDamping(CPhysicsFixture* f, const RValue* a) { f->linearDamping = F(a, 1); }
void SetAngularDamping(CPhysicsFixture* f, const RValue* a) { f->angularDamping = F(a, 1); }
void SetPolygon(CPhysicsFixture* f, const RValue*) { PhysicsFixture_SetPolygonShape(f); }
void SetChain(CPhysicsFixture* f, const RValue* a) { PhysicsFixture_SetChainShape(f, B(a, 1)); }

// Shapes measured in pixels need the world's scale: the world is asked
// for before the fixture, as every builtin orders its checks.
template <void (*Set)(CPhysicsFixture*, const RValue*, float)>
QZ_BUILTIN(F_fixture_shape) {
  CPhysicsWorld* w = NeedWorld();
  if (!w) return;
  // The scale is read at the time of this call, so a later change of the world's scale does not
  // alter a shape that is already set.
  if (CPhysicsFixture* f = NeedFixture(args)) Set(f, args, w->pixelToMetreScale);
}

// With a scale of 0.1, a radius of 32 pixels is stored as 3.2.
void SetCircle(CPhysicsFixture* f, const RValue* a, float s) { PhysicsFixture_SetCircleShape(f, F(a, 1) * s); }
void SetBox(CPhysicsFixture* f, const RValue* a, float s) { PhysicsFixture_SetBoxShape(f, F(a, 1) * s, F(a, 2) * s); }
// All four values are lengths, so each one is scaled.
void SetEdge(CPhysicsFixture* f, const RValue* a, float s) {
  PhysicsFixture_SetEdgeShape(f, F(a, 1) * s, F(a, 2) * s, F(a, 3) * s, F(a, 4) * s);
}
void AddPoint(CPhysicsFixture* f, const RValue* a, float s) {
  // The point is scaled before it is tested. A refused point is only reported, and the script can
  // go on using the definition.
  if (!PhysicsFixture_AddPoint(f, F(a, 1) * s, F(a, 2) * s))
    RuntimeError_Show("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

QZ_BUILTIN(F_physics_fixture_bind) {
  // The same bind as the _ext form with both offsets at 0.
  Real(result, PhysicsFixture_BindToTarget(self, other, I(args, 0), I(args, 1), 0, 0));
}

QZ_BUILTIN(F_physics_fixture_bind_ext) {
  // The two offsets are handed over as given, without the world scale that the shape setters
  // apply.
  Real(result, PhysicsFixture_BindToTarget(self, other, I(args, 0), I(args, 1), F(args, 2), F(args, 3)));
}

// --- instance bodies ---
template <void (*Apply)(PhysicsObject*, float, float, float, float)>
QZ_BUILTIN(F_apply_at_point) {
  // The body is asked for before the world, so an instance without a body gets that error even
  // when the world is missing too.
  PhysicsObject* o = NeedBody(self);
  if (!o) return;
  CPhysicsWorld* w = NeedWorld();
  if (!w) return;
  const float s = w->pixelToMetreScale;
  // Only the point is a position and gets scaled; the force or impulse passes unchanged. With a
  // scale of 0.1, the point (100, 50) becomes (10, 5), and a force of (3, 0) stays (3, 0).
  Apply(o, F(args, 0) * s, F(args, 1) * s, F(args, 2), F(args, 3));
}

QZ_BUILTIN(F_physics_apply_angular_impulse) {
  PhysicsObject* o = NeedBody(self);
  // The world is not used by the call, but without one the impulse is not applied and the error is
  // shown. The torque builtin below asks only for the body.
  if (o && NeedWorld()) PhysicsObject_ApplyAngularImpulse(o, F(args, 0));
}

QZ_BUILTIN(F_physics_apply_torque) {
  if (PhysicsObject* o = NeedBody(self)) PhysicsObject_ApplyTorque(o, F(args, 0));
}

QZ_BUILTIN(F_physics_mass_properties) {
  PhysicsObject* o = NeedBody(self);
  if (!o) return;
  CPhysicsWorld* w = NeedWorld();
  if (!w) return;
  const float s = w->pixelToMetreScale;
  // Only the middle pair is scaled from pixels; the first and last values are passed as given.
  PhysicsObject_SetMassData(o, F(args, 0), F(args, 1) * s, F(args, 2) * s, F(args, 3));
}

QZ_BUILTIN(F_physics_draw_debug) {
  CPhysicsWorld* w = NeedWorld();
  if (!w) return;
  // An instance without a body simply draws nothing, with no error. The scale is inverted to get
  // from world units back to pixels: 0.1 becomes 10.
  if (PhysicsObject* o = Physics_ObjectOf(AsInstance(self))) PhysicsObject_DrawDebug(o, 1.0f / w->pixelToMetreScale);
}

QZ_BUILTIN(F_physics_test_overlap) {
  // Set first, so an error and a search without a hit both give 0.
  Real(result, 0);
  CInstance* me = AsInstance(self);
  if (!NeedBody(self)) return;
  int32_t target = I(args, 3);
  // -1 stands for self's own object, so the test then runs against instances of the same object.
  // It has to be replaced before the iterator is set up.
  if (target == -1) target = me->object_index;
  CPhysicsWorld* w = NeedWorld();
  if (!w) return;
  const float s = w->pixelToMetreScale;
  // Brings the trial position into world units and the angle into radians: 90 degrees becomes
  // about 1.571.
  const float x = F(args, 0) * s, y = F(args, 1) * s, a = F(args, 2) * kPhysicsPi / 180.0f;
  InstanceIterator it;
  it.Init(target, self, other, false);
  while (QZObjectBase* candidate = it.Next()) {
    // The iterator moves on before the candidate is examined, so the continue below cannot bring
    // the same candidate back.
    it.Advance();
    CInstance* inst = AsInstance(candidate);
    if (!inst || !inst->IsActive()) continue;
    // One overlap settles the answer, so the remaining instances are not tested.
    if (PhysicsWorld_TestOverlap(w, me, inst, x, y, a)) {
      Real(result, 1);
      return;
    }
  }
}

QZ_BUILTIN(F_physics_remove_fixture) {
  // -1 remains when there is no world or when no active instance with a body matches the target.
  Real(result, -1);
  if (!World()) {
    RuntimeError_Show("%s", kNoWorld);
    return;
  }
  const int32_t id = I(args, 1);
  InstanceIterator it;
  it.Init(I(args, 0), self, other, false);
  while (QZObjectBase* candidate = it.Next()) {
    it.Advance();
    CInstance* inst = AsInstance(candidate);
    if (!inst || !inst->IsActive()) continue;
    // Each body visited overwrites the result, so with several matching instances it tells about
    // the last one: removed from the first but not found on the second gives 0.
    if (PhysicsObject* o = Physics_ObjectOf(inst)) Real(result, PhysicsObject_RemoveFixture(o, id) ? 1 : 0);
  }
}

// The id is looked up among the fixtures on self's body, not among the definitions that the
// physics_fixture_* setters edit. A missing body gives -1 with an error, while a missing fixture
// gives 0 without one.
template <float (*Read)(const b2Fixture*)>
QZ_BUILTIN(F_fixture_get) {
  PhysicsObject* o = Physics_ObjectOf(AsInstance(self));
  if (!o) {
    Real(result, -1);
    RuntimeError_Show("%s", kNoBody);
    return;
  }
  const b2Fixture* f = PhysicsObject_FindFixture(o, I(args, 0));
  Real(result, f ? Read(f) : 0);
}

float Friction(const b2Fixture* f) { return f->GetFriction(); }
float Density(const b2Fixture* f) { return f->GetDensity(); }
float Restitution(const b2Fixture* f) { return f->GetRestitution(); }

// An unknown fixture id is ignored without a message. The value is tested for being finite before
// Write runs, so the writers below get neither NaN nor infinity.
template <void (*Write)(b2Fixture*, float)>
QZ_BUILTIN(F_fixture_put) {
  Real(result, 0);
  PhysicsObject* o = Physics_ObjectOf(AsInstance(self));
  if (!o) {
    RuntimeError_Show("%s", kNoBody);
    return;
  }
  const float v = F(args, 1);
  if (b2Fixture* f = PhysicsObject_FindFixture(o, I(args, 0)); f && PhysicsCheck_Finite({v})) Write(f, v);
}

// Clamps negative values to 0 in the same way as the setter for definitions.
void PutFriction(b2Fixture* f, float v) { f->SetFriction(std::max(0.0f, v)); }
void PutDensity(b2Fixture* f, float v) {
  // Written as a negated comparison so that NaN would be refused along with negative values. The
  // density then keeps its old value.
  if (!(v >= 0)) {
    PhysicsCheck_Report(L"b2IsValid(density) && density >= 0.0f");
    return;
  }
  f->SetDensity(v);
  // Box2D does not update a body's mass when a fixture's density changes, so without this call the
  // new density would have no effect on its motion.
  f->GetBody()->ResetMassData();
}
void PutRestitution(b2Fixture* f, float v) { f->SetRestitution(v); }

// --- joints ---
struct JointPair {
  // After FindPair returns true, all three pointers are set and both instances have a body. After
  // false they may be partly filled and must not be used.
  CInstance* a = nullptr;
  CInstance* b = nullptr;
  CPhysicsWorld* world = nullptr;
};

// Steps 1-4 and 6 of every creator; false after a reported error.
bool FindPair(const RValue* args, QZObjectBase* self, QZObjectBase* other, const char* name, JointPair* pair,
              PhysicsJoint** gear1 = nullptr, PhysicsJoint** gear2 = nullptr) {
  pair->a = Physics_FindInstance(I(args, 0), self, other);
  if (!pair->a) {
    RuntimeError_Show("Unable to find instance: %d", I(args, 0));
    return false;
  }
  pair->b = Physics_FindInstance(I(args, 1), self, other);
  if (!pair->b) {
    RuntimeError_Show("Unable to find instance: %d", I(args, 1));
    return false;
  }
  // Fetched here because the message for a missing body depends on it, but a missing world is
  // reported on its own only after the gear joints have been checked.
  pair->world = World();
  if (!Physics_ObjectOf(pair->a) || !Physics_ObjectOf(pair->b)) {
    // Without a world, the lack of a world is named as the cause instead of the instance.
    if (pair->world)
      RuntimeError_Show("%s: An instance does not have an associated physics representation", name);
    else
      RuntimeError_Show("%s", kNoWorld);
    return false;
  }
  // Only the gear builtin passes these pointers, and they must come as a pair, since gear2 is
  // written without a test of its own. For other joints, arguments 2 and 3 are ordinary values.
  if (gear1) {
    *gear1 = PhysicsJoint_Find(I(args, 2));
    *gear2 = PhysicsJoint_Find(I(args, 3));
    if (!*gear1 || !*gear2) {
      RuntimeError_Show("%s", kNoJoint);
      return false;
    }
  }
  if (!pair->world) {
    RuntimeError_Show("%s", kNoWorld);
    return false;
  }
  return true;
}

// Needs a pair that FindPair has accepted, because the result of the body lookup is used without a
// null test.
b2Body* BodyA(const JointPair& p) { return Physics_ObjectOf(p.a)->body; }
b2Body* BodyB(const JointPair& p) { return Physics_ObjectOf(p.b)->body; }

QZ_BUILTIN(F_physics_joint_distance_create) {
  // The creators share this pattern: -1 goes in first, FindPair reports what is wrong, and the
  // joint's id replaces -1 only when the checks pass.
  Real(result, -1);
  JointPair p;
  if (!FindPair(args, self, other, "physics_joint_distance_create", &p)) return;
  // Arguments 0 and 1 were used up by FindPair, so the joint's own values start at 2. They are
  // passed on without scaling here, together with the world that holds the scale.
  Real(result, PhysicsWorld_CreateDistanceJoint(p.world, BodyA(p), BodyB(p), F(args, 2), F(args, 3), F(args, 4),
                                                F(args, 5), B(args, 6)));
}

QZ_BUILTIN(F_physics_joint_rope_create) {
  Real(result, -1);
  JointPair p;
  if (!FindPair(args, self, other, "physics_rope_distance_create", &p)) return;
  Real(result, PhysicsWorld_CreateRopeJoint(p.world, BodyA(p), BodyB(p), F(args, 2), F(args, 3), F(args, 4),
                                            F(args, 5), F(args, 6), B(args, 7)));
}

QZ_BUILTIN(F_physics_joint_revolute_create) {
  Real(result, -1);
  JointPair p;
  if (!FindPair(args, self, other, "physics_joint_revolute_create", &p)) return;
  // Degrees to radians for arguments 4 and 5 alone: a limit of 45 becomes about 0.785. The motor
  // values after them are passed as they come.
  const float k = kPhysicsPi / 180.0f;
  Real(result, PhysicsWorld_CreateRevoluteJoint(p.world, BodyA(p), BodyB(p), F(args, 2), F(args, 3), F(args, 4) * k,
                                                F(args, 5) * k, B(args, 6), F(args, 7), F(args, 8), B(args, 9),
                                                B(args, 10)));
}

QZ_BUILTIN(F_physics_joint_prismatic_create) {
  Real(result, -1);
  JointPair p;
  if (!FindPair(args, self, other, "physics_joint_prismatic_create", &p)) return;
  // No argument is converted here, in contrast to the revolute joint, where two of them are
  // angles.
  Real(result, PhysicsWorld_CreatePrismaticJoint(p.world, BodyA(p), BodyB(p), F(args, 2), F(args, 3), F(args, 4),
                                                 F(args, 5), F(args, 6), F(args, 7), B(args, 8), F(args, 9),
                                                 F(args, 10), B(args, 11), B(args, 12)));
}

QZ_BUILTIN(F_physics_joint_pulley_create) {
  Real(result, -1);
  JointPair p;
  if (!FindPair(args, self, other, "physics_joint_pulley_create", &p)) return;
  Real(result, PhysicsWorld_CreatePulleyJoint(p.world, BodyA(p), BodyB(p), F(args, 2), F(args, 3), F(args, 4),
                                              F(args, 5), F(args, 6), F(args, 7), F(args, 8), F(args, 9),
                                              F(args, 10), B(args, 11)));
}

QZ_BUILTIN(F_physics_joint_wheel_create) {
  Real(result, -1);
  JointPair p;
  if (!FindPair(args, self, other, "physics_joint_wheel_create", &p)) return;
  Real(result, PhysicsWorld_CreateWheelJoint(p.world, BodyA(p), BodyB(p), F(args, 2), F(args, 3), F(args, 4),
                                             F(args, 5), B(args, 6), F(args, 7), F(args, 8), F(args, 9),
                                             F(args, 10), B(args, 11)));
}

QZ_BUILTIN(F_physics_joint_gear_create) {
  Real(result, -1);
  JointPair p;
  PhysicsJoint *j1 = nullptr, *j2 = nullptr;
  // Arguments 2 and 3 are ids of existing joints, which FindPair resolves into j1 and j2. That
  // leaves argument 4 as the only plain value.
  if (!FindPair(args, self, other, "physics_joint_gear_create", &p, &j1, &j2)) return;
  Real(result, PhysicsWorld_CreateGearJoint(p.world, BodyA(p), BodyB(p), j1, j2, F(args, 4)));
}

QZ_BUILTIN(F_physics_joint_weld_create) {
  Real(result, -1);
  JointPair p;
  if (!FindPair(args, self, other, "physics_joint_weld_create", &p)) return;
  Real(result, PhysicsWorld_CreateWeldJoint(p.world, BodyA(p), BodyB(p), F(args, 2), F(args, 3), F(args, 4),
                                            F(args, 5), F(args, 6), B(args, 7)));
}

QZ_BUILTIN(F_physics_joint_friction_create) {
  Real(result, -1);
  JointPair p;
  if (!FindPair(args, self, other, "physics_joint_friction_create", &p)) return;
  Real(result, PhysicsWorld_CreateFrictionJoint(p.world, BodyA(p), BodyB(p), F(args, 2), F(args, 3), F(args, 4),
                                                F(args, 5), B(args, 6)));
}

// Does not ask for a world: the joint id alone decides, and an unknown id shows the error.
PhysicsJoint* NeedJoint(const RValue* args) {
  PhysicsJoint* j = PhysicsJoint_Find(I(args, 0));
  if (!j) RuntimeError_Show("%s", kNoJoint);
  return j;
}

QZ_BUILTIN(F_physics_joint_enable_motor) {
  if (PhysicsJoint* j = NeedJoint(args)) PhysicsJoint_EnableMotor(j, B(args, 1));
}

QZ_BUILTIN(F_physics_joint_get_value) {
  // With an unknown joint id, nothing is written to the result here.
  if (PhysicsJoint* j = NeedJoint(args)) Real(result, PhysicsJoint_GetValue(j, I(args, 1)));
}

QZ_BUILTIN(F_physics_joint_set_value) {
  if (PhysicsJoint* j = NeedJoint(args)) PhysicsJoint_SetValue(j, I(args, 1), F(args, 2));
}

QZ_BUILTIN(F_physics_joint_delete) {
  // The id goes straight to the delete without NeedJoint, so an unknown id shows no error at this
  // point.
  if (NeedWorld()) PhysicsJoint_Delete(I(args, 0));
}

// These functions read their arguments by position without checking argc, so the count in a row
// must cover the highest index used. The revolute creator reads up to args[10], and its row says
// 11. For the template rows, the count depends on the setter: SetKinematic needs only the id,
// while SetEdge needs the id and four lengths.
const CBuiltinDef kPhysicsBuiltins[] = {
    {"physics_world_create", F_physics_world_create, 1},
    {"physics_world_gravity", F_physics_world_gravity, 2},
    {"physics_world_update_speed", F_physics_world_update_speed, 1},
    {"physics_world_update_iterations", F_physics_world_update_iterations, 1},
    {"physics_world_draw_debug", F_physics_world_draw_debug, 1},
    {"physics_pause_enable", F_physics_pause_enable, 1},
    {"physics_fixture_create", F_physics_fixture_create, 0},
    {"physics_fixture_set_kinematic", F_fixture_set<SetKinematic>, 1},
    {"physics_fixture_set_awake", F_fixture_set<SetAwake>, 2},
    {"physics_fixture_set_density", F_fixture_set<SetDensity>, 2},
    {"physics_fixture_set_restitution", F_fixture_set<SetRestitution>, 2},
    {"physics_fixture_set_friction", F_fixture_set<SetFriction>, 2},
    {"physics_fixture_set_collision_group", F_fixture_set<SetGroup>, 2},
    {"physics_fixture_set_sensor", F_fixture_set<SetSensor>, 2},
    {"physics_fixture_set_linear_damping", F_fixture_set<SetLinearDamping>, 2},
    {"physics_fixture_set_angular_damping", F_fixture_set<SetAngularDamping>, 2},
    {"physics_fixture_set_circle_shape", F_fixture_shape<SetCircle>, 2},
    {"physics_fixture_set_box_shape", F_fixture_shape<SetBox>, 3},
    {"physics_fixture_set_edge_shape", F_fixture_shape<SetEdge>, 5},
    {"physics_fixture_set_polygon_shape", F_fixture_set<SetPolygon>, 1},
    {"physics_fixture_set_chain_shape", F_fixture_set<SetChain>, 2},
    {"physics_fixture_add_point", F_fixture_shape<AddPoint>, 3},
    {"physics_fixture_bind", F_physics_fixture_bind, 2},
    {"physics_fixture_bind_ext", F_physics_fixture_bind_ext, 4},
    {"physics_fixture_delete", F_physics_fixture_delete, 1},
    {"physics_apply_force", F_apply_at_point<PhysicsObject_ApplyForce>, 4},
    {"physics_apply_impulse", F_apply_at_point<PhysicsObject_ApplyImpulse>, 4},
    {"physics_apply_angular_impulse", F_physics_apply_angular_impulse, 1},
    {"physics_apply_local_force", F_apply_at_point<PhysicsObject_ApplyLocalForce>, 4},
    {"physics_apply_local_impulse", F_apply_at_point<PhysicsObject_ApplyLocalImpulse>, 4},
    {"physics_apply_torque", F_physics_apply_torque, 1},
    {"physics_mass_properties", F_physics_mass_properties, 4},
    {"physics_draw_debug", F_physics_draw_debug, 0},
    {"physics_test_overlap", F_physics_test_overlap, 4},
    {"physics_remove_fixture", F_physics_remove_fixture, 2},
    {"physics_get_friction", F_fixture_get<Friction>, 1},
    {"physics_get_density", F_fixture_get<Density>, 1},
    {"physics_get_restitution", F_fixture_get<Restitution>, 1},
    {"physics_set_friction", F_fixture_put<PutFriction>, 2},
    {"physics_set_density", F_fixture_put<PutDensity>, 2},
    {"physics_set_restitution", F_fixture_put<PutRestitution>, 2},
    {"physics_joint_distance_create", F_physics_joint_distance_create, 7},
    {"physics_joint_rope_create", F_physics_joint_rope_create, 8},
    {"physics_joint_revolute_create", F_physics_joint_revolute_create, 11},
    {"physics_joint_prismatic_create", F_physics_joint_prismatic_create, 13},
    {"physics_joint_pulley_create", F_physics_joint_pulley_create, 12},
    {"physics_joint_wheel_create", F_physics_joint_wheel_create, 12},
    {"physics_joint_gear_create", F_physics_joint_gear_create, 5},
    {"physics_joint_weld_create", F_physics_joint_weld_create, 8},
    {"physics_joint_friction_create", F_physics_joint_friction_create, 7},
    {"physics_joint_enable_motor", F_physics_joint_enable_motor, 2},
    {"physics_joint_get_value", F_physics_joint_get_value, 2},
    {"physics_joint_set_value", F_physics_joint_set_value, 3},
    {"physics_joint_delete", F_physics_joint_delete, 1},
};
}  // namespace

void InitPhysicsFunctions() {
  Function_AddTable(kPhysicsBuiltins);
  // The particle builtins keep their own table, which is registered after this one.
  InitPhysicsParticleFunctions();
}
