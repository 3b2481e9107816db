// The joint registry (ids from 1, never reused), the nine creators, value
// codes and per-body joint drawing. The library has no rope joint: a rope
// is a distance joint from 0 to its length whose record keeps kind 10.
// Frequency and damping ratio are kept in the record and turned into the
// library's stiffness and damping; a distance joint stays rigid (minimum =
// maximum length) while its frequency is 0 and becomes a spring between
// slack limits when it has one.
#include <cfloat>
#include <map>
#include <vector>

#include "Files/Code/RuntimeError.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_IdTable.h"

namespace {
// Creates, finds, changes and deletes joints through records that pair a library joint with an id,
// a kind and spring settings. Each creator checks its input before the library sees it, wakes both
// bodies, fills a definition and passes it to PhysicsJoint_Create, which links record and joint
// both ways and registers the id. Wheel and weld creators then store their spring settings and
// apply them. Later reads and writes go through numeric value codes and branch on the record's
// kind. Joints must be removed through PhysicsJoint_Delete, which keeps registry, library and
// record in step.
constexpr int32_t kRopeKind = 10;

struct JointRegistry {
  std::map<int32_t, PhysicsJoint*> records;
  int32_t lastId = 0;
};

JointRegistry& Registry() {
  static JointRegistry registry;
  return registry;
}

// The solver skips sleeping bodies, so a new joint or a changed motor would have no visible effect
// until something else woke them.
void WakeBoth(b2Body* a, b2Body* b) {
  a->SetAwake(true);
  b->SetAwake(true);
}

// The library ends the process for a joint of a body with itself.
bool TwoBodies(b2Body* a, b2Body* b) {
  // A null body is refused here too, under the same check text, so the creators can use both
  // pointers freely afterwards.
  if (a && b && a != b) return true;
  PhysicsCheck_Report(L"def->bodyA != def->bodyB");
  return false;
}

int32_t Made(PhysicsJoint* record) { return record ? record->id : -1; }

// The distance joint's stiffness from the record's frequency.
void ApplyDistanceSpring(PhysicsJoint* r) {
  auto* j = static_cast<b2DistanceJoint*>(r->joint);
  float stiffness = 0, damping = 0;
  // Without a frequency both values stay 0, and the length limits set below hold the joint instead
  // of a spring.
  if (r->frequency > 0) b2LinearStiffness(stiffness, damping, r->frequency, r->dampingRatio, j->GetBodyA(), j->GetBodyB());
  j->SetStiffness(stiffness);
  j->SetDamping(damping);
  // A rope's limits are its slack range from 0 to full length; the code below would turn it into a
  // rigid rod or remove its maximum.
  if (r->kind == kRopeKind) return;
  // With a spring the limits are opened as far as they go, so only stiffness and damping pull the
  // bodies towards the rest length.
  if (r->frequency > 0) {
    j->SetMaxLength(FLT_MAX);
    j->SetMinLength(0);
  } else {
    // The library keeps minimum <= maximum by clamping, so the order matters. If a rigid joint of
    // length 2 is set to 1, its minimum is still 2 and would push a new maximum of 1 back up to 2;
    // lowering the minimum first lets the maximum reach 1, and then the minimum is raised to meet
    // it.
    j->SetMinLength(0);
    j->SetMaxLength(j->GetLength());
    j->SetMinLength(j->GetLength());
  }
}

void ApplyWheelSpring(PhysicsJoint* r) {
  auto* j = static_cast<b2WheelJoint*>(r->joint);
  float stiffness = 0, damping = 0;
  // Stiffness depends on the masses of both bodies as well as on the frequency, so it has to be
  // worked out from the joint's bodies. A frequency of 0 gives stiffness and damping 0, which
  // leaves the wheel without suspension force.
  b2LinearStiffness(stiffness, damping, r->frequency, r->dampingRatio, j->GetBodyA(), j->GetBodyB());
  j->SetStiffness(stiffness);
  j->SetDamping(damping);
}

void ApplyWeldSpring(PhysicsJoint* r) {
  auto* j = static_cast<b2WeldJoint*>(r->joint);
  float stiffness = 0, damping = 0;
  // The weld's spring acts on rotation, so this conversion uses the bodies' rotational inertia
  // rather than their mass. With stiffness 0 the library treats the angle as rigid.
  b2AngularStiffness(stiffness, damping, r->frequency, r->dampingRatio, j->GetBodyA(), j->GetBodyB());
  j->SetStiffness(stiffness);
  j->SetDamping(damping);
}

// The choice goes by the record's kind, since a rope and a distance joint have the same library
// type. Kinds without a spring pass through untouched.
void ApplySpring(PhysicsJoint* r) {
  switch (r->kind) {
    case e_distanceJoint:
    case kRopeKind:
      ApplyDistanceSpring(r);
      break;
    case e_wheelJoint:
      ApplyWheelSpring(r);
      break;
    case e_weldJoint:
      ApplyWeldSpring(r);
      break;
    default:
      break;
  }
}
}  // namespace

// Reads the record from the joint's user data, where PhysicsJoint_Create put it, without asking
// the registry. The result is null for a null joint or for one with no user data.
PhysicsJoint* PhysicsJoint_Of(const b2Joint* joint) {
  return joint ? reinterpret_cast<PhysicsJoint*>(const_cast<b2Joint*>(joint)->GetUserData().pointer) : nullptr;
}

PhysicsJoint* PhysicsJoint_Create(CPhysicsWorld* world, const b2JointDef& def, int32_t kind) {
  b2JointDef& writable = const_cast<b2JointDef&>(def);
  auto* record = new PhysicsJoint();
  // The library copies the user data while creating the joint, so the record must exist and be in
  // the definition before CreateJoint. This writes through the const reference, so a caller must
  // pass a definition that is not itself a const object; the creators below pass locals.
  writable.userData.pointer = reinterpret_cast<uintptr_t>(record);
  record->world = world;
  record->kind = kind;
  record->joint = world->world->CreateJoint(&def);
  record->id = ++Registry().lastId;
  Registry().records[record->id] = record;
  return record;
}

bool PhysicsJoint_Delete(int32_t id) {
  PhysicsJoint* record = PhysicsJoint_Find(id);
  if (!record) return false;
  // A gear keeps pointers into the joints it couples: it goes first.
  const b2JointType type = record->joint->GetType();
  if (type == e_revoluteJoint || type == e_prismaticJoint) {
    // Ids are collected first, because the recursive delete erases from the map being walked here.
    // The recursion goes one level deep: a gear is neither revolute nor prismatic, so it skips
    // this block.
    std::vector<int32_t> gears;
    for (const auto& [gid, r] : Registry().records) {
      if (r->joint->GetType() != e_gearJoint) continue;
      auto* gear = static_cast<b2GearJoint*>(r->joint);
      if (gear->GetJoint1() == record->joint || gear->GetJoint2() == record->joint) gears.push_back(gid);
    }
    for (int32_t gid : gears) PhysicsJoint_Delete(gid);
  }
  Registry().records.erase(id);
  // The record supplies both the world and the joint, so it is freed only after the joint is
  // destroyed.
  record->world->world->DestroyJoint(record->joint);
  delete record;
  return true;
}

PhysicsJoint* PhysicsJoint_Find(int32_t id) {
  auto it = Registry().records.find(id);
  return it == Registry().records.end() ? nullptr : it->second;
}

PhysicsJoint* PhysicsJoint_FindByJoint(const b2Joint* joint) {
  PhysicsJoint* r = PhysicsJoint_Of(joint);
  // The record counts only if the registry holds this same pointer under its id.
  return r && PhysicsJoint_Find(r->id) == r ? r : nullptr;
}

void PhysicsJoint_DeleteWorld(CPhysicsWorld* world) {
  std::vector<int32_t> ids;
  for (const auto& [id, r] : Registry().records)
    if (r->world == world) ids.push_back(id);
  // Deleting one joint may take a gear with it. If 1 and 2 are revolute and 3 is the gear between
  // them, deleting 1 also removes 3; the later call for 3 finds nothing and returns false, which
  // is harmless here.
  for (int32_t id : ids) PhysicsJoint_Delete(id);
}

int32_t PhysicsJoint_LiveCount() { return int32_t(Registry().records.size()); }

// Turns a script value into one instance: -1 is self, -2 is other, 100000 and above is an instance
// id, and anything else is an object index that yields the first entry in that object's own list.
// The result is null when nothing is found or when the object found is not an instance, which can
// happen with self and other.
CInstance* Physics_FindInstance(int32_t value, QZObjectBase* self, QZObjectBase* other) {
  QZObjectBase* found = nullptr;
  if (value == -1)
    found = self;
  else if (value == -2)
    found = other;
  else if (value >= 100000)
    found = Instance_Find(value);
  else if (CObjectDef* def = Object_Get(value))
    found = def->ownInstances.head ? def->ownInstances.head->instance : nullptr;
  if (!found || found->m_objectKind != OBJECT_KIND_INSTANCE) return nullptr;
  return static_cast<CInstance*>(found);
}

int32_t PhysicsWorld_CreateDistanceJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float ax, float ay, float bx,
                                         float by, bool collide) {
  if (!TwoBodies(a, b) || !PhysicsCheck_Finite({ax, ay, bx, by})) return -1;
  WakeBoth(a, b);
  const float s = w->pixelToMetreScale;
  b2DistanceJointDef def;
  // Anchors arrive in room pixels and the library works in metres, so at a scale of 0.1 an x of
  // 320 becomes 32. Initialize takes the distance between the anchors as length, minimum and
  // maximum, so the joint starts rigid without a call to ApplySpring.
  def.Initialize(a, b, b2Vec2(ax * s, ay * s), b2Vec2(bx * s, by * s));
  def.collideConnected = collide;
  return Made(PhysicsJoint_Create(w, def, e_distanceJoint));
}

int32_t PhysicsWorld_CreateRopeJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float ax, float ay, float bx, float by,
                                     float maxLength, bool collide) {
  if (!TwoBodies(a, b) || !PhysicsCheck_Finite({ax, ay, bx, by, maxLength})) return -1;
  WakeBoth(a, b);
  const float s = w->pixelToMetreScale;
  b2DistanceJointDef def;
  def.bodyA = a;
  def.bodyB = b;
  // The anchors are converted by hand because the rope's length comes from the caller, not from
  // the distance between the anchors as Initialize would have it.
  def.localAnchorA = a->GetLocalPoint(b2Vec2(ax * s, ay * s));
  def.localAnchorB = b->GetLocalPoint(b2Vec2(bx * s, by * s));
  // The lower bound keeps a zero or negative length from reaching the library as a zero-length
  // joint. At a scale of 0.1 a rope of 100 pixels gets 10 metres.
  def.length = b2Max(maxLength * s, b2_linearSlop);
  def.minLength = 0;
  def.maxLength = def.length;
  def.collideConnected = collide;
  return Made(PhysicsJoint_Create(w, def, kRopeKind));
}

int32_t PhysicsWorld_CreateRevoluteJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float lower,
                                         float upper, bool limit, float maxTorque, float speed, bool motor,
                                         bool collide) {
  if (!TwoBodies(a, b) || !PhysicsCheck_Finite({x, y, lower, upper, maxTorque, speed})) return -1;
  // Checked even when the limit is switched off, because the library asserts the order of the
  // angles whenever such a joint is created.
  if (!(lower <= upper)) {
    PhysicsCheck_Report(L"lower <= upper");
    return -1;
  }
  WakeBoth(a, b);
  const float s = w->pixelToMetreScale;
  b2RevoluteJointDef def;
  def.Initialize(a, b, b2Vec2(x * s, y * s));
  // The angles go in unchanged and the library reads them as radians, whereas value codes 19 and
  // 20 work in degrees.
  def.lowerAngle = lower;
  def.upperAngle = upper;
  def.enableLimit = limit;
  def.maxMotorTorque = maxTorque;
  def.motorSpeed = speed;
  def.enableMotor = motor;
  def.collideConnected = collide;
  return Made(PhysicsJoint_Create(w, def, e_revoluteJoint));
}

int32_t PhysicsWorld_CreatePrismaticJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float axisX,
                                          float axisY, float lower, float upper, bool limit, float maxForce,
                                          float speed, bool motor, bool collide) {
  if (!TwoBodies(a, b) || !PhysicsCheck_Finite({x, y, axisX, axisY, lower, upper, maxForce, speed})) return -1;
  if (!(lower <= upper) || (axisX == 0 && axisY == 0)) {
    PhysicsCheck_Report(!(lower <= upper) ? L"lower <= upper" : L"axis != b2Vec2_zero");
    return -1;
  }
  WakeBoth(a, b);
  const float s = w->pixelToMetreScale;
  b2PrismaticJointDef def;
  // The axis is a direction, so it is not scaled, and the library normalises it for this joint.
  // That is why a zero axis had to be refused above.
  def.Initialize(a, b, b2Vec2(x * s, y * s), b2Vec2(axisX, axisY));
  // These limits are distances along the axis, so unlike the angles of a revolute joint they are
  // scaled from pixels to metres.
  def.lowerTranslation = lower * s;
  def.upperTranslation = upper * s;
  def.enableLimit = limit;
  def.maxMotorForce = maxForce;
  def.motorSpeed = speed;
  def.enableMotor = motor;
  def.collideConnected = collide;
  return Made(PhysicsJoint_Create(w, def, e_prismaticJoint));
}

int32_t PhysicsWorld_CreatePulleyJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float gax, float gay, float gbx,
                                       float gby, float lax, float lay, float lbx, float lby, float ratio,
                                       bool collide) {
  if (!TwoBodies(a, b) || !PhysicsCheck_Finite({gax, gay, gbx, gby, lax, lay, lbx, lby, ratio})) return -1;
  const float s = w->pixelToMetreScale;
  const b2Vec2 groundA(gax * s, gay * s), groundB(gbx * s, gby * s);
  // The ground anchors are room positions in pixels, but the body anchors are passed as the body's
  // own coordinates, in metres, and are not scaled.
  const b2Vec2 anchorA = a->GetWorldPoint(b2Vec2(lax, lay)), anchorB = b->GetWorldPoint(b2Vec2(lbx, lby));
  // The library needs a ratio and two lengths above zero.
  if (!(ratio > b2_epsilon) || b2DistanceSquared(groundA, anchorA) <= b2_epsilon * b2_epsilon ||
      b2DistanceSquared(groundB, anchorB) <= b2_epsilon * b2_epsilon) {
    PhysicsCheck_Report(L"ratio > b2_epsilon");
    return -1;
  }
  // Waking comes after the last check, so a refused pulley leaves sleeping bodies asleep.
  WakeBoth(a, b);
  b2PulleyJointDef def;
  // Initialize measures both rope lengths from the ground points to the anchors, and the joint
  // then keeps lengthA + ratio * lengthB constant. With lengths 3 and 2 and a ratio of 2 that sum
  // is 7, so if A's side grows to 5, B's side shrinks to 1.
  def.Initialize(a, b, groundA, groundB, anchorA, anchorB, ratio);
  def.collideConnected = collide;
  return Made(PhysicsJoint_Create(w, def, e_pulleyJoint));
}

int32_t PhysicsWorld_CreateWheelJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float axisX,
                                      float axisY, bool motor, float maxTorque, float speed, float frequency,
                                      float dampingRatio, bool collide) {
  if (!TwoBodies(a, b) || !PhysicsCheck_Finite({x, y, axisX, axisY, maxTorque, speed, frequency, dampingRatio}))
    return -1;
  if (axisX == 0 && axisY == 0) {
    PhysicsCheck_Report(L"axis != b2Vec2_zero");
    return -1;
  }
  WakeBoth(a, b);
  const float s = w->pixelToMetreScale;
  b2WheelJointDef def;
  def.Initialize(a, b, b2Vec2(x * s, y * s), b2Vec2(axisX, axisY));
  def.enableMotor = motor;
  def.maxMotorTorque = maxTorque;
  def.motorSpeed = speed;
  def.collideConnected = collide;
  PhysicsJoint* r = PhysicsJoint_Create(w, def, e_wheelJoint);
  // The definition carries no frequency, so the settings go into the record after creation and
  // ApplySpring converts them. Value codes 17 and 18 later read them from there.
  r->frequency = frequency;
  r->dampingRatio = dampingRatio;
  ApplySpring(r);
  return r->id;
}

int32_t PhysicsWorld_CreateWeldJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float refDegrees,
                                     float frequency, float dampingRatio, bool collide) {
  if (!TwoBodies(a, b) || !PhysicsCheck_Finite({x, y, refDegrees, frequency, dampingRatio})) return -1;
  WakeBoth(a, b);
  const float s = w->pixelToMetreScale;
  b2WeldJointDef def;
  def.Initialize(a, b, b2Vec2(x * s, y * s));
  // Replaces the reference angle Initialize took from the bodies' current rotation. Degrees become
  // radians with the sign turned: 90 gives about -1.571.
  def.referenceAngle = -refDegrees * kPhysicsPi / 180.0f;
  def.collideConnected = collide;
  PhysicsJoint* r = PhysicsJoint_Create(w, def, e_weldJoint);
  r->frequency = frequency;
  r->dampingRatio = dampingRatio;
  ApplySpring(r);
  return r->id;
}

int32_t PhysicsWorld_CreateFrictionJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float maxForce,
                                         float maxTorque, bool collide) {
  if (!TwoBodies(a, b) || !PhysicsCheck_Finite({x, y, maxForce, maxTorque})) return -1;
  // The library asserts that both limits are not negative; a failure of either one is reported
  // with the force's text.
  if (!(maxForce >= 0 && maxTorque >= 0)) {
    PhysicsCheck_Report(L"b2IsValid(force) && force >= 0.0f");
    return -1;
  }
  WakeBoth(a, b);
  const float s = w->pixelToMetreScale;
  b2FrictionJointDef def;
  def.Initialize(a, b, b2Vec2(x * s, y * s));
  def.maxForce = maxForce;
  def.maxTorque = maxTorque;
  def.collideConnected = collide;
  return Made(PhysicsJoint_Create(w, def, e_frictionJoint));
}

int32_t PhysicsWorld_CreateGearJoint(CPhysicsWorld* w, b2Body* a, b2Body* b, PhysicsJoint* j1, PhysicsJoint* j2,
                                     float ratio) {
  auto coupled = [](const PhysicsJoint* j) {
    const b2JointType t = j->joint->GetType();
    return t == e_revoluteJoint || t == e_prismaticJoint;
  };
  // Only these two types can be geared, and PhysicsJoint_Delete looks for dependent gears on the
  // same two. The lists must stay alike, or a gear could outlive a joint it points to. Both
  // records must be non-null, since they are read here at once.
  if (!coupled(j1) || !coupled(j2)) return -1;
  // The library walks the joints' bodies: all of one world.
  if (j1->world != w || j2->world != w || !PhysicsCheck_Finite({ratio}) || !TwoBodies(a, b)) return -1;
  WakeBoth(a, b);
  b2GearJointDef def;
  def.bodyA = a;
  def.bodyB = b;
  def.joint1 = j1->joint;
  def.joint2 = j2->joint;
  def.ratio = ratio;
  def.collideConnected = false;
  return Made(PhysicsJoint_Create(w, def, e_gearJoint));
}

// Only revolute, prismatic and wheel joints have a motor; other kinds are ignored and their bodies
// are not woken.
void PhysicsJoint_EnableMotor(PhysicsJoint* r, bool on) {
  b2Joint* j = r->joint;
  switch (r->kind) {
    case e_revoluteJoint:
      WakeBoth(j->GetBodyA(), j->GetBodyB());
      static_cast<b2RevoluteJoint*>(j)->EnableMotor(on);
      break;
    case e_prismaticJoint:
      WakeBoth(j->GetBodyA(), j->GetBodyB());
      static_cast<b2PrismaticJoint*>(j)->EnableMotor(on);
      break;
    case e_wheelJoint:
      WakeBoth(j->GetBodyA(), j->GetBodyB());
      static_cast<b2WheelJoint*>(j)->EnableMotor(on);
      break;
    default:
      break;
  }
}

// Anchor positions, translations and lengths are divided by the scale to come back as pixels, so
// 32 metres at 0.1 reads as 320. Forces and torques stay in library units. A code that does not
// apply to the joint's kind gives 0, as does an unknown code.
double PhysicsJoint_GetValue(const PhysicsJoint* r, int32_t code) {
  b2Joint* j = r->joint;
  const float s = r->world->pixelToMetreScale;
  // The library takes the inverse time step: the world's update speed.
  const float invDt = float(r->world->updateRate);
  const int32_t k = r->kind;
  // Cast only once the kind is known.
  auto rev = [j] { return static_cast<b2RevoluteJoint*>(j); };
  auto pri = [j] { return static_cast<b2PrismaticJoint*>(j); };
  auto whe = [j] { return static_cast<b2WheelJoint*>(j); };
  auto dis = [j] { return static_cast<b2DistanceJoint*>(j); };
  switch (code) {
    case 0: return j->GetAnchorA().x / s;
    case 1: return j->GetAnchorA().y / s;
    case 2: return j->GetAnchorB().x / s;
    case 3: return j->GetAnchorB().y / s;
    case 4: return j->GetReactionForce(invDt).x;
    // The library stores impulses per step and multiplies them by the inverse step to get a force:
    // an impulse of 0.5 at 60 steps per second reads as 30.
    case 5: return j->GetReactionForce(invDt).y;
    case 6: return j->GetReactionTorque(invDt);
    case 7:
      if (k == e_revoluteJoint) return rev()->GetMotorSpeed();
      if (k == e_prismaticJoint) return pri()->GetMotorSpeed();
      if (k == e_wheelJoint) return whe()->GetMotorSpeed();
      return 0;
    case 8:
      if (k == e_revoluteJoint) return rev()->GetJointAngle();
      if (k == e_weldJoint) return static_cast<b2WeldJoint*>(j)->GetReferenceAngle();
      return 0;
    case 9:
      if (k == e_revoluteJoint) return rev()->GetMotorTorque(invDt);
      if (k == e_wheelJoint) return whe()->GetMotorTorque(invDt);
      return 0;
    case 10:
      if (k == e_revoluteJoint) return rev()->GetMaxMotorTorque();
      if (k == e_wheelJoint) return whe()->GetMaxMotorTorque();
      return 0;
    case 11:
      if (k == e_prismaticJoint) return pri()->GetJointTranslation() / s;
      if (k == e_wheelJoint) return whe()->GetJointTranslation() / s;
      return 0;
    case 12:
      if (k == e_prismaticJoint) return pri()->GetJointSpeed();
      if (k == e_wheelJoint) return whe()->GetJointLinearSpeed();
      return 0;
    case 13: return k == e_prismaticJoint ? pri()->GetMotorForce(invDt) : 0;
    case 14: return k == e_prismaticJoint ? pri()->GetMaxMotorForce() : 0;
    case 15:
      if (k == e_distanceJoint) return dis()->GetLength() / s;
      if (k == e_pulleyJoint) return static_cast<b2PulleyJoint*>(j)->GetLengthA() / s;
      return 0;
    case 16: return k == e_pulleyJoint ? static_cast<b2PulleyJoint*>(j)->GetLengthB() / s : 0;
    // Damping ratio and frequency come from the record, since the library joint holds only the
    // stiffness and damping derived from them.
    case 17: return k == e_distanceJoint || k == e_wheelJoint || k == e_weldJoint ? r->dampingRatio : 0;
    case 18: return k == e_distanceJoint || k == e_wheelJoint || k == e_weldJoint ? r->frequency : 0;
    case 19: return k == e_revoluteJoint ? rev()->GetLowerLimit() * 180.0f / kPhysicsPi : 0;
    case 20: return k == e_revoluteJoint ? rev()->GetUpperLimit() * 180.0f / kPhysicsPi : 0;
    case 21: return k == e_revoluteJoint ? (rev()->IsLimitEnabled() ? 1 : 0) : 0;
    // A rope answers here and not under code 15, because the kind tells the two apart although
    // both are library distance joints.
    case 22: return k == kRopeKind ? dis()->GetMaxLength() / s : 0;
    case 23: return k == e_frictionJoint ? static_cast<b2FrictionJoint*>(j)->GetMaxTorque() : 0;
    case 24: return k == e_frictionJoint ? static_cast<b2FrictionJoint*>(j)->GetMaxForce() : 0;
    default: return 0;
  }
}

// Only some of the codes GetValue knows can be written; the rest, such as anchors and reaction
// forces, fall through to the default and change nothing. A value that is not finite is refused
// before the joint is touched.
void PhysicsJoint_SetValue(PhysicsJoint* r, int32_t code, float value) {
  if (!PhysicsCheck_Finite({value})) return;
  b2Joint* j = r->joint;
  const int32_t k = r->kind;
  auto rev = [j] { return static_cast<b2RevoluteJoint*>(j); };
  auto dis = [j] { return static_cast<b2DistanceJoint*>(j); };
  switch (code) {
    case 7:
      // The kind is tested before waking, so a code that does not apply has no side effect on the
      // bodies.
      if (k != e_revoluteJoint && k != e_prismaticJoint && k != e_wheelJoint) return;
      WakeBoth(j->GetBodyA(), j->GetBodyB());
      if (k == e_revoluteJoint) rev()->SetMotorSpeed(value);
      if (k == e_prismaticJoint) static_cast<b2PrismaticJoint*>(j)->SetMotorSpeed(value);
      if (k == e_wheelJoint) static_cast<b2WheelJoint*>(j)->SetMotorSpeed(value);
      return;
    case 10:
      if (k == e_revoluteJoint) rev()->SetMaxMotorTorque(value);
      if (k == e_wheelJoint) static_cast<b2WheelJoint*>(j)->SetMaxMotorTorque(value);
      return;
    case 14:
      if (k == e_prismaticJoint) static_cast<b2PrismaticJoint*>(j)->SetMaxMotorForce(value);
      return;
    case 15:
      if (k != e_distanceJoint) return;
      dis()->SetLength(value);
      // A rigid joint's minimum and maximum still hold the old length at this point; applying the
      // spring settings again moves them to the new one.
      ApplySpring(r);
      return;
    case 17:
    case 18:
      if (k != e_distanceJoint && k != e_wheelJoint && k != e_weldJoint) return;
      (code == 17 ? r->dampingRatio : r->frequency) = value;
      // The library's stiffness and damping both depend on the pair, so changing either one
      // recomputes both. Setting the frequency of a distance joint to 0 here also makes it rigid
      // at its rest length.
      ApplySpring(r);
      return;
    case 19:
    case 20: {
      if (k != e_revoluteJoint) return;
      const float v = value * kPhysicsPi / 180.0f;
      // Only one side changes and the other is read back from the joint, so the order of two calls
      // matters. Moving limits of 0 to 45 degrees to 90 to 135 must start with the upper one: a
      // lower limit of 90 against the old upper of 45 is refused.
      const float lower = code == 19 ? v : rev()->GetLowerLimit();
      const float upper = code == 20 ? v : rev()->GetUpperLimit();
      if (!(lower <= upper)) {
        PhysicsCheck_Report(L"lower <= upper");
        return;
      }
      rev()->SetLimits(lower, upper);
      return;
    }
    case 21:
      // A float serves as a switch: 1 enables the limit, 0 disables it, and exactly 0.5 still
      // counts as off.
      if (k == e_revoluteJoint) rev()->EnableLimit(value > 0.5f);
      return;
    case 22:
      if (k != kRopeKind) return;
      dis()->SetMaxLength(value);
      dis()->SetLength(dis()->GetMaxLength());
      return;
    case 23:
      // The library asserts against negative limits, so a negative value is dropped here, without
      // the report the creator gives.
      if (k == e_frictionJoint && value >= 0) static_cast<b2FrictionJoint*>(j)->SetMaxTorque(value);
      return;
    case 24:
      if (k == e_frictionJoint && value >= 0) static_cast<b2FrictionJoint*>(j)->SetMaxForce(value);
      return;
    default:
      return;
  }
}

