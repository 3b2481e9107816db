// The script file qj53_oauth2_library: the OAuth2 client's state, start-up,
// reset, token store, request records, loopback server and debug logger.
// The flow is in qj53_oauth2_flow.cpp, the token replies in
// qj53_oauth2_http.cpp, the loopback requests in qj53_oauth2_networking.cpp.
#include <arpa/inet.h>

#include "Files/Networking/Network_Table.h"
#include "extensions/leaderboards/Qj53_Library.h"
#include "extensions/leaderboards/Qj53_Settings.h"
#include "scripts/Game_Code.h"

// Keeps the OAuth2 client's shared state in script globals and offers the scripts that start it,
// reset it and read it. The global script binds the library's functions to global names;
// qj53_oauth2_init must then run before a flow begins, because it creates the request map and the
// idle state that the HTTP and networking scripts read. The loopback server is tracked by one
// global id, where a negative value means none, and its bound address goes into the login record.
// Request records tie an HTTP request's id to its callback, so that the HTTP script can find whom
// to tell. Tokens are stored as text, and a token counts as set when its global holds a text.
QZ_GLOBAL_SCRIPT(vrs_GlobalScript_qj53_oauth2_library);
QZ_SCRIPT(vrs_Script_qj53_oauth2_init);
QZ_SCRIPT(vrs_Script_qj53_oauth2_enums);
QZ_SCRIPT(vrs_Script_qj53_oauth2_macros);
QZ_SCRIPT(vrs_Script_qj53_oauth2_globals);
// Functions declared this way have their bodies in the library's other source files; they are
// named here because the global script below binds them too.
QJ53_DEFINED_ELSEWHERE(vrs_Script_qj53_oauth2_keepalive);
QZ_SCRIPT(vrs_Script_qj53_oauth2_reset);
QJ53_DEFINED_ELSEWHERE(vrs_Script_qj53_oauth2_authorize);
QJ53_DEFINED_ELSEWHERE(vrs_Script_qj53_oauth2_exchange_auth_code);
QJ53_DEFINED_ELSEWHERE(vrs_Script_qj53_oauth2_refresh_access_token);
QZ_SCRIPT(vrs_Script_qj53_oauth2_authenticated_user);
QZ_SCRIPT(vrs_Script_qj53_oauth2_localhost_create);
QZ_SCRIPT(vrs_Script_qj53_oauth2_localhost_destroy);
QJ53_DEFINED_ELSEWHERE(vrs_Script_qj53_oauth2_http);
QJ53_DEFINED_ELSEWHERE(vrs_Script_qj53_oauth2_networking);
QZ_SCRIPT(vrs_Script_qj53_debug);
QZ_SCRIPT(vrs_Script_qj53_get_game_api_token);
QZ_SCRIPT(vrs_Script_qj53_set_game_api_token);
QZ_SCRIPT(vrs_Script_qj53_isset_game_api_token);
QZ_SCRIPT(vrs_Script_qj53_get_oauth2_access_token);
QZ_SCRIPT(vrs_Script_qj53_set_oauth2_access_token);
QZ_SCRIPT(vrs_Script_qj53_isset_oauth2_access_token);
QZ_SCRIPT(vrs_Script_qj53_add_oauth2_request);
QZ_SCRIPT(vrs_Script_qj53_get_oauth2_request);
QZ_SCRIPT(vrs_Script_qj53_string_random);
QZ_SCRIPT(vrs_Script_qj53_nonce);
QJ53_DEFINED_ELSEWHERE(vrs_Script_snippetlib_string_parse);
QJ53_DEFINED_ELSEWHERE(vrs_Script_snippetlib_string_trim);

QZ_FUNCTION(fn_show_error, "show_error");
QZ_FUNCTION(fn_show_debug_message, "show_debug_message");
QZ_FUNCTION(fn_string, "string");
QZ_FUNCTION(fn_is_string, "is_string");
QZ_FUNCTION(fn_ds_map_create, "ds_map_create");
QZ_FUNCTION(fn_ds_map_destroy, "ds_map_destroy");
QZ_FUNCTION(fn_ds_map_add, "ds_map_add");
QZ_FUNCTION(fn_ds_map_find_value, "ds_map_find_value");
QZ_FUNCTION(fn_network_destroy, "network_destroy");
QZ_FUNCTION(fn_qj53_debug, "vrs_Script_qj53_debug");
QZ_FUNCTION(fn_qj53_oauth2_enums, "vrs_Script_qj53_oauth2_enums");
QZ_FUNCTION(fn_qj53_oauth2_macros, "vrs_Script_qj53_oauth2_macros");
QZ_FUNCTION(fn_qj53_oauth2_globals, "vrs_Script_qj53_oauth2_globals");
QZ_FUNCTION(fn_qj53_oauth2_localhost_destroy, "vrs_Script_qj53_oauth2_localhost_destroy");
QZ_FUNCTION(fn_qj53_string_random, "vrs_Script_qj53_string_random");
QZ_BUILTIN_VARIABLE(var_debug_mode, "debug_mode");

// Makes the variable record and its script name from one word: QJ53_GLOBAL(qj53_debug) gives
// var_qj53_debug for the global "qj53_debug". A misspelt word would quietly name a different
// global.
#define QJ53_GLOBAL(name) QZ_VARIABLE(var_##name, #name)
QJ53_GLOBAL(qj53_oauth2_init);
QJ53_GLOBAL(qj53_oauth2_enums);
QJ53_GLOBAL(qj53_oauth2_macros);
QJ53_GLOBAL(qj53_oauth2_globals);
QJ53_GLOBAL(qj53_oauth2_keepalive);
QJ53_GLOBAL(qj53_oauth2_reset);
QJ53_GLOBAL(qj53_oauth2_authorize);
QJ53_GLOBAL(qj53_oauth2_exchange_auth_code);
QJ53_GLOBAL(qj53_oauth2_refresh_access_token);
QJ53_GLOBAL(qj53_oauth2_authenticated_user);
QJ53_GLOBAL(qj53_oauth2_localhost_create);
QJ53_GLOBAL(qj53_oauth2_localhost_destroy);
QJ53_GLOBAL(qj53_oauth2_http);
QJ53_GLOBAL(qj53_oauth2_networking);
QJ53_GLOBAL(qj53_debug);
QJ53_GLOBAL(qj53_get_game_api_token);
QJ53_GLOBAL(qj53_set_game_api_token);
QJ53_GLOBAL(qj53_isset_game_api_token);
QJ53_GLOBAL(qj53_get_oauth2_access_token);
QJ53_GLOBAL(qj53_set_oauth2_access_token);
QJ53_GLOBAL(qj53_isset_oauth2_access_token);
QJ53_GLOBAL(qj53_add_oauth2_request);
QJ53_GLOBAL(qj53_get_oauth2_request);
QJ53_GLOBAL(qj53_string_random);
QJ53_GLOBAL(qj53_nonce);
QJ53_GLOBAL(snippetlib_string_parse);
QJ53_GLOBAL(snippetlib_string_trim);
// From here on the globals hold data; the ones above hold the functions bound by the global
// script.
QJ53_GLOBAL(qj53_oauth2_client_id);
QJ53_GLOBAL(qj53_oauth2_client_secret);
QJ53_GLOBAL(qj53_oauth2_state);
QJ53_GLOBAL(qj53_oauth2_nonce);
QJ53_GLOBAL(qj53_oauth2_expires);
QJ53_GLOBAL(qj53_oauth2_scope);
QJ53_GLOBAL(qj53_oauth2_requests);
QJ53_GLOBAL(qj53_oauth2_callback);
QJ53_GLOBAL(qj53_oauth2_localhost_server);
QJ53_GLOBAL(qj53_oauth2_access_token);
QJ53_GLOBAL(qj53_game_api_token);

namespace {

// A script function of this file as a global function value.
void Bind(CGameFrame& g, const VariableNameRecord& name, CompiledScriptFunction function) {
  // The global object is passed as the one the function is bound to, so it does not depend on
  // which instance makes the call.
  Game_SetGlobal(name, g.Method(function, g_GlobalObject));
}

// The loopback server's socket id; -1 when there is none (or the global has
// never been written).
double ServerId() {
  CLocal server = Game_Global(var_qj53_oauth2_localhost_server);
  // The kind is looked at before the conversion, so an undefined or text value becomes -1 and
  // callers need to test the sign alone.
  const int kind = RValue_Kind(server.get());
  return kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64 ? Game_ToReal(server) : -1;
}

// The port the loopback server opens on: the setting's, 8888 unless set.
int ServerPort() {
  const CQj53Settings s = Qj53_Settings();
  // Zero passes this test and goes on to the socket, where port 0 asks the system for any free
  // port. That is why localhost_create asks for the bound port afterwards.
  return s.redirectPort >= 0 ? s.redirectPort : QJ53_OAUTH2_PORT;
}

}  // namespace

RValue* vrs_GlobalScript_qj53_oauth2_library(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                              RValue** args) {
  CGameFrame g("vrs_GlobalScript_qj53_oauth2_library", self, other, result, argc, args);
  g.Line(1);
  // A function missing from this list has no global function value, so script code that calls it
  // through its global name would fail. A new script needs its QZ_SCRIPT line, its QJ53_GLOBAL
  // line and its Bind.
  Bind(g, var_qj53_oauth2_init, vrs_Script_qj53_oauth2_init);
  Bind(g, var_qj53_oauth2_enums, vrs_Script_qj53_oauth2_enums);
  Bind(g, var_qj53_oauth2_macros, vrs_Script_qj53_oauth2_macros);
  Bind(g, var_qj53_oauth2_globals, vrs_Script_qj53_oauth2_globals);
  Bind(g, var_qj53_oauth2_keepalive, vrs_Script_qj53_oauth2_keepalive);
  Bind(g, var_qj53_oauth2_reset, vrs_Script_qj53_oauth2_reset);
  Bind(g, var_qj53_oauth2_authorize, vrs_Script_qj53_oauth2_authorize);
  Bind(g, var_qj53_oauth2_exchange_auth_code, vrs_Script_qj53_oauth2_exchange_auth_code);
  Bind(g, var_qj53_oauth2_refresh_access_token, vrs_Script_qj53_oauth2_refresh_access_token);
  Bind(g, var_qj53_oauth2_authenticated_user, vrs_Script_qj53_oauth2_authenticated_user);
  Bind(g, var_qj53_oauth2_localhost_create, vrs_Script_qj53_oauth2_localhost_create);
  Bind(g, var_qj53_oauth2_localhost_destroy, vrs_Script_qj53_oauth2_localhost_destroy);
  Bind(g, var_qj53_oauth2_http, vrs_Script_qj53_oauth2_http);
  Bind(g, var_qj53_oauth2_networking, vrs_Script_qj53_oauth2_networking);
  Bind(g, var_qj53_debug, vrs_Script_qj53_debug);
  Bind(g, var_qj53_get_game_api_token, vrs_Script_qj53_get_game_api_token);
  Bind(g, var_qj53_set_game_api_token, vrs_Script_qj53_set_game_api_token);
  Bind(g, var_qj53_isset_game_api_token, vrs_Script_qj53_isset_game_api_token);
  Bind(g, var_qj53_get_oauth2_access_token, vrs_Script_qj53_get_oauth2_access_token);
  Bind(g, var_qj53_set_oauth2_access_token, vrs_Script_qj53_set_oauth2_access_token);
  Bind(g, var_qj53_isset_oauth2_access_token, vrs_Script_qj53_isset_oauth2_access_token);
  Bind(g, var_qj53_add_oauth2_request, vrs_Script_qj53_add_oauth2_request);
  Bind(g, var_qj53_get_oauth2_request, vrs_Script_qj53_get_oauth2_request);
  Bind(g, var_qj53_string_random, vrs_Script_qj53_string_random);
  Bind(g, var_qj53_nonce, vrs_Script_qj53_nonce);
  Bind(g, var_snippetlib_string_parse, vrs_Script_snippetlib_string_parse);
  Bind(g, var_snippetlib_string_trim, vrs_Script_snippetlib_string_trim);
  return g.Return();
}

// qj53_oauth2_init(client id, client secret)
RValue* vrs_Script_qj53_oauth2_init(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                    RValue** args) {
  CGameFrame g("vrs_Script_qj53_oauth2_init", self, other, result, argc, args);
  g.Line(2);
  // These three run before the credentials are stored. The first two have empty bodies; the third
  // puts the flow back to idle and leaves the client id and secret alone.
  g.Call(fn_qj53_oauth2_enums);
  g.Call(fn_qj53_oauth2_macros);
  g.Call(fn_qj53_oauth2_globals);
  if (g.ArgCount() == 0)
    g.Call(fn_show_error, "qj53-oauth2-crs2: The Client ID and Client Secret arguments must be filled", true);
  Game_SetGlobal(var_qj53_oauth2_client_id, g.Arg(0));
  Game_SetGlobal(var_qj53_oauth2_client_secret, g.Arg(1));
  g.Call(fn_qj53_debug, "OAuth2 functionality initialized.");
  return g.Return();
}

RValue* vrs_Script_qj53_oauth2_enums(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                     RValue** args) {
  CGameFrame g("vrs_Script_qj53_oauth2_enums", self, other, result, argc, args);
  // Nothing happens at run time, but qj53_oauth2_init calls this by name and the global script
  // binds it, so the function has to exist.
  return g.Return();
}

RValue* vrs_Script_qj53_oauth2_macros(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                      RValue** args) {
  CGameFrame g("vrs_Script_qj53_oauth2_macros", self, other, result, argc, args);
  // Empty like the enums script, and kept for the same two users.
  return g.Return();
}

RValue* vrs_Script_qj53_oauth2_globals(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                       RValue** args) {
  CGameFrame g("vrs_Script_qj53_oauth2_globals", self, other, result, argc, args);
  g.Line(20);
  // A second start-up closes the server an unfinished flow left open: it
  // would hold the port, and forgetting its id would leak it.
  if (ServerId() >= 0) g.Call(fn_qj53_oauth2_localhost_destroy);
  // The access token, its deadline and the game API token are not in this list, so a second
  // start-up keeps them.
  Game_SetGlobal(var_qj53_oauth2_state, QJ53_IDLE);
  // Here -1 stands for "no callback". A reset leaves undefined instead, so code that calls it
  // tests for both.
  Game_SetGlobal(var_qj53_oauth2_callback, -1);
  Game_SetGlobal(var_qj53_oauth2_localhost_server, -1);
  Game_SetGlobal(var_qj53_oauth2_scope, "");
  Game_SetGlobal(var_qj53_oauth2_nonce, -1);
  // The HTTP script stops with an error when this map does not exist, so it must be made before
  // any request event arrives.
  Game_SetGlobal(var_qj53_oauth2_requests, g.Call(fn_ds_map_create));
  return g.Return();
}

// qj53_oauth2_reset(): ends the flow and tells authorize's caller with a
// map that is destroyed right after.
RValue* vrs_Script_qj53_oauth2_reset(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                     RValue** args) {
  CGameFrame g("vrs_Script_qj53_oauth2_reset", self, other, result, argc, args);
  g.Line(30);
  // The server goes first: with its id at -1 the networking script ignores whatever the browser
  // still sends, and no late redirect can revive the flow.
  g.Call(fn_qj53_oauth2_localhost_destroy);
  Game_SetGlobal(var_qj53_oauth2_state, QJ53_IDLE);
  // Only the deadline is cleared; the access and refresh tokens themselves stay in their globals.
  Game_SetGlobal(var_qj53_oauth2_expires, Game_Undefined());
  Game_SetGlobal(var_qj53_oauth2_nonce, Game_Undefined());
  // The verifier lives in the C++ login record and not in a script global, so clearing the globals
  // would not remove it.
  Qj53_Login().verifier.clear();
  // The map is empty: the callback learns that the flow is over and gets no data. It is called
  // with the map alone, without the request id that the HTTP script passes second.
  CLocal map = g.Call(fn_ds_map_create);
  CLocal callback = Game_Global(var_qj53_oauth2_callback);
  if (!Game_IsUndefined(callback) && !Game_Equal(callback, Game_Real(-1))) g.CallMethod(callback, map);
  // A callback must not keep the map's id, because it names nothing after this line.
  g.Call(fn_ds_map_destroy, map);
  // Forgotten after the call, so a second reset in a row tells nobody twice.
  Game_SetGlobal(var_qj53_oauth2_callback, Game_Undefined());
  return g.Return();
}

RValue* vrs_Script_qj53_oauth2_authenticated_user(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                                  RValue** args) {
  CGameFrame g("vrs_Script_qj53_oauth2_authenticated_user", self, other, result, argc, args);
  return g.Return();
}

// qj53_oauth2_localhost_create(): the loopback server, on 127.0.0.1 only.
RValue* vrs_Script_qj53_oauth2_localhost_create(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                                RValue** args) {
  CGameFrame g("vrs_Script_qj53_oauth2_localhost_create", self, other, result, argc, args);
  g.Line(40);
  const int port = ServerPort();
  // A server that is already open is used again, so calling this twice does not open a second one.
  // The address below is written either way.
  if (ServerId() < 0) {
    // The first argument, 0, is network_socket_tcp. The address is given in network byte order,
    // hence htonl; binding to loopback keeps other machines from connecting.
    const int32_t server = Network_CreateServerOn(0, port, QJ53_SERVER_CLIENTS, true, htonl(INADDR_LOOPBACK));
    // A failed result is stored as well. Being negative, it reads as "no server", and the next
    // call tries again.
    Game_SetGlobal(var_qj53_oauth2_localhost_server, server);
    // The networking script takes data from any socket id on the list of connections. Ids accepted
    // by an earlier server must not count for this one, as the system may hand out the same
    // numbers again.
    if (server >= 0) Qj53_ForgetConnections();
  }
  // Read back from the global, so that a server opened now and one found open go through the same
  // test.
  const int32_t server = Game_ToInt(Game_Global(var_qj53_oauth2_localhost_server));
  if (server < 0) {
    // The joined text is a temporary that lives until the call has returned, so its c_str() holds
    // long enough.
    g.Call(fn_qj53_debug, ("Failed to create raw TCP server on port " + std::to_string(port)).c_str());
    return g.Return(Game_Bool(false));
  }
  // The port really bound can differ from the one asked for: when the setting is 0, or when the
  // server was opened earlier under another setting.
  const int bound = Network_ServerPort(server);
  Qj53_Login().redirectAddress = "http://127.0.0.1:" + std::to_string(bound) + "/";
  g.Call(fn_qj53_debug,
         ("Created server " + std::to_string(server) + " on port " + std::to_string(bound)).c_str());
  // The caller must test the result: false means there is no server to receive the redirect.
  return g.Return(Game_Bool(true));
}

RValue* vrs_Script_qj53_oauth2_localhost_destroy(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                                 RValue** args) {
  CGameFrame g("vrs_Script_qj53_oauth2_localhost_destroy", self, other, result, argc, args);
  g.Line(50);
  CLocal server = Game_Global(var_qj53_oauth2_localhost_server);
  // With no server this does nothing, which lets reset, start-up, a refused redirect and a failed
  // reply all call it without asking first.
  if (ServerId() >= 0) {
    g.Call(fn_qj53_debug, "Destroying server");
    g.Call(fn_network_destroy, server);
    // The id is dropped right after the destroy, so a later call cannot destroy a socket that has
    // since been given the same number.
    Game_SetGlobal(var_qj53_oauth2_localhost_server, -1);
    // The connections end with their server; a late data event from one of them is then no longer
    // taken for the browser's redirect.
    Qj53_ForgetConnections();
  }
  return g.Return();
}

// qj53_debug(values...): only in debug mode.
RValue* vrs_Script_qj53_debug(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_qj53_debug", self, other, result, argc, args);
  g.Line(60);
  // The test comes after the caller has built its arguments, so their cost is paid outside debug
  // mode too. Whatever is passed is printed in full, so callers must keep tokens and reply bodies
  // out.
  if (!Game_True(g.Get(var_debug_mode))) return g.Return(Game_Real(-1));
  std::string text;
  // One value stays on one line. Several are numbered from 0: ("Non-successful response.", 404, 0)
  // prints "qj53:" and then "(0) Non-successful response.", "(1) 404" and "(2) 0" on lines of
  // their own.
  if (g.ArgCount() == 1) {
    text = "qj53: " + Game_Text(g.Arg(0));
  } else {
    text = "qj53:\n";
    for (int i = 0; i < g.ArgCount(); ++i) text += "(" + std::to_string(i) + ") " + Game_Text(g.Arg(i)) + "\n";
  }
  g.Call(fn_show_debug_message, text.c_str());
  return g.Return();
}

// --- the token store ---

RValue* vrs_Script_qj53_get_game_api_token(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                           RValue** args) {
  CGameFrame g("vrs_Script_qj53_get_game_api_token", self, other, result, argc, args);
  // Returns the global as it stands, so ask the isset script first when the token may not have
  // been set.
  return g.Return(Game_Global(var_qj53_game_api_token));
}

RValue* vrs_Script_qj53_set_game_api_token(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                           RValue** args) {
  CGameFrame g("vrs_Script_qj53_set_game_api_token", self, other, result, argc, args);
  // The conversion is what makes the isset test work: a token given as the number 12345 is kept as
  // "12345" and counts as set.
  Game_SetGlobal(var_qj53_game_api_token, g.Call(fn_string, g.Arg(0)));
  return g.Return();
}

RValue* vrs_Script_qj53_isset_game_api_token(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                             RValue** args) {
  CGameFrame g("vrs_Script_qj53_isset_game_api_token", self, other, result, argc, args);
  // Tests the kind and not the content, so an empty text also counts as set.
  return g.Return(g.Call(fn_is_string, Game_Global(var_qj53_game_api_token)));
}

RValue* vrs_Script_qj53_get_oauth2_access_token(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                                RValue** args) {
  CGameFrame g("vrs_Script_qj53_get_oauth2_access_token", self, other, result, argc, args);
  // The same global the HTTP script fills after an exchange or a refresh. The deadline is not
  // looked at here, so the token returned may be past it.
  return g.Return(Game_Global(var_qj53_oauth2_access_token));
}

RValue* vrs_Script_qj53_set_oauth2_access_token(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                                RValue** args) {
  CGameFrame g("vrs_Script_qj53_set_oauth2_access_token", self, other, result, argc, args);
  // Replaces the token alone: its type, its deadline and the flow's state keep their values.
  Game_SetGlobal(var_qj53_oauth2_access_token, g.Call(fn_string, g.Arg(0)));
  return g.Return();
}

RValue* vrs_Script_qj53_isset_oauth2_access_token(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                                  RValue** args) {
  CGameFrame g("vrs_Script_qj53_isset_oauth2_access_token", self, other, result, argc, args);
  // Says that a token is stored, not that it is still valid.
  return g.Return(g.Call(fn_is_string, Game_Global(var_qj53_oauth2_access_token)));
}

// --- request records ---

RValue* vrs_Script_qj53_add_oauth2_request(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                           RValue** args) {
  CGameFrame g("vrs_Script_qj53_add_oauth2_request", self, other, result, argc, args);
  // ds_map_add does not replace an existing key: for an id already present it returns false and
  // the first record stays. The second argument must itself be a ds_map, because the HTTP script
  // looks up "callback" in it.
  const bool added = g.Test(fn_ds_map_add, Game_Global(var_qj53_oauth2_requests), g.Arg(0), g.Arg(1));
  return g.Return(Game_Real(added ? 1 : 0));
}

RValue* vrs_Script_qj53_get_oauth2_request(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                           RValue** args) {
  CGameFrame g("vrs_Script_qj53_get_oauth2_request", self, other, result, argc, args);
  // An id that was never added gives undefined, and the HTTP script relies on that to pass over
  // requests that are not the client's.
  return g.Return(g.Call(fn_ds_map_find_value, Game_Global(var_qj53_oauth2_requests), g.Arg(0)));
}

// --- random text ---

// qj53_string_random(length): from the system's random source, never the
// game's seeded generator.
RValue* vrs_Script_qj53_string_random(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                      RValue** args) {
  CGameFrame g("vrs_Script_qj53_string_random", self, other, result, argc, args);
  const double length = Game_ToReal(g.Arg(0));
  // The range is tested before the cast, because converting a double that does not fit an int is
  // undefined in C++. Negative lengths and NaN give 0, fractions are cut (12.7 gives 12), and
  // anything from 1048576 up is held at that number. The shift binds tighter than the comparison,
  // so the test reads length < (1 << 20).
  const int count = length > 0 ? (length < 1 << 20 ? static_cast<int>(length) : 1 << 20) : 0;
  CLocal text;
  text = Qj53_RandomText(count).c_str();
  return g.Return(text);
}

RValue* vrs_Script_qj53_nonce(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CGameFrame g("vrs_Script_qj53_nonce", self, other, result, argc, args);
  // The networking script refuses a redirect unless the stored nonce has exactly this length and
  // the returned state equals it, so both sides must go on using the same constant.
  return g.Return(g.Call(fn_qj53_string_random, QJ53_OAUTH2_NONCE_LENGTH));
}
