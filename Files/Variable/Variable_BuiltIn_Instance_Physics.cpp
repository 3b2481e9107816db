// The physics variables: the calling instance's body in the current room's
// world. Rows that need the world (positions, velocities, speeds, centre of
// mass, previous position) read undefined without one; the contact arrays
// read the collision event that is running.
#include <cmath>

#include "Files/Code/RuntimeError.h"
#include "Files/Object/Object_Main.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Variable/Variable_BuiltIn_Instance.h"

using namespace BuiltinInstance;

namespace {

// Falls back to an empty string when the definition or its name is null, so the %s in the error
// text gets a valid pointer.
const char* ObjectName(const CInstance* self) {
  return self->objectDef && self->objectDef->name ? self->objectDef->name : "";
}

// Null has two causes: no current room, or a room without physics. Callers that treat these
// differently test g_CurrentRoom themselves first.
CPhysicsWorld* World() { return g_CurrentRoom ? g_CurrentRoom->physicsWorld : nullptr; }

// Returns false so that a setter can report the error and fail in one return statement.
bool NotEnabled(const CInstance* self) {
  RuntimeError_Show(
      "Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
      ObjectName(self));
  return false;
}

// --- rows of the body alone ---
using BodyRead = double (*)(const PhysicsObject*);
using BodyWrite = void (*)(PhysicsObject*, float);

template <BodyRead Read>
bool GetBody(CInstance* self, int32_t, RValue* out) {
  const PhysicsObject* o = Physics_ObjectOf(self);
  // Reading a variable of an instance without a body is not an error: the result is undefined and
  // the read succeeds. Writing one, in SetBody, shows an error and fails.
  if (!o) {
    RValue_SetUndefined(out);
    return true;
  }
  return BuiltinValue::Real(out, Read(o));
}

template <BodyWrite Write>
bool SetBody(CInstance* self, int32_t, RValue* value) {
  PhysicsObject* o = Physics_ObjectOf(self);
  if (!o) return NotEnabled(self);
  Write(o, BuiltinValue::Narrowed(value));
  return true;
}

// The library works in radians and the variable is in degrees: an angle of pi/2 reads 90.
double Rotation(const PhysicsObject* o) { return o->body->GetAngle() * 180.0f / kPhysicsPi; }
double AngularVelocity(const PhysicsObject* o) { return o->body->GetAngularVelocity() * 180.0f / kPhysicsPi; }
double AngularDamping(const PhysicsObject* o) { return o->body->GetAngularDamping(); }
double LinearDamping(const PhysicsObject* o) { return o->body->GetLinearDamping(); }
double Bullet(const PhysicsObject* o) { return o->body->IsBullet() ? 1 : 0; }
double FixedRotation(const PhysicsObject* o) { return o->body->IsFixedRotation() ? 1 : 0; }
double Active(const PhysicsObject* o) { return o->body->IsEnabled() ? 1 : 0; }
double Mass(const PhysicsObject* o) { return o->body->GetMass(); }
// The library's inertia is already about the body's origin.
double Inertia(const PhysicsObject* o) { return o->body->GetInertia(); }
// A static body reads 0 both here and from Kinematic.
double Dynamic(const PhysicsObject* o) { return o->body->GetType() == b2_dynamicBody ? 1 : 0; }
double Kinematic(const PhysicsObject* o) { return o->body->GetType() == b2_kinematicBody ? 1 : 0; }
// Inverted on purpose of the name: an awake body reads 0.
double Sleeping(const PhysicsObject* o) { return o->body->IsAwake() ? 0 : 1; }

// The value is handed on as given. The getters convert from radians, but no conversion happens at
// this level for rotation or angular velocity.
void SetRotation(PhysicsObject* o, float v) { PhysicsObject_SetRotation(o, v); }
void SetAngularVelocity(PhysicsObject* o, float v) { PhysicsObject_SetAngularVelocity(o, v); }
void SetAngularDamping(PhysicsObject* o, float v) {
  // A NaN or infinite damping would spread into the body's velocity on the next step. When the
  // check fails the old damping stays, and SetBody still returns true.
  if (PhysicsCheck_Finite({v})) o->body->SetAngularDamping(v);
}
void SetLinearDamping(PhysicsObject* o, float v) {
  if (PhysicsCheck_Finite({v})) o->body->SetLinearDamping(v);
}
// The switches turn on strictly above 0.5, so 0.5 itself, negative numbers and NaN all mean off.
void SetBullet(PhysicsObject* o, float v) { o->body->SetBullet(v > 0.5f); }
void SetFixedRotation(PhysicsObject* o, float v) { o->body->SetFixedRotation(v > 0.5f); }
// The library's enabled switch is the active flag.
void SetActive(PhysicsObject* o, float v) { o->body->SetEnabled(v > 0.5f); }

// --- rows that need the world ---
using WorldRead = double (*)(const PhysicsObject*, float scale);
using WorldWrite = void (*)(PhysicsObject*, float value, float scale);

template <WorldRead Read>
bool GetWorld(CInstance* self, int32_t, RValue* out) {
  const PhysicsObject* o = Physics_ObjectOf(self);
  CPhysicsWorld* w = World();
  // Both the body and the world are required: the body holds the state, and the world holds the
  // scale that turns it into pixels.
  if (!o || !w) {
    RValue_SetUndefined(out);
    return true;
  }
  return BuiltinValue::Real(out, Read(o, w->pixelToMetreScale));
}

template <WorldWrite Write>
bool SetWorld(CInstance* self, int32_t, RValue* value) {
  // The order of the checks decides the outcome. Without a room the write is dropped and counts as
  // success; a room without a world gives the room error; only then is a missing body reported
  // against the object.
  if (!g_CurrentRoom) return true;
  CPhysicsWorld* w = World();
  if (!w) {
    RuntimeError_Show("Can not set any physics properties as physics has not been in this room.");
    return false;
  }
  PhysicsObject* o = Physics_ObjectOf(self);
  if (!o) return NotEnabled(self);
  Write(o, BuiltinValue::Narrowed(value), w->pixelToMetreScale);
  return true;
}

// Converts between the library's per-second velocities and the per-frame speeds. It is a float, so
// the divisions and products below stay in single precision.
float Fps() { return float(Physics_FrameRate()); }

double PositionX(const PhysicsObject* o, float s) { return o->body->GetPosition().x / s; }
double PositionY(const PhysicsObject* o, float s) { return o->body->GetPosition().y / s; }
double VelocityX(const PhysicsObject* o, float s) { return o->body->GetLinearVelocity().x / s; }
double VelocityY(const PhysicsObject* o, float s) { return o->body->GetLinearVelocity().y / s; }
// Pixels per frame, where VelocityX gives pixels per second. With a scale of 0.1 and 60 frames per
// second, 30 metres per second is 300 pixels per second and reads 5.
double SpeedX(const PhysicsObject* o, float s) { return o->body->GetLinearVelocity().x / s / Fps(); }
double SpeedY(const PhysicsObject* o, float s) { return o->body->GetLinearVelocity().y / s / Fps(); }
double Speed(const PhysicsObject* o, float s) {
  // Built from the per-frame components, each narrowed to float first, so this is a length in
  // pixels per frame and is not negative.
  const float x = float(SpeedX(o, s)), y = float(SpeedY(o, s));
  return float(std::sqrt(x * x + y * y));
}
double ComX(const PhysicsObject* o, float s) { return o->body->GetWorldCenter().x / s; }
double ComY(const PhysicsObject* o, float s) { return o->body->GetWorldCenter().y / s; }
// previousX and previousY are kept in metres like the body's position, hence the same division.
double PreviousX(const PhysicsObject* o, float s) { return o->previousX / s; }
double PreviousY(const PhysicsObject* o, float s) { return o->previousY / s; }

// The library takes both coordinates together. The other axis is read back from the body already
// in metres, so only the new value is multiplied by the scale.
void SetPositionX(PhysicsObject* o, float v, float s) { PhysicsObject_SetPosition(o, v * s, o->body->GetPosition().y); }
void SetPositionY(PhysicsObject* o, float v, float s) { PhysicsObject_SetPosition(o, o->body->GetPosition().x, v * s); }
void SetVelocityX(PhysicsObject* o, float v, float s) {
  PhysicsObject_SetLinearVelocity(o, v * s, o->body->GetLinearVelocity().y);
}
void SetVelocityY(PhysicsObject* o, float v, float s) {
  PhysicsObject_SetLinearVelocity(o, o->body->GetLinearVelocity().x, v * s);
}
// The inverse of SpeedX: with a scale of 0.1 and 60 frames per second, writing 5 sets 5 * 0.1 * 60
// = 30 metres per second. The vertical part is passed through untouched.
void SetSpeedX(PhysicsObject* o, float v, float s) {
  PhysicsObject_SetLinearVelocity(o, v * s * Fps(), o->body->GetLinearVelocity().y);
}
void SetSpeedY(PhysicsObject* o, float v, float s) {
  PhysicsObject_SetLinearVelocity(o, o->body->GetLinearVelocity().x, v * s * Fps());
}

// Needs the world but does not look up the instance's body; the instance is only passed along to
// the world's query.
bool GetPointCount(CInstance* self, int32_t, RValue* out) {
  CPhysicsWorld* w = World();
  if (!w) {
    RValue_SetUndefined(out);
    return true;
  }
  return BuiltinValue::Real(out, PhysicsWorld_GetCollisionPointCount(w, self));
}

// A contact array: a negative index (no index included) is an error once a
// room is current; a contact the event lacks leaves the value as it was.
template <const char* const* Name, bool Normal, bool Y>
bool GetContact(CInstance* self, int32_t index, RValue* out) {
  if (!g_CurrentRoom) {
    RValue_SetUndefined(out);
    return true;
  }
  // Tested after the room but before the world, so index -1 is an error even in a room without
  // physics, where index 0 would read undefined.
  if (index < 0) {
    RuntimeError_Show("Invalid index passed to %s %d", *Name, index);
    return false;
  }
  CPhysicsWorld* w = World();
  if (!w) {
    RValue_SetUndefined(out);
    return true;
  }
  float x = 0, y = 0;
  // Either call can fill both coordinates; Normal picks the query and Y picks which coordinate is
  // returned. Both flags are fixed at compile time for each variable.
  const bool found = Normal ? PhysicsWorld_GetCollisionNormal(w, self, index, &x, &y)
                            : PhysicsWorld_GetCollisionPoint(w, self, index, &x, &y);
  if (found) BuiltinValue::Real(out, Y ? y : x);
  return true;
}

// A string literal cannot be a template argument, but the address of one of these constants can.
// GetContact follows that address to print the name in its error, and Bind uses the same constant,
// so the two cannot drift apart.
constexpr const char* kCollisionX = "phy_collision_x";
constexpr const char* kCollisionY = "phy_collision_y";
constexpr const char* kNormalX = "phy_col_normal_x";
constexpr const char* kNormalY = "phy_col_normal_y";

}  // namespace

void Variable_BuiltIn_RegisterInstancePhysics() {
  Bind("phy_rotation", GetBody<Rotation>, SetBody<SetRotation>);
  Bind("phy_angular_velocity", GetBody<AngularVelocity>, SetBody<SetAngularVelocity>);
  Bind("phy_angular_damping", GetBody<AngularDamping>, SetBody<SetAngularDamping>);
  Bind("phy_linear_damping", GetBody<LinearDamping>, SetBody<SetLinearDamping>);
  Bind("phy_bullet", GetBody<Bullet>, SetBody<SetBullet>);
  Bind("phy_fixed_rotation", GetBody<FixedRotation>, SetBody<SetFixedRotation>);
  Bind("phy_active", GetBody<Active>, SetBody<SetActive>);
  Bind("phy_position_x", GetWorld<PositionX>, SetWorld<SetPositionX>);
  Bind("phy_position_y", GetWorld<PositionY>, SetWorld<SetPositionY>);
  Bind("phy_linear_velocity_x", GetWorld<VelocityX>, SetWorld<SetVelocityX>);
  Bind("phy_linear_velocity_y", GetWorld<VelocityY>, SetWorld<SetVelocityY>);
  Bind("phy_speed_x", GetWorld<SpeedX>, SetWorld<SetSpeedX>);
  Bind("phy_speed_y", GetWorld<SpeedY>, SetWorld<SetSpeedY>);
  // From here on the rows have no setter.
  Bind("phy_mass", GetBody<Mass>, nullptr);
  Bind("phy_inertia", GetBody<Inertia>, nullptr);
  Bind("phy_com_x", GetWorld<ComX>, nullptr);
  Bind("phy_com_y", GetWorld<ComY>, nullptr);
  Bind("phy_speed", GetWorld<Speed>, nullptr);
  Bind("phy_dynamic", GetBody<Dynamic>, nullptr);
  Bind("phy_kinematic", GetBody<Kinematic>, nullptr);
  Bind("phy_sleeping", GetBody<Sleeping>, nullptr);
  Bind("phy_position_xprevious", GetWorld<PreviousX>, nullptr);
  Bind("phy_position_yprevious", GetWorld<PreviousY>, nullptr);
  Bind("phy_collision_points", GetPointCount, nullptr);
  Bind(kCollisionX, GetContact<&kCollisionX, false, false>, nullptr);
  Bind(kCollisionY, GetContact<&kCollisionY, false, true>, nullptr);
  Bind(kNormalX, GetContact<&kNormalX, true, false>, nullptr);
  Bind(kNormalY, GetContact<&kNormalY, true, true>, nullptr);
}
