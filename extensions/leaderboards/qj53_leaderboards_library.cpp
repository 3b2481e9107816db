// The script file qj53_leaderboards_library: the leaderboard client. Each
// request carries the player's access token and the game's API token, is
// recorded under its request id, and its successful reply goes to its own
// callback, then to the client's global one. The header map (the tokens)
// is never logged; the requests follow no redirect and a reply over 1 MiB
// fails as a transfer.
#include "Files/Networking/Http_Request.h"
#include "extensions/leaderboards/Qj53_Library.h"
#include "extensions/leaderboards/Qj53_Settings.h"
#include "scripts/Game_Code.h"

QZ_GLOBAL_SCRIPT(vrs_GlobalScript_qj53_leaderboards_library);
QZ_SCRIPT(vrs_Script_qj53_leaderboards_init);
QZ_SCRIPT(vrs_Script_qj53_leaderboards_macros);
QZ_SCRIPT(vrs_Script_qj53_leaderboards_globals);
QZ_SCRIPT(vrs_Script_qj53_leaderboards_add_score);
QZ_SCRIPT(vrs_Script_qj53_leaderboards_get_my_scores);
QZ_SCRIPT(vrs_Script_qj53_leaderboards_get_all_scores);
QZ_SCRIPT(vrs_Script_qj53_leaderboards_http);
QZ_SCRIPT(vrs_Script_qj53_add_leaderboards_request);
QZ_SCRIPT(vrs_Script_qj53_get_leaderboards_request);
QZ_FUNCTION(fn_show_error, "show_error");
QZ_FUNCTION(fn_asset_get_index, "asset_get_index");
QZ_FUNCTION(fn_variable_global_exists, "variable_global_exists");
QZ_FUNCTION(fn_ds_map_create, "ds_map_create");
QZ_FUNCTION(fn_ds_map_set, "ds_map_set");
QZ_FUNCTION(fn_ds_map_add, "ds_map_add");
QZ_FUNCTION(fn_ds_map_find_value, "ds_map_find_value");
QZ_FUNCTION(fn_ds_map_destroy, "ds_map_destroy");
QZ_FUNCTION(fn_ds_map_size, "ds_map_size");
QZ_FUNCTION(fn_ds_exists, "ds_exists");
QZ_FUNCTION(fn_http_request, "http_request");
QZ_FUNCTION(fn_json_parse, "json_parse");
QZ_FUNCTION(fn_json_stringify, "json_stringify");
QZ_FUNCTION(fn_json_encode, "json_encode");
QZ_FUNCTION(fn_string, "string");
QZ_FUNCTION(fn_is_real, "is_real");
QZ_FUNCTION(fn_is_struct, "is_struct");
QZ_FUNCTION(fn_floor, "floor");
QZ_FUNCTION(fn_qj53_debug, "vrs_Script_qj53_debug");
QZ_FUNCTION(fn_qj53_leaderboards_globals, "vrs_Script_qj53_leaderboards_globals");
QZ_FUNCTION(fn_qj53_leaderboards_macros, "vrs_Script_qj53_leaderboards_macros");
QZ_FUNCTION(fn_qj53_add_leaderboards_request, "vrs_Script_qj53_add_leaderboards_request");
QZ_FUNCTION(fn_qj53_get_leaderboards_request, "vrs_Script_qj53_get_leaderboards_request");
QZ_FUNCTION(fn_qj53_isset_oauth2_access_token, "vrs_Script_qj53_isset_oauth2_access_token");
QZ_FUNCTION(fn_qj53_get_oauth2_access_token, "vrs_Script_qj53_get_oauth2_access_token");
QZ_FUNCTION(fn_qj53_isset_game_api_token, "vrs_Script_qj53_isset_game_api_token");
QZ_FUNCTION(fn_qj53_get_game_api_token, "vrs_Script_qj53_get_game_api_token");
QZ_BUILTIN_VARIABLE(var_debug_mode, "debug_mode");
QZ_VARIABLE(var_qj53_leaderboards_init, "qj53_leaderboards_init");
QZ_VARIABLE(var_qj53_leaderboards_macros, "qj53_leaderboards_macros");
QZ_VARIABLE(var_qj53_leaderboards_globals, "qj53_leaderboards_globals");
QZ_VARIABLE(var_qj53_leaderboards_add_score, "qj53_leaderboards_add_score");
QZ_VARIABLE(var_qj53_leaderboards_get_my_scores, "qj53_leaderboards_get_my_scores");
QZ_VARIABLE(var_qj53_leaderboards_get_all_scores, "qj53_leaderboards_get_all_scores");
QZ_VARIABLE(var_qj53_leaderboards_http, "qj53_leaderboards_http");
QZ_VARIABLE(var_qj53_add_leaderboards_request, "qj53_add_leaderboards_request");
QZ_VARIABLE(var_qj53_get_leaderboards_request, "qj53_get_leaderboards_request");
QZ_VARIABLE(var_qj53_leaderboards_callback, "qj53_leaderboards_callback");
QZ_VARIABLE(var_qj53_leaderboards_requests, "qj53_leaderboards_requests");
QZ_VARIABLE(var_qj53_game_api_token, "qj53_game_api_token");

namespace {

constexpr int kTypeMap = 1;  // ds_type_map

// The method is bound to the global object, not to the instance that happens to run the script
// file.
void Bind(CGameFrame& g, const VariableNameRecord& name, CompiledScriptFunction function) {
  Game_SetGlobal(name, g.Method(function, g_GlobalObject));
}

// Two values mean "no callback": undefined, and the -1 that the globals script stores before init
// sets a real one.
bool IsCallback(const RValue& value) { return !Game_IsUndefined(value) && !Game_Equal(value, Game_Real(-1)); }

// The form text of a score: value= by string(), a fraction by
// json_stringify; then the meta, a struct or a map (which the call takes).
std::string ScoreForm(CGameFrame& g, const RValue& value, const RValue& meta) {
  // string() keeps only two decimals of a fraction, so 12.3456 would be sent as 12.35. That is why
  // the next step replaces the text for fractions; a whole number such as 1500 keeps this form.
  std::string form = "value=" + Game_Text(g.Call(fn_string, value));
  // is_real is tested first, so floor is never called on a value that is no number.
  if (g.Test(fn_is_real, value) && !Game_Equal(g.Call(fn_floor, value), value))
    form = "value=" + Game_Text(g.Call(fn_json_stringify, value));
  // Without meta the field is left out altogether rather than sent empty.
  if (Game_IsUndefined(meta)) return form;
  if (g.Test(fn_is_struct, meta)) {
    form += "&meta=" + Game_Text(g.Call(fn_json_stringify, meta));
  } else if (g.Test(fn_is_real, meta) && g.Test(fn_ds_exists, meta, kTypeMap)) {
    // A map is passed as a numeric handle, so the value must be a number before ds_exists can ask
    // whether a map stands behind it.
    form += "&meta=" + Game_Text(g.Call(fn_string, g.Call(fn_json_encode, meta)));
    // The form now holds the map's content, and the map itself is destroyed: a caller hands its
    // meta map over and must not use it again. A struct is left alone.
    g.Call(fn_ds_map_destroy, meta);
  } else {
    g.Call(fn_show_error, "qj53-leaderboards-crs2: Meta data is wrong data type. It must be a struct or ds_map.",
           false);
  }
  return form;
}

// One request of the client: the checks, the five (four) headers, the
// transfer, the record.
CLocal Send(CGameFrame& g, const char* method, const char* suffix, bool upload) {
  // Both token checks come before the form and the maps, so an error raised here leaves nothing
  // behind to destroy.
  if (!g.Test(fn_qj53_isset_oauth2_access_token))
    g.Call(fn_show_error, "qj53-leaderboards-crs2: OAuth2 Access token is required.", true);
  if (!g.Test(fn_qj53_isset_game_api_token))
    g.Call(fn_show_error, "qj53-leaderboards-crs2: Game API Token is required.", true);
  // For board 42 the path ends in /leaderboards/42/scores for an upload, /leaderboards/42/me for
  // the player's own scores and /leaderboards/42 for all of them. The base has lost its trailing
  // slashes in Qj53_Settings, so the join makes a single one.
  const std::string url =
      Qj53_Settings().baseUrl + "/api/v4/leaderboards/" + Game_Text(g.Call(fn_string, g.Arg(0))) + suffix;
  // The form first: a meta of the wrong kind raises before a header map
  // that would be left behind is made.
  std::string form;
  // Only an upload has a value and a meta in arguments 1 and 2; for the two readers argument 1 is
  // the callback, which must not reach ScoreForm.
  if (upload) form = ScoreForm(g, g.Arg(1), g.Arg(2));
  CLocal headers = g.Call(fn_ds_map_create);
  g.Call(fn_ds_map_set, headers, "User-Agent", Qj53_UserAgent(g).c_str());
  g.Call(fn_ds_map_set, headers, "Authorization",
         ("Bearer " + Game_Text(g.Call(fn_qj53_get_oauth2_access_token))).c_str());
  // The two readers send an empty body, so they name no content type; this is the header that
  // makes five of four.
  if (upload) g.Call(fn_ds_map_set, headers, "Content-Type", "application/x-www-form-urlencoded");
  g.Call(fn_ds_map_set, headers, "Accept", "application/json");
  g.Call(fn_ds_map_set, headers, "Game-Token", g.Call(fn_qj53_get_game_api_token));
  // add_score takes (id, value, meta, callback) and the readers take (id, callback), hence index 3
  // or 1. A new parameter in either list has to be matched here.
  const int callbackArg = upload ? 3 : 1;
  CLocal id;
  {
    // The limits last as long as this object, so the block confines them to this one http_request
    // call. The id is declared outside because it is needed after the block.
    CHttpLimitScope limits({QJ53_REPLY_LIMIT, false});
    id = g.Call(fn_http_request, url.c_str(), method, headers, form.c_str());
  }
  // The record can only be filed once http_request has given the id. That is early enough, as the
  // reply is handled in a later asynchronous HTTP event.
  CLocal record = g.Call(fn_ds_map_create);
  g.Call(fn_ds_map_set, record, "url", url.c_str());
  g.Call(fn_ds_map_set, record, "headers", headers);
  if (upload) {
    g.Call(fn_ds_map_set, record, "body", form.c_str());
  } else {
    // The key is set for the readers too, with undefined, so a record has the same url, headers,
    // body and method entries for either kind of request.
    g.Call(fn_ds_map_set, record, "body", Game_Undefined());
  }
  g.Call(fn_ds_map_set, record, "method", method);
  // Without a callback the key is left out; the reply handler then finds undefined under it and
  // calls nothing.
  if (!Game_IsUndefined(g.Arg(callbackArg))) g.Call(fn_ds_map_set, record, "callback", g.Arg(callbackArg));
  g.Call(fn_qj53_add_leaderboards_request, id, record);
  if (upload) {
    g.Call(fn_qj53_debug, "Request sent to Leaderboards API", url.c_str(), form.c_str());
  } else {
    g.Call(fn_qj53_debug, "Request sent to Leaderboards API", url.c_str());
  }
  // The request has been handed its headers and the reply handler reads only "callback" from the
  // record, so the map can go. From here on the record's "headers" entry is a handle to a
  // destroyed map and must not be followed.
  g.Call(fn_ds_map_destroy, headers);
  // The same id is the second argument of the callbacks, so a caller with several requests out can
  // tell the replies apart.
  return id;
}

}  // namespace

// Publishes the client's scripts as global variables and does no more. The request map and the
// global callback are made by qj53_leaderboards_init, which therefore has to run before the first
// request.
RValue* vrs_GlobalScript_qj53_leaderboards_library(QZObjectBase* self, QZObjectBase* other, RValue* result,
                                                   int argc, RValue** args) {
  CGameFrame g("vrs_GlobalScript_qj53_leaderboards_library", self, other, result, argc, args);
  g.Line(1);
  Bind(g, var_qj53_leaderboards_init, vrs_Script_qj53_leaderboards_init);
  Bind(g, var_qj53_leaderboards_macros, vrs_Script_qj53_leaderboards_macros);
  Bind(g, var_qj53_leaderboards_globals, vrs_Script_qj53_leaderboards_globals);
  Bind(g, var_qj53_leaderboards_add_score, vrs_Script_qj53_leaderboards_add_score);
  Bind(g, var_qj53_leaderboards_get_my_scores, vrs_Script_qj53_leaderboards_get_my_scores);
  Bind(g, var_qj53_leaderboards_get_all_scores, vrs_Script_qj53_leaderboards_get_all_scores);
  Bind(g, var_qj53_leaderboards_http, vrs_Script_qj53_leaderboards_http);
  Bind(g, var_qj53_add_leaderboards_request, vrs_Script_qj53_add_leaderboards_request);
  Bind(g, var_qj53_get_leaderboards_request, vrs_Script_qj53_get_leaderboards_request);
  return g.Return();
}

// qj53_leaderboards_init(callback)
RValue* vrs_Script_qj53_leaderboards_init(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                          RValue** args) {
  CGameFrame g("vrs_Script_qj53_leaderboards_init", self, other, result, argc, args);
  g.Line(1);
  // The OAuth2 library is looked up by the name of its init script. With debug_mode on, its
  // absence is let through here, though Send still asks for an access token.
  if (!g.Test(fn_asset_get_index, "qj53_oauth2_init") && !Game_True(g.Get(var_debug_mode)))
    g.Call(fn_show_error, "qj53-leaderboards-crs2: OAuth2 Library is required.", true);
  // This must come before the callback is stored: the globals script sets the callback to -1 and
  // would wipe out one stored earlier.
  g.Call(fn_qj53_leaderboards_globals);
  if (!Game_IsUndefined(g.Arg(0))) Game_SetGlobal(var_qj53_leaderboards_callback, g.Arg(0));
  g.Call(fn_qj53_leaderboards_macros);
  g.Call(fn_qj53_debug, "Leaderboards functionality initialized.");
  return g.Return();
}

// Has no work to do, but init calls it by name and the global script binds it, so it cannot be
// removed on its own.
RValue* vrs_Script_qj53_leaderboards_macros(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                            RValue** args) {
  CGameFrame g("vrs_Script_qj53_leaderboards_macros", self, other, result, argc, args);
  return g.Return();
}

RValue* vrs_Script_qj53_leaderboards_globals(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                             RValue** args) {
  CGameFrame g("vrs_Script_qj53_leaderboards_globals", self, other, result, argc, args);
  // The -1 is the "none" mark that IsCallback recognises.
  Game_SetGlobal(var_qj53_leaderboards_callback, -1);
  // Each run starts with an empty map, so a request filed before it is no longer recognised when
  // its reply comes. objQj53 runs init when the login ends, ahead of any request of its own.
  Game_SetGlobal(var_qj53_leaderboards_requests, g.Call(fn_ds_map_create));
  // Set only when missing: objQj53 hands over the game token in its Create event, before the
  // login, and init runs after it. An unconditional -1 would throw that token away.
  if (!g.Test(fn_variable_global_exists, "qj53_game_api_token")) Game_SetGlobal(var_qj53_game_api_token, -1);
  return g.Return();
}

// qj53_leaderboards_add_score(id, value, meta, callback)
RValue* vrs_Script_qj53_leaderboards_add_score(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                               RValue** args) {
  CGameFrame g("vrs_Script_qj53_leaderboards_add_score", self, other, result, argc, args);
  g.Line(1);
  // The answer is the request id, not the outcome; the outcome reaches the callback. A map given
  // as meta no longer exists when this returns.
  return g.Return(Send(g, "POST", "/scores", true));
}

// qj53_leaderboards_get_my_scores(id, callback): the service tells whose scores are meant by the
// access token in the headers, as the request names no player.
RValue* vrs_Script_qj53_leaderboards_get_my_scores(QZObjectBase* self, QZObjectBase* other, RValue* result,
                                                   int argc, RValue** args) {
  CGameFrame g("vrs_Script_qj53_leaderboards_get_my_scores", self, other, result, argc, args);
  g.Line(1);
  return g.Return(Send(g, "GET", "/me", false));
}

// qj53_leaderboards_get_all_scores(id, callback): with no suffix the request asks for the board
// itself. It still needs both tokens, since Send checks them for every request.
RValue* vrs_Script_qj53_leaderboards_get_all_scores(QZObjectBase* self, QZObjectBase* other, RValue* result,
                                                    int argc, RValue** args) {
  CGameFrame g("vrs_Script_qj53_leaderboards_get_all_scores", self, other, result, argc, args);
  g.Line(1);
  return g.Return(Send(g, "GET", "", false));
}

// qj53_leaderboards_http(): this client's replies among every HTTP event.
RValue* vrs_Script_qj53_leaderboards_http(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                          RValue** args) {
  CGameFrame g("vrs_Script_qj53_leaderboards_http", self, other, result, argc, args);
  g.Line(1);
  // The async map belongs to the event and not to this client, so the id has to be matched against
  // the client's own records before anything else in it is used.
  CLocal event = Qj53_AsyncLoad();
  CLocal id = g.Call(fn_ds_map_find_value, event, "id");
  CLocal requests = Game_Global(var_qj53_leaderboards_requests);
  // The type is part of the test because the size and look-up calls below need a ds_map behind the
  // handle.
  if (!g.Test(fn_ds_exists, requests, kTypeMap))
    g.Call(fn_show_error, "qj53-leaderboards-crs2: Requests ds_map doesn't exist.", true);
  // With no request on record the event cannot be this client's, so the look-up is spared.
  if (g.Real(fn_ds_map_size, requests) == 0) {
    g.Call(fn_qj53_debug, "HTTP request is not of Leaderboards variant.", id);
    return g.Return();
  }
  CLocal record = g.Call(fn_qj53_get_leaderboards_request, id);
  // An unknown id is normal here, for instance the reply to a token request, which the OAuth2
  // client files in its own records.
  if (Game_IsUndefined(record)) {
    g.Call(fn_qj53_debug, "HTTP request is not of Leaderboards variant.", id);
    return g.Return();
  }
  CLocal httpStatus = g.Call(fn_ds_map_find_value, event, "http_status");
  CLocal status = g.Call(fn_ds_map_find_value, event, "status");
  CLocal text = g.Call(fn_ds_map_find_value, event, "result");
  const double transfer = Game_ToReal(status);
  // A reply without an HTTP status counts as neither kind: a success.
  const double code = Game_IsUndefined(httpStatus) ? 200 : Game_ToReal(httpStatus);
  // The first match wins, so the transfer is judged before the HTTP code: status 1 with code 200
  // is still a download in progress, not a reply. Status 0 with 404 gives the non-successful line;
  // status 0 with 200 gives null and goes on to the callbacks.
  const char* line = transfer < 0 ? "Something went wrong with request."
                     : transfer == 1 ? "Content is being downloaded."
                     : code < 200 || code >= 300 ? "Non-successful response."
                                                 : nullptr;
  // Failures and progress end here with a debug line and no callback, so a caller that waits for
  // an answer needs its own way to stop waiting. The record stays filed, as the event that ends a
  // download comes under the same id.
  if (line) {
    g.Call(fn_qj53_debug, line, httpStatus, status, text);
    return g.Return();
  }
  g.Line(7);
  // Text that is not JSON raises here, before either callback has run; in objQj53 the HTTP event's
  // catch turns that into a console line.
  CLocal data = g.Call(fn_json_parse, text);
  g.Call(fn_qj53_debug, "Successful response received.", httpStatus, text, data);
  // The request's own callback comes first, and an error raised in it keeps the global one from
  // being called. Both get the same parsed data and id.
  CLocal own = g.Call(fn_ds_map_find_value, record, "callback");
  if (!Game_IsUndefined(own)) g.CallMethod(own, data, id);
  CLocal callback = Game_Global(var_qj53_leaderboards_callback);
  // Unlike the request's own entry, which is simply absent when not given, the global may hold -1,
  // so it needs the wider test.
  if (IsCallback(callback)) g.CallMethod(callback, data, id);
  return g.Return();
}

RValue* vrs_Script_qj53_add_leaderboards_request(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                                 RValue** args) {
  CGameFrame g("vrs_Script_qj53_add_leaderboards_request", self, other, result, argc, args);
  // ds_map_add does not replace an existing key; its answer tells whether the record was added.
  return g.Return(g.Call(fn_ds_map_add, Game_Global(var_qj53_leaderboards_requests), g.Arg(0), g.Arg(1)));
}

RValue* vrs_Script_qj53_get_leaderboards_request(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                                 RValue** args) {
  CGameFrame g("vrs_Script_qj53_get_leaderboards_request", self, other, result, argc, args);
  // Gives undefined for an id that was never filed, which the reply handler takes as "not ours".
  return g.Return(g.Call(fn_ds_map_find_value, Game_Global(var_qj53_leaderboards_requests), g.Arg(0)));
}
