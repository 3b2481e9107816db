// What the physics builtin files share: argument readers, the current
// room's world and the calling instance.
#pragma once

#include <cstdint>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Object/CInstance.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Room_Class.h"

namespace PhysicsBuiltins {
inline int32_t I(const RValue* args, int i) { return Arg_GetInt32(args, i); }
inline uint32_t U(const RValue* args, int i) { return Arg_GetUInt32(args, i); }
inline float F(const RValue* args, int i) { return static_cast<float>(Arg_GetFloat(args, i)); }
inline bool B(const RValue* args, int i) { return Arg_GetBool(args, i); }
inline void Real(RValue& result, double v) { RValue_SetReal(&result, v); }
inline CPhysicsWorld* World() { return g_CurrentRoom ? g_CurrentRoom->physicsWorld : nullptr; }
inline CInstance* AsInstance(QZObjectBase* object) {
  return object && object->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(object) : nullptr;
}
}  // namespace PhysicsBuiltins

// The particle and particle-group builtins (Function_Physics_Particles.cpp).
void InitPhysicsParticleFunctions();
