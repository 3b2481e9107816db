// The physics variables. The runner has no physics world yet, so no room
// has one and no instance carries a body: getters read undefined, setters
// report why nothing can be set, and the contact arrays still check their
// index first.
#include "Files/Code/RuntimeError.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Variable/Variable_BuiltIn_Instance.h"

using namespace BuiltinInstance;

namespace {

const char* ObjectName(const CInstance* self) {
  return self->objectDef && self->objectDef->name ? self->objectDef->name : "";
}

bool GetUndefined(CInstance*, int32_t, RValue* out) {
  RValue_SetUndefined(out);
  return true;
}

bool NotEnabled(const CInstance* self) {
  RuntimeError_Show(
      "Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
      ObjectName(self));
  return false;
}

// Properties of the body alone.
bool SetBodyProperty(CInstance* self, int32_t, RValue*) { return NotEnabled(self); }

// Properties that also need the room's world: without a room they are
// ignored.
bool SetWorldProperty(CInstance*, int32_t, RValue*) {
  if (!g_CurrentRoom) return true;
  RuntimeError_Show("Can not set any physics properties as physics has not been in this room.");
  return false;
}

// A contact array: a negative index (no index included) is an error once a
// room is current.
template <const char* const* Name>
bool GetContact(CInstance*, int32_t index, RValue* out) {
  if (g_CurrentRoom && index < 0) {
    RuntimeError_Show("Invalid index passed to %s %d", *Name, index);
    return false;
  }
  RValue_SetUndefined(out);
  return true;
}

constexpr const char* kCollisionX = "phy_collision_x";
constexpr const char* kCollisionY = "phy_collision_y";
constexpr const char* kNormalX = "phy_col_normal_x";
constexpr const char* kNormalY = "phy_col_normal_y";

}  // namespace

void Variable_BuiltIn_RegisterInstancePhysics() {
  for (const char* name : {"phy_rotation", "phy_angular_velocity", "phy_angular_damping", "phy_linear_damping",
                           "phy_bullet", "phy_fixed_rotation", "phy_active"})
    Bind(name, GetUndefined, SetBodyProperty);
  for (const char* name : {"phy_position_x", "phy_position_y", "phy_linear_velocity_x", "phy_linear_velocity_y",
                           "phy_speed_x", "phy_speed_y"})
    Bind(name, GetUndefined, SetWorldProperty);
  for (const char* name : {"phy_mass", "phy_inertia", "phy_com_x", "phy_com_y", "phy_speed", "phy_dynamic",
                           "phy_kinematic", "phy_sleeping", "phy_position_xprevious", "phy_position_yprevious",
                           "phy_collision_points"})
    Bind(name, GetUndefined, nullptr);
  Bind(kCollisionX, GetContact<&kCollisionX>, nullptr);
  Bind(kCollisionY, GetContact<&kCollisionY>, nullptr);
  Bind(kNormalX, GetContact<&kNormalX>, nullptr);
  Bind(kNormalY, GetContact<&kNormalY>, nullptr);
}
