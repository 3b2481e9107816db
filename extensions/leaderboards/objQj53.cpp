// objQj53: the jam controller, persistent across rooms. Its login is
// completed from the native side (Qj53_Seam.h); it opens no browser and
// makes no request. It keeps the uploads and scores requests that wait
// for the service.
#include "scripts/Game_Code.h"

QZ_INHERITED_EVENT(vrs_Object_objQj53_PreCreate_0)
QZ_EVENT(vrs_Object_objQj53_Create_0);
QZ_VARIABLE(var_initialized, "initialized");
QZ_VARIABLE(var_pendingUploads, "pendingUploads");
QZ_VARIABLE(var_pendingScoreRequests, "pendingScoreRequests");

void vrs_Object_objQj53_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objQj53_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_initialized, false);
  g.Set(var_pendingUploads, g.Array());
  g.Set(var_pendingScoreRequests, g.Array());
}
