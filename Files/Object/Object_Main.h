// Object definitions as instances use them: found by object index, each
// with the list of its instances. A first form: the loader and tests
// register definitions; the room module will own the real lists.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CInstance;

enum ObjectDefFlags : uint8_t {
  OBJECTDEF_SOLID = 0x1,
  OBJECTDEF_VISIBLE = 0x2,
  OBJECTDEF_PERSISTENT = 0x4,
  OBJECTDEF_COLLISION_A = 0x8,  // the two collision-participation bits
  OBJECTDEF_COLLISION_B = 0x20,
};

struct CObjectDef {
  const char* name = nullptr;
  uint8_t flags = 0;
  int32_t spriteIndex = -1;
  int32_t depth = 0;
  int32_t maskIndex = -1;
  int32_t objectIndex = -1;
  CObjectDef* parent = nullptr;
  uint8_t usesPhysics = 0;
  // Physics settings: shape 0 circle (centre, then a point on the rim),
  // 1 box, 2 polygon; points in pixels, relative to the sprite origin.
  int32_t physicsShape = 0;
  std::vector<std::pair<float, float>> physicsPoints;
  float physicsDensity = 0, physicsRestitution = 0, physicsFriction = 0;
  float physicsLinearDamping = 0, physicsAngularDamping = 0;
  int32_t physicsGroup = 0;
  bool physicsSensor = false, physicsAwake = true, physicsKinematic = false;
  std::vector<CInstance*> instances;  // newest first
};

// The definition with that index, or null.
CObjectDef* Object_Get(int32_t objectIndex);
// Enters (or with null removes) the definition under its index.
void Object_Register(int32_t objectIndex, CObjectDef* def);
// Puts the instance at the head of the object's list (once).
void Object_AddInstance(CObjectDef* def, CInstance* instance);
void Object_RemoveInstance(CObjectDef* def, CInstance* instance);

// A definition with that index exists.
bool Object_Exists(int32_t objectIndex);
// The object's name, or "<undefined>".
const char* Object_GetName(int32_t objectIndex);
// The object indices handed out so far (loaded, internal, added).
int32_t Object_GetCount();
// The internal object that runs room creation code outside script-object mode.
int32_t Object_GetInternalIndex();
// Whether the ancestor index is met walking up from the object's parent.
bool Object_IsDescendant(int32_t objectIndex, int32_t ancestorIndex);
// Shutdown: every definition destroyed, the table freed.
void ObjectTable_Free();
