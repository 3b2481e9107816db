// Camera scripts: storing them (with the proxy that keeps method values
// alive) and running them as the manager's script instance.
#include "Files/Code/Code_Conversion.h"
#include "Files/Event/Event_State.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_CameraProxy.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Script/Script_Reference.h"
#include "Files/Script/Table/Script_Main.h"

namespace {

void Detach(CViewCamera* camera) {
  Camera_GCProxy* proxy = camera->proxy;
  if (!proxy) return;
  camera->proxy = nullptr;
  proxy->m_camera = nullptr;
  GC_RemoveRoot(proxy);
}

// A proxy that goes while attached leaves its camera without one.
void ForgetIfAttached(Camera_GCProxy* proxy) {
  if (proxy->m_camera && proxy->m_camera->proxy == proxy) proxy->m_camera->proxy = nullptr;
  proxy->m_camera = nullptr;
}

// The check reports after the store, so an invalid value is kept even when
// the report raises.
void Store(CViewCamera* camera, RValue* slot, const RValue* script, const char* name) {
  if (!camera || !script) return;
  const bool valid = Script_IsReference(script);
  if (RValue_Kind(script) == RVK_OBJECT && !camera->proxy) camera->proxy = new Camera_GCProxy(camera);
  if (camera->proxy) GC_PushRoot(camera->proxy);
  RValue_Assign(slot, script);
  if (camera->proxy) GC_PopRoots(1);
  if (!valid) Script_CheckReference(script, name);
}

// Scripts run as the script instance; before the first room has made it,
// as the global object.
QZObjectBase* ScriptSelf() {
  if (CInstance* instance = CameraManager_GetScriptInstance()) return instance;
  return g_GlobalObject;
}

}  // namespace

Camera_GCProxy::Camera_GCProxy(CViewCamera* camera) : QZObjectBase(0, RVK_UNSET), m_camera(camera) {
  GCObjectTable_Add(this);
  m_objectKind = OBJECT_KIND_CONTAINER;
  m_className = "Camera_GCProxy";
  GC_AddRoot(this);
}

bool Camera_GCProxy::Mark(uint32_t* bitmap, int bits) {
  if (!QZObjectBase::Mark(bitmap, bits)) return false;
  if (m_camera) {
    GC_MarkRValue(&m_camera->beginScript);
    GC_MarkRValue(&m_camera->endScript);
    GC_MarkRValue(&m_camera->updateScript);
  }
  return true;
}

void Camera_GCProxy::Free(bool keepMap) {
  ForgetIfAttached(this);
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

void Camera_GCProxy::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  ForgetIfAttached(this);
  FreeContents(this, keepMap, record);
  delete this;
}

void Camera_ReleaseScripts(CViewCamera* camera) {
  Detach(camera);
  RValue_SetReal(&camera->beginScript, -1);
  RValue_SetReal(&camera->endScript, -1);
  RValue_SetReal(&camera->updateScript, -1);
}

void Camera_SetBeginScript(CViewCamera* camera, const RValue* script) {
  if (camera) Store(camera, &camera->beginScript, script, "camera_set_begin_script");
}
void Camera_SetEndScript(CViewCamera* camera, const RValue* script) {
  if (camera) Store(camera, &camera->endScript, script, "camera_set_end_script");
}
void Camera_SetUpdateScript(CViewCamera* camera, const RValue* script) {
  if (camera) Store(camera, &camera->updateScript, script, "camera_set_update_script");
}

bool Camera_RunScript(CViewCamera* camera, const RValue* script) {
  if (!camera || !script) return false;
  // The script may destroy the camera, and its value with it.
  ScopedRValue held;
  RValue_CopyConstruct(held.value(), script);
  // The current event's object reads the camera's id while its script runs.
  const CCurrentEventScope event(g_CurrentEventType, g_CurrentEventNumber, camera->id);
  ScopedRValue result;
  if (RValue_Kind(held.value()) == RVK_OBJECT) {
    JS_CallMethodValue(ScriptSelf(), result.value(), held.value(), 0, nullptr);
    return true;
  }
  const int32_t index = RValue_ToInt32(held.value());
  if (index == -1) return false;
  if (g_ScriptObjectMode) {
    Script_Perform(index, g_GlobalObject, g_GlobalObject, 0, result.value(), nullptr);
  } else {
    QZObjectBase* self = ScriptSelf();
    Script_Perform(index, self, self, 0, result.value(), nullptr);
  }
  return true;
}

bool Camera_RunBeginScript(CViewCamera* camera) { return camera && Camera_RunScript(camera, &camera->beginScript); }
bool Camera_RunEndScript(CViewCamera* camera) { return camera && Camera_RunScript(camera, &camera->endScript); }
