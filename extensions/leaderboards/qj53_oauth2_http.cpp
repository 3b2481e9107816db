// qj53_oauth2_http of qj53_oauth2_library: the replies to the token
// requests. A successful reply is checked whole before any global is
// written: a reply of the wrong shape is one line and changes nothing, so
// the deadlines end the flow. No line carries the body or a token.
#include <cmath>

#include "extensions/leaderboards/Qj53_Library.h"
#include "scripts/Game_Code.h"

// Handles the async HTTP event for the OAuth2 client's requests and moves the login state on. The
// event's id is looked up in the request map, which sorts this client's requests from the game's
// other ones. A finished reply is then judged by its HTTP code and by the state the flow was in,
// since the same event serves code exchanges, refreshes and plain operations. Token globals are
// written before the state becomes QJ53_AUTHORIZED, and the callbacks run last, so they see the
// finished result. Qj53_EndFlowRefused gives the loopback side the same ending when no HTTP
// request exists.
QZ_SCRIPT(vrs_Script_qj53_oauth2_http);
QZ_FUNCTION(fn_show_error, "show_error");
QZ_FUNCTION(fn_ds_exists, "ds_exists");
QZ_FUNCTION(fn_ds_map_size, "ds_map_size");
QZ_FUNCTION(fn_ds_map_find_value, "ds_map_find_value");
QZ_FUNCTION(fn_json_parse, "json_parse");
QZ_FUNCTION(fn_is_struct, "is_struct");
QZ_FUNCTION(fn_variable_struct_exists, "variable_struct_exists");
QZ_FUNCTION(fn_qj53_debug, "vrs_Script_qj53_debug");
QZ_FUNCTION(fn_qj53_get_oauth2_request, "vrs_Script_qj53_get_oauth2_request");
QZ_FUNCTION(fn_qj53_oauth2_localhost_destroy, "vrs_Script_qj53_oauth2_localhost_destroy");
QZ_BUILTIN_VARIABLE(var_current_time, "current_time");
QZ_VARIABLE(var_qj53_oauth2_requests, "qj53_oauth2_requests");
QZ_VARIABLE(var_qj53_oauth2_state, "qj53_oauth2_state");
QZ_VARIABLE(var_qj53_oauth2_callback, "qj53_oauth2_callback");
QZ_VARIABLE(var_qj53_oauth2_auth_code, "qj53_oauth2_auth_code");
QZ_VARIABLE(var_qj53_oauth2_access_token, "qj53_oauth2_access_token");
QZ_VARIABLE(var_qj53_oauth2_token_type, "qj53_oauth2_token_type");
QZ_VARIABLE(var_qj53_oauth2_expires, "qj53_oauth2_expires");
QZ_VARIABLE(var_qj53_oauth2_refresh_token, "qj53_oauth2_refresh_token");
QZ_VARIABLE(var_access_token, "access_token");
QZ_VARIABLE(var_token_type, "token_type");
QZ_VARIABLE(var_expires_in, "expires_in");
QZ_VARIABLE(var_refresh_token, "refresh_token");

namespace {

CLocal NewStruct() {
  CLocal s;
  Struct_Create(s.get());
  return s;
}

bool HasMember(CGameFrame& g, const RValue& reply, const char* name) {
  return g.Test(fn_variable_struct_exists, reply, name);
}

bool IsText(const RValue& value) { return RValue_IsString(&value); }

// The members a token reply must have, of the kinds it must have them in:
// access_token a non-empty text, token_type a text, expires_in a positive
// finite number, refresh_token (read from exchanges only) a text or none.
bool SoundTokenReply(CGameFrame& g, const RValue& reply, bool exchange) {
  // The order matters: the struct test comes before any member is looked up, and presence is
  // tested before Game_GetOf reads a value.
  if (!g.Test(fn_is_struct, reply)) return false;
  if (!HasMember(g, reply, "access_token") || !HasMember(g, reply, "token_type") ||
      !HasMember(g, reply, "expires_in"))
    return false;
  CLocal access = Game_GetOf(reply, var_access_token);
  if (!IsText(access) || Game_Text(access).empty()) return false;
  if (!IsText(Game_GetOf(reply, var_token_type))) return false;
  CLocal expires = Game_GetOf(reply, var_expires_in);
  // The kind is tested before the conversion, so a text such as "3600" is refused and not read as
  // a number.
  const int kind = RValue_Kind(expires.get());
  if (kind != RVK_REAL && kind != RVK_INT32 && kind != RVK_INT64) return false;
  const double seconds = Game_ToReal(expires);
  // Zero or less would give a deadline that has already passed, and an infinite value one that
  // never comes.
  if (!std::isfinite(seconds) || seconds <= 0) return false;
  if (exchange && HasMember(g, reply, "refresh_token") && !IsText(Game_GetOf(reply, var_refresh_token)))
    return false;
  return true;
}

double Deadline(CGameFrame& g, const RValue& reply) {
  // current_time counts milliseconds, so a factor of 1000 would give the full lifetime; 900 ends
  // it at nine tenths. With expires_in 3600 the deadline is 3,240,000 ms ahead: 54 minutes, 6
  // before the token runs out.
  return Game_ToReal(g.Get(var_current_time)) + 900 * Game_ToReal(Game_GetOf(reply, var_expires_in));
}

// The reply, or a new {} of its own for each callback after a failure.
CLocal Argument(bool failed, const RValue& reply) {
  if (failed) return NewStruct();
  CLocal copy;
  copy = reply;
  return copy;
}

void CallBoth(CGameFrame& g, const RValue& record, const RValue& id, bool failed, const RValue& reply) {
  // The request's own callback goes first, then the one given for the whole flow. Argument is
  // called anew for both, so after a failure neither sees what the other wrote into its struct.
  CLocal own = g.Call(fn_ds_map_find_value, record, "callback");
  if (!Game_IsUndefined(own)) g.CallMethod(own, Argument(failed, reply), id);
  // "No callback" has two forms: -1 from start-up and undefined after a reset. Both must be tested
  // before the call.
  CLocal callback = Game_Global(var_qj53_oauth2_callback);
  if (!Game_IsUndefined(callback) && !Game_Equal(callback, Game_Real(-1)))
    g.CallMethod(callback, Argument(failed, reply), id);
}

}  // namespace

void Qj53_EndFlowRefused(CGameFrame& g, const RValue& id) {
  // The state goes back to idle before the callback runs, so the callback does not see a flow
  // still in progress. There is no request record here, hence no callback of a request's own.
  Game_SetGlobal(var_qj53_oauth2_state, QJ53_IDLE);
  CLocal callback = Game_Global(var_qj53_oauth2_callback);
  if (!Game_IsUndefined(callback) && !Game_Equal(callback, Game_Real(-1))) g.CallMethod(callback, NewStruct(), id);
  // Does nothing when the server is already closed, as it is when the networking script comes
  // here.
  g.Call(fn_qj53_oauth2_localhost_destroy);
}

RValue* vrs_Script_qj53_oauth2_http(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                    RValue** args) {
  CGameFrame g("vrs_Script_qj53_oauth2_http", self, other, result, argc, args);
  g.Line(1);
  CLocal event = Qj53_AsyncLoad();
  CLocal id = g.Call(fn_ds_map_find_value, event, "id");
  CLocal requests = Game_Global(var_qj53_oauth2_requests);
  // Type 1 is ds_type_map. The map is made at start-up, so this error means the event came before
  // qj53_oauth2_init.
  if (!g.Test(fn_ds_exists, requests, 1))
    g.Call(fn_show_error, "qj53-oauth2-crs2: Requests ds_map doesn't exist.", true);
  if (g.Real(fn_ds_map_size, requests) == 0) {
    g.Call(fn_qj53_debug, "HTTP request is not of OAuth2 variant.", id);
    return g.Return();
  }
  CLocal record = g.Call(fn_qj53_get_oauth2_request, id);
  // An id without a record belongs to some other request of the game; it must leave the flow's
  // state alone.
  if (Game_IsUndefined(record)) {
    g.Call(fn_qj53_debug, "HTTP request is not of OAuth2 variant.", id);
    return g.Return();
  }
  g.Line(5);
  CLocal httpStatus = g.Call(fn_ds_map_find_value, event, "http_status");
  CLocal status = g.Call(fn_ds_map_find_value, event, "status");
  const double transfer = Game_ToReal(status);
  // The body holds the tokens: these lines give the statuses alone.
  if (transfer < 0) {
    g.Call(fn_qj53_debug, "Something went wrong with request.", httpStatus, status);
    return g.Return();
  }
  // Status 1 is a progress report. The same request raises the event again when it is done, so the
  // record and the state must stay as they are.
  if (transfer == 1) {
    g.Call(fn_qj53_debug, "Content is being downloaded.", httpStatus, status);
    return g.Return();
  }
  g.Line(8);
  CLocal reply = g.Call(fn_json_parse, g.Call(fn_ds_map_find_value, event, "result"));
  g.Call(fn_qj53_debug, "Successful response received.", httpStatus);
  // Read once, before anything below writes the global: both the failure branch and the success
  // branch choose by the state the reply found.
  const int state = Game_ToInt(Game_Global(var_qj53_oauth2_state));
  const bool known = !Game_IsUndefined(httpStatus);
  // A missing HTTP code counts as 200, so the reply is then judged by its content.
  const double code = known ? Game_ToReal(httpStatus) : 200;
  if (code < 200 || code >= 300) {
    g.Line(9);
    g.Call(fn_qj53_debug, "Non-successful response.", httpStatus, status);
    // A failed operation leaves the tokens in place, so the client stays authorized. A failed
    // exchange or refresh leaves nothing to go on with, and the flow falls back to idle.
    Game_SetGlobal(var_qj53_oauth2_state, state == QJ53_OPERATION_PENDING ? QJ53_AUTHORIZED : QJ53_IDLE);
    CallBoth(g, record, id, true, reply);
    g.Call(fn_qj53_oauth2_localhost_destroy);
    return g.Return();
  }
  g.Line(10);
  if (state == QJ53_EXCHANGING_CODE || state == QJ53_REFRESHING) {
    const bool exchange = state == QJ53_EXCHANGING_CODE;
    if (!SoundTokenReply(g, reply, exchange)) {
      // This exit also skips CallBoth, so the callbacks hear nothing of this reply.
      Qj53_Console("qj53-oauth2-crs2: The token reply is not usable: nothing was changed");
      return g.Return();
    }
    // An authorization code is good for one exchange, so it is dropped once a usable reply has
    // come.
    if (exchange) Game_SetGlobal(var_qj53_oauth2_auth_code, "");
    Game_SetGlobal(var_qj53_oauth2_access_token, Game_GetOf(reply, var_access_token));
    Game_SetGlobal(var_qj53_oauth2_token_type, Game_GetOf(reply, var_token_type));
    const double deadline = Deadline(g, reply);
    Game_SetGlobal(var_qj53_oauth2_expires, deadline);
    // A refresh leaves the stored refresh token as it was, whatever its reply holds.
    if (exchange) Game_SetGlobal(var_qj53_oauth2_refresh_token, Game_GetOf(reply, var_refresh_token));
    g.Call(fn_qj53_debug, exchange ? "Received access token" : "Received refreshed access token", deadline);
    g.Call(fn_qj53_debug, "Ready to make requests!");
    Game_SetGlobal(var_qj53_oauth2_state, QJ53_AUTHORIZED);
  } else if (state == QJ53_OPERATION_PENDING) {
    g.Call(fn_qj53_debug, "Operation complete");
    Game_SetGlobal(var_qj53_oauth2_state, QJ53_AUTHORIZED);
  } else {
    // The state is not changed here, but the callbacks below still get the reply.
    g.Call(fn_qj53_debug, "Warning: Unexpected Async HTTP event received");
  }
  g.Line(11);
  CallBoth(g, record, id, false, reply);
  return g.Return();
}
