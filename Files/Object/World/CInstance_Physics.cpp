// An instance's physics body, made from its object's physics settings in
// the room's world: a circle (centre and rim point) or a polygon (box and
// polygon alike), scaled by the instance and the world's pixel scale.
#include <cmath>

#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Object/World/Object_WorldHooks.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/GC/GC.h"
#include "Platform/Globals/Globals.h"

namespace {
// The temporary fixture goes even when a raised error unwinds past us.
struct FixtureGuard {
  int32_t id;
  ~FixtureGuard() { PhysicsFixture_Delete(id); }
};

// Fills the fixture's shape; false after a raised error (no body then).
bool TakeShape(const CInstance* inst, const CObjectDef* def, float k, CPhysicsFixture* fixture, float* offsetX,
               float* offsetY) {
  const auto& points = def->physicsPoints;
  const char* name = def->name ? def->name : "";
  float xs = inst->image_xscale, ys = inst->image_yscale;
  *offsetX = *offsetY = 0;
  switch (def->physicsShape) {
    case 0:
      if (points.size() < 2) {
        RuntimeError_Show("Corrupt shape data for %s\n", name);
        return false;
      }
      if (!(std::fabs(xs - ys) < 0.0001f)) {
        RuntimeError_Show("Image scale for physics object using circle collision should not vary across axes: %s\n",
                          name);
        return false;
      }
      PhysicsFixture_SetCircleShape(fixture, k * points[1].first * xs);
      *offsetX = -points[0].first * xs;
      *offsetY = -points[0].second * xs;
      return true;
    case 1:
    case 2: {
      PhysicsFixture_SetPolygonShape(fixture);
      // A mirrored instance reverses the order, which keeps the winding.
      bool mirrored = xs * ys < 0;
      size_t n = points.size();
      for (size_t i = 0; i < n; ++i) {
        const auto& p = points[mirrored ? n - 1 - i : i];
        PhysicsFixture_AddPoint(fixture, k * p.first * xs, k * p.second * ys);
      }
      return true;
    }
    default:
      return true;
  }
}
}  // namespace

void CInstance::CreatePhysicsObject(CRoomDef* room) {
  CObjectDef* def = objectDef;
  if (!def || !def->usesPhysics || !Sprite_Get(sprite_index) || !room || !room->physicsWorld) return;
  if (def->physicsPoints.empty()) {
    g_DebugConsole->Output("Physics data with no vertices found, ignoring\n");
    return;
  }
  CPhysicsWorld* world = room->physicsWorld;
  CPhysicsFixture* fixture = PhysicsFixture_Create();
  FixtureGuard guard{fixture->id};
  float offsetX = 0, offsetY = 0;
  if (TakeShape(this, def, world->pixelToMetreScale, fixture, &offsetX, &offsetY)) {
    fixture->linearDamping = def->physicsLinearDamping;
    fixture->angularDamping = def->physicsAngularDamping;
    fixture->sensor = def->physicsSensor;
    fixture->group = static_cast<int16_t>(def->physicsGroup);
    fixture->density = def->physicsDensity;
    fixture->restitution = def->physicsRestitution;
    fixture->friction = def->physicsFriction;
    fixture->awake = def->physicsAwake;
    if (def->physicsKinematic) fixture->kinematic = true;
    PhysicsWorld_CreateBody(world, fixture, this, offsetX, offsetY, true);
  }
}

void CInstance::RebuildPhysicsObject(CRoomDef* room) {
  DestroyPhysicsObject();
  if (objectDef && objectDef->usesPhysics) CreatePhysicsObject(room);
}

void CInstance::DestroyPhysicsObject() {
  if (physicsObject) PhysicsObject_Destroy(static_cast<PhysicsObject*>(physicsObject));
  physicsObject = nullptr;
}

// An instance leaving the collector's roots loses its body: the collector
// lies below the instance world.
namespace {
void LoseBody(QZObjectBase* object) {
  if (object->m_objectKind == OBJECT_KIND_INSTANCE) static_cast<CInstance*>(object)->DestroyPhysicsObject();
}
}  // namespace
void InstancePhysics_InstallHooks() {
  GC_SetRootRemovalHook(&LoseBody);
}
