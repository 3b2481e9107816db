// objQj53: the jam controller, persistent across rooms. Its Create starts
// the browser login with the build's settings (a missing one is named on
// the console, and the controller removes itself: a client never set up
// has no token to keep alive, and the menu then leaves its login wait);
// its Step keeps the token alive; its
// asynchronous HTTP and networking events go to the two clients. Each of
// those events runs in one catch: an error the clients raise over what
// came from outside (a bad reply, a refused request, a port in use) ends
// that event with one console line, never the game.
#include "Files/Code/QZVRSException.h"
#include "extensions/leaderboards/Qj53_Library.h"
#include "extensions/leaderboards/Qj53_Settings.h"
#include "scripts/Game_Code.h"
#include "scripts/Game_Names.h"

QZ_INHERITED_EVENT(vrs_Object_objQj53_PreCreate_0)
QZ_EVENT(vrs_Object_objQj53_Create_0);
QZ_EVENT(vrs_Object_objQj53_Step_0);
QZ_EVENT(vrs_Object_objQj53_Other_62);
QZ_EVENT(vrs_Object_objQj53_Other_68);
QZ_SCRIPT(vrs_Script_objQj53_LoginEnded);
QZ_SCRIPT(vrs_Script_objQj53_Nothing);
QZ_FUNCTION(fn_qj53_oauth2_init, "vrs_Script_qj53_oauth2_init");
QZ_FUNCTION(fn_qj53_set_game_api_token, "vrs_Script_qj53_set_game_api_token");
QZ_FUNCTION(fn_qj53_oauth2_authorize, "vrs_Script_qj53_oauth2_authorize");
QZ_FUNCTION(fn_qj53_oauth2_keepalive, "vrs_Script_qj53_oauth2_keepalive");
QZ_FUNCTION(fn_qj53_oauth2_http, "vrs_Script_qj53_oauth2_http");
QZ_FUNCTION(fn_qj53_oauth2_networking, "vrs_Script_qj53_oauth2_networking");
QZ_FUNCTION(fn_qj53_leaderboards_init, "vrs_Script_qj53_leaderboards_init");
QZ_FUNCTION(fn_qj53_leaderboards_http, "vrs_Script_qj53_leaderboards_http");
QZ_VARIABLE(var_initialized, "initialized");

namespace {

// Runs one event's body; a script error it raises becomes one line.
template <typename Body>
void Caught(const char* event, Body body) {
  try {
    body();
  } catch (const QZVRSException& e) {
    std::string message = e.Message();
    const size_t end = message.find('\n');
    if (end != std::string::npos) message.resize(end);
    Qj53_Console(std::string("objQj53 ") + event + ": " + message);
  }
}

}  // namespace

void vrs_Object_objQj53_Create_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objQj53_Create_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  g.Line(3);
  g.Set(var_initialized, false);
  Caught("Create", [&] {
    const CQj53Settings settings = Qj53_Settings();
    const std::string missing = Qj53_SettingsProblem(settings);
    if (!missing.empty()) {
      Qj53_Console("objQj53: the setting " + missing + " is missing or unusable: no login");
      g.Call(fn_instance_destroy);
      return;
    }
    g.Line(4);
    g.Call(fn_qj53_oauth2_init, settings.clientId.c_str(), settings.clientSecret.c_str());
    g.Call(fn_qj53_set_game_api_token, settings.gameToken.c_str());
    g.Line(6);
    g.Call(fn_qj53_oauth2_authorize, g.Method(vrs_Script_objQj53_LoginEnded, g.Self()), Game_Undefined());
  });
}

void vrs_Object_objQj53_Step_0(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objQj53_Step_0", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  Caught("Step", [&] { g.Call(fn_qj53_oauth2_keepalive); });
}

void vrs_Object_objQj53_Other_62(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objQj53_Other_62", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  Caught("HTTP", [&] {
    g.Call(fn_qj53_oauth2_http);
    if (Game_True(g.Get(var_initialized))) g.Call(fn_qj53_leaderboards_http);
  });
}

void vrs_Object_objQj53_Other_68(QZObjectBase* self, QZObjectBase* other) {
  CGameFrame g("vrs_Object_objQj53_Other_68", self, other);
  g.Line(1);
  Event_Inherited(g.Self(), g.Other());
  Caught("Networking", [&] { g.Call(fn_qj53_oauth2_networking); });
}

// The completion callback, bound to the controller: the login has ended.
RValue* vrs_Script_objQj53_LoginEnded(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                      RValue** args) {
  CGameFrame g("vrs_Script_objQj53_LoginEnded", self, other, result, argc, args);
  g.Line(8);
  g.Set(var_initialized, true);
  g.Call(fn_qj53_leaderboards_init, g.Method(vrs_Script_objQj53_Nothing, g.Self()));
  return g.Return();
}

// The leaderboard client's general callback: nothing to do.
RValue* vrs_Script_objQj53_Nothing(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                   RValue** args) {
  CGameFrame g("vrs_Script_objQj53_Nothing", self, other, result, argc, args);
  return g.Return();
}
