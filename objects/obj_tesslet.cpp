// obj_tesslet: the hot-reload client's controller, placed by obj_debug in
// development data files only. Its one instance starts the client with
// the development server's address (Create), polls the server (Step), hands
// every HTTP event to the reply handling (Other 62) and runs the hook
// (Draw). A second instance removes itself. What the client raises over a
// server's reply (an outdated server, a shader hook that was not set, a
// game without a blank room) is one line in the client's log, and polling
// goes on: the server is outside input, and the game must not end by it.
#include "Files/Code/QZVRSException.h"
#include "extensions/interpreter/client/Client_Server.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_obj_tesslet_PreCreate_0)
QZ_EVENT(vrs_Object_obj_tesslet_Create_0);
QZ_EVENT(vrs_Object_obj_tesslet_Step_0);
QZ_EVENT(vrs_Object_obj_tesslet_Other_62);
QZ_EVENT(vrs_Object_obj_tesslet_Draw_0);
QZ_FUNCTION(fn_asset_get_index, "asset_get_index");
QZ_FUNCTION(fn_show_error, "show_error");
QZ_FUNCTION(fn_tess_init, "vrs_Script_tess_init");
QZ_FUNCTION(fn_tess_update, "vrs_Script_tess_update");
QZ_FUNCTION(fn_tess_async_http, "vrs_Script_tess_async_http");
QZ_FUNCTION(fn_tess_call, "vrs_Script_tess_call");

namespace {
constexpr const char* kTessInitMissing =
    "tess_init is missing!\nEither Tesslet is not imported in the project, or the 'Tesslet' script got corrupted "
    "(try re-importing)\nIf you don't have Tesslet, you can safely remove obj_tesslet and any remaining tess_* "
    "function calls.\n\n";

// One event's call of the client; what it raises is logged as an error,
// the sink running as this instance, as the client's own lines do.
template <typename Body>
void Polled(CGameFrame& g, Body body) {
  try {
    body();
  } catch (const QZVRSException& e) {
    tess_log(Tess_ExceptionText(e), RValue_MakeReal(2), g.Self(), g.Other());
  }
}
}  // namespace

void vrs_Object_obj_tesslet_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_obj_tesslet_Create_0", self, other);
  g.Line(1);
  // The first instance found is the one that stays.
  if (Game_ToReal(g.Call(fn_instance_number, obj_tesslet)) > 1 &&
      Game_ToReal(g.Call(fn_instance_find, obj_tesslet, 0)) != Game_ToReal(g.Get(var_id))) {
    g.Line(2);
    g.Call(fn_instance_destroy);
    return;
  }
  g.Line(5);
  if (Game_ToReal(g.Call(fn_asset_get_index, "tess_init")) == -1) {
    g.Line(6);
    g.Call(fn_show_error, kTessInitMissing, true);
  }
  g.Line(8);
  const CTessValue address = Client_ServerAddress();
  g.Call(fn_tess_init, 1, address.Get(), "");
}

void vrs_Object_obj_tesslet_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_obj_tesslet_Step_0", self, other);
  g.Line(1);
  Polled(g, [&] { g.Call(fn_tess_update); });
}

void vrs_Object_obj_tesslet_Other_62(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_obj_tesslet_Other_62", self, other);
  g.Line(1);
  Polled(g, [&] { g.Call(fn_tess_async_http, Game_Undefined()); });
}

void vrs_Object_obj_tesslet_Draw_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_obj_tesslet_Draw_0", self, other);
  g.Line(1);
  Polled(g, [&] { g.Call(fn_tess_call); });
}
