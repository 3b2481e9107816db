// The camera script this binary lists: it notes its self, other and the
// current event object, then runs the test's hook.
#include "Cameras/CameraFixture.h"

std::vector<CameraScriptCall> g_CameraScriptCalls;
std::function<void()> g_CameraScriptHook;

QZ_SCRIPT(vrs_Script_CameraNote);

RValue* vrs_Script_CameraNote(QZObjectBase* self, QZObjectBase* other, RValue* result, int, RValue**) {
  g_CameraScriptCalls.push_back({self, other, g_CurrentEventObject});
  if (g_CameraScriptHook) g_CameraScriptHook();
  if (result) RValue_SetReal(result, 1);
  return result;
}
