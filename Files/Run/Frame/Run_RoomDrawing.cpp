// The drawing side of switching rooms (CRoomDrawingHooks, Run_Room.h),
// installed at start-up (Runner_InstallHooks): the room switch lies
// below the layer effects, the particles, the display and the device.
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Particle/Particle_Effect.h"
#include "Files/Particle/Particle_Main.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Run/Frame/Run_Loop.h"
#include "Files/Run/Run_Room.h"
#include "Files/Shader/EffectsManager.h"
#include "Platform/Globals/Globals.h"

namespace {

void FireLayerEvent(const char* event, CRoomDef* room) { FX_CallLayerEvent(event, room, false); }

void EffectsBeforeRoom() {
  EffectsManager_Get()->Init();
  Effect_ClearAll();
}

void FirstRoom() {
  EffectsManager_Get()->Reset();
  // Every render state back to the defaults the preparation pushed.
  if (GR_State_GetStackDepth() > 0) {
    GR_State_PopState();
    GR_State_PushState();
  }
}

void DepthChanges() {
  if (ParticleSystem_PendingDepthChangeCount() > 0) ParticleSystem_ProcessDepthChanges();
}

}  // namespace

void RoomDrawing_InstallHooks() {
  Run_SetRoomDrawingHooks({&FireLayerEvent, &ParticleSystem_RoomEnd, &ParticleSystem_AttachToRoom, &EffectsBeforeRoom,
                           &FirstRoom, &Room_ApplyDisplaySize, &DepthChanges});
}
