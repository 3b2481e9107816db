// The handlers and layer scripts of the draw tests' games.
#include <functional>

#include "Common/HandlerLog.h"

// Handlers and layer scripts append to one list, g_HandlerCalls, so a test can check how they
// interleave, as in begin@22, objDrawn_Draw_0, end@22. DrawFixture looks both scripts up by name
// with Code_Listing_Find, so their names must match the strings there.
QZ_LOGGED_HANDLER(vrs_Object_objDrawn_Draw_0)
QZ_LOGGED_HANDLER(vrs_Object_objDrawn_Draw_64)
QZ_LOGGED_HANDLER(vrs_Object_objDrawn_Draw_72)
QZ_LOGGED_HANDLER(vrs_Object_objDrawn_Draw_73)
QZ_LOGGED_HANDLER(vrs_Object_objDrawn_Draw_74)
QZ_LOGGED_HANDLER(vrs_Object_objDrawn_Draw_75)
QZ_LOGGED_HANDLER(vrs_Object_objDrawn_Draw_77)
QZ_LOGGED_HANDLER(vrs_Object_objStep_Step_0)
QZ_LOGGED_HANDLER(vrs_Object_objPre_Draw_76)

namespace {
void LogScript(const char* what, QZObjectBase* self) {
  // When self is no instance, me is null and both the id and the layer id are logged as -1.
  CInstance* me = Handlers_AsInstance(self);
  // "other" holds the layer id self carried while the script ran.
  g_HandlerCalls.push_back({std::string(what) + "@" + std::to_string(g_CurrentEventObject), me ? me->id : -1,
                            me ? me->layerId : -1,
                            g_RoomIndex, self, g_CurrentEventType, g_CurrentEventNumber, g_CurrentEventObject,
                            g_EventDepth});
}
}  // namespace

QZ_SCRIPT(vrs_Script_scrLayerBegin);
QZ_SCRIPT(vrs_Script_scrLayerEnd);

std::function<void(int32_t layer, int32_t number)> g_LayerBeginHook;

RValue* vrs_Script_scrLayerBegin(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  LogScript("begin", self);
  // Runs after the logging, so begin@21 is on record even when the hook destroys layer 21 itself;
  // no end@21 follows then.
  if (g_LayerBeginHook) g_LayerBeginHook(g_CurrentEventObject, g_CurrentEventNumber);
  return result;
}

RValue* vrs_Script_scrLayerEnd(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  LogScript("end", self);
  return result;
}
