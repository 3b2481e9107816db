// The authorization-code flow of qj53_oauth2_library: authorize (the
// loopback server, the state value, the service's page in the browser),
// the code exchange, the refresh and the per-step deadline check. With
// PKCE (the setting's default) the page carries the S256 challenge of a
// fresh verifier and the exchange the verifier; the service ignores what
// it does not know.
#include "Files/Networking/Http_Request.h"
#include "extensions/leaderboards/Qj53_Library.h"
#include "extensions/leaderboards/Qj53_Settings.h"
#include "scripts/Game_Code.h"

QZ_SCRIPT(vrs_Script_qj53_oauth2_authorize);
QZ_SCRIPT(vrs_Script_qj53_oauth2_exchange_auth_code);
QZ_SCRIPT(vrs_Script_qj53_oauth2_refresh_access_token);
QZ_SCRIPT(vrs_Script_qj53_oauth2_keepalive);

QZ_FUNCTION(fn_show_error, "show_error");
QZ_FUNCTION(fn_url_open, "url_open");
QZ_FUNCTION(fn_http_request, "http_request");
QZ_FUNCTION(fn_ds_map_create, "ds_map_create");
QZ_FUNCTION(fn_ds_map_set, "ds_map_set");
QZ_FUNCTION(fn_ds_map_destroy, "ds_map_destroy");
QZ_FUNCTION(fn_qj53_debug, "vrs_Script_qj53_debug");
QZ_FUNCTION(fn_qj53_nonce, "vrs_Script_qj53_nonce");
QZ_FUNCTION(fn_qj53_oauth2_reset, "vrs_Script_qj53_oauth2_reset");
QZ_FUNCTION(fn_qj53_oauth2_localhost_create, "vrs_Script_qj53_oauth2_localhost_create");
QZ_FUNCTION(fn_qj53_oauth2_refresh_access_token, "vrs_Script_qj53_oauth2_refresh_access_token");
QZ_FUNCTION(fn_qj53_add_oauth2_request, "vrs_Script_qj53_add_oauth2_request");
QZ_BUILTIN_VARIABLE(var_current_time, "current_time");
QZ_VARIABLE(var_qj53_oauth2_client_id, "qj53_oauth2_client_id");
QZ_VARIABLE(var_qj53_oauth2_client_secret, "qj53_oauth2_client_secret");
QZ_VARIABLE(var_qj53_oauth2_state, "qj53_oauth2_state");
QZ_VARIABLE(var_qj53_oauth2_nonce, "qj53_oauth2_nonce");
QZ_VARIABLE(var_qj53_oauth2_expires, "qj53_oauth2_expires");
QZ_VARIABLE(var_qj53_oauth2_scope, "qj53_oauth2_scope");
QZ_VARIABLE(var_qj53_oauth2_callback, "qj53_oauth2_callback");
QZ_VARIABLE(var_qj53_oauth2_auth_code, "qj53_oauth2_auth_code");
QZ_VARIABLE(var_qj53_oauth2_refresh_token, "qj53_oauth2_refresh_token");
QZ_VARIABLE(var_url, "url");
QZ_VARIABLE(var_headers, "headers");
QZ_VARIABLE(var_body, "body");
QZ_VARIABLE(var_method, "method");

namespace {

int State() { return Game_ToInt(Game_Global(var_qj53_oauth2_state)); }
// current_time counts milliseconds, so the deadline kept in qj53_oauth2_expires is in milliseconds
// on the same clock.
double Now(CGameFrame& g) { return Game_ToReal(g.Get(var_current_time)); }
std::string GlobalText(const VariableNameRecord& v) { return Game_Text(Game_Global(v)); }

// A token request: POST to the token endpoint with the three headers, its
// record registered under the request id; the state moves to `next`, and
// the header map goes.
CLocal SendTokenRequest(CGameFrame& g, const std::string& body, EQj53State next) {
  const std::string url = Qj53_Settings().baseUrl + "/oauth/token";
  CLocal headers = g.Call(fn_ds_map_create);
  g.Call(fn_ds_map_set, headers, "User-Agent", Qj53_UserAgent(g).c_str());
  g.Call(fn_ds_map_set, headers, "Content-Type", "application/x-www-form-urlencoded");
  g.Call(fn_ds_map_set, headers, "Accept", "application/json");
  CLocal id;
  {
    // The limits end with the block, so they cover the token request and no later one.
    CHttpLimitScope limits({QJ53_REPLY_LIMIT, false});
    id = g.Call(fn_http_request, url.c_str(), "POST", headers, body.c_str());
  }
  CLocal record = g.Call(fn_ds_map_create);
  g.Call(fn_ds_map_set, record, "url", url.c_str());
  g.Call(fn_ds_map_set, record, "headers", headers);
  g.Call(fn_ds_map_set, record, "body", body.c_str());
  g.Call(fn_ds_map_set, record, "method", "POST");
  g.Call(fn_qj53_add_oauth2_request, id, record);
  // The state moves only once the request is made and filed. An error raised before this point
  // leaves the state as it was, so the caller's own state check would still let the step run
  // again.
  Game_SetGlobal(var_qj53_oauth2_state, next);
  // The request has its headers: the map is not read again.
  g.Call(fn_ds_map_destroy, headers);
  return id;
}

}  // namespace

// qj53_oauth2_authorize(callback, scope)
RValue* vrs_Script_qj53_oauth2_authorize(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                         RValue** args) {
  CGameFrame g("vrs_Script_qj53_oauth2_authorize", self, other, result, argc, args);
  g.Line(1);
  // A login can start only from idle. A second call while one is pending, or after it succeeded,
  // raises before the server, the state value or the verifier is touched.
  if (State() != QJ53_IDLE) g.Call(fn_show_error, "qj53-oauth2-crs2: Cannot request access token again", true);
  g.Line(2);
  // The server comes before the page address is built, because the page carries
  // login.redirectAddress: with a redirect port of 0 the system picks the port, which is not known
  // until the server is bound.
  if (!g.Test(fn_qj53_oauth2_localhost_create))
    g.Call(fn_show_error, "qj53-oauth2-crs2: Localhost server could not be created", true);
  g.Line(3);
  // The default goes in first and is replaced only by a scope that was given; objQj53 passes
  // undefined and so gets the default. The refresh reads this global again later.
  Game_SetGlobal(var_qj53_oauth2_scope, QJ53_OAUTH2_DEFAULT_SCOPE);
  if (!Game_IsUndefined(g.Arg(1))) Game_SetGlobal(var_qj53_oauth2_scope, g.Arg(1));
  // A new value for each login, sent as the state parameter. OAuth2 returns it unchanged with the
  // code, so it has to stay in the global until the browser comes back.
  Game_SetGlobal(var_qj53_oauth2_nonce, g.Call(fn_qj53_nonce));
  g.Line(5);
  const CQj53Settings settings = Qj53_Settings();
  CQj53Login& login = Qj53_Login();
  std::string page = settings.baseUrl + "/oauth/authorize" + "?client_id=" + GlobalText(var_qj53_oauth2_client_id) +
                     "&redirect_uri=" + login.redirectAddress + "&response_type=code" +
                     "&scope=" + GlobalText(var_qj53_oauth2_scope) + "&state=" + GlobalText(var_qj53_oauth2_nonce);
  // Emptied even when PKCE is off: the exchange takes a non-empty verifier as the sign that a
  // challenge was sent, and one left from an earlier login would match nothing.
  login.verifier.clear();
  if (settings.pkce) {
    // Only the digest of the verifier goes out with the page; the verifier itself is kept in the
    // login record until the exchange proves that both requests come from the same client.
    login.verifier = Qj53_RandomText(QJ53_OAUTH2_NONCE_LENGTH);
    page += "&code_challenge=" + Qj53_Challenge(login.verifier) + "&code_challenge_method=S256";
  }
  g.Call(fn_url_open, page.c_str());
  g.Line(6);
  // Cleared first, so a login started without a callback does not run the one of an earlier login.
  Game_SetGlobal(var_qj53_oauth2_callback, Game_Undefined());
  if (!Game_IsUndefined(g.Arg(0))) Game_SetGlobal(var_qj53_oauth2_callback, g.Arg(0));
  // State and deadline are set last, so an error raised above leaves the client idle and authorize
  // can be called again. The browser's answer is handled in a later networking event, which
  // already finds the new state.
  Game_SetGlobal(var_qj53_oauth2_state, QJ53_AWAITING_CODE);
  Game_SetGlobal(var_qj53_oauth2_expires, Now(g) + QJ53_OAUTH2_FLOW_TIMEOUT);
  return g.Return();
}

RValue* vrs_Script_qj53_oauth2_exchange_auth_code(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                                  RValue** args) {
  CGameFrame g("vrs_Script_qj53_oauth2_exchange_auth_code", self, other, result, argc, args);
  g.Line(20);
  // Once SendTokenRequest has moved the state to exchanging, another call raises here, so one
  // login does not send its code twice.
  if (State() != QJ53_AWAITING_CODE)
    g.Call(fn_show_error, "qj53-oauth2-crs2: Cannot exchange authorization code at this time", true);
  g.Call(fn_qj53_debug, "Exchanging authorization code for access token");
  const CQj53Login& login = Qj53_Login();
  std::string body = "grant_type=authorization_code";
  body += "&client_id=" + GlobalText(var_qj53_oauth2_client_id);
  body += "&client_secret=" + GlobalText(var_qj53_oauth2_client_secret);
  // OAuth2 wants the same redirect address here as in the authorize page, so both read it from the
  // login record instead of building it anew.
  body += "&redirect_uri=" + login.redirectAddress;
  body += "&code=" + GlobalText(var_qj53_oauth2_auth_code);
  // Sent only when authorize sent a challenge; the service hashes it and compares the result with
  // that challenge.
  if (!login.verifier.empty()) body += "&code_verifier=" + login.verifier;
  return g.Return(SendTokenRequest(g, body, QJ53_EXCHANGING_CODE));
}

RValue* vrs_Script_qj53_oauth2_refresh_access_token(QZObjectBase* self, QZObjectBase* other, RValue* result,
                                                    int argc, RValue** args) {
  CGameFrame g("vrs_Script_qj53_oauth2_refresh_access_token", self, other, result, argc, args);
  g.Line(40);
  // Moving to the refreshing state below also closes this check, so a second refresh cannot start
  // while one is under way.
  if (State() != QJ53_AUTHORIZED)
    g.Call(fn_show_error, "qj53-oauth2-crs2: Cannot refresh access token right now", true);
  g.Call(fn_qj53_debug, "Refreshing access token");
  // The refresh token is the service's text: encoded, so a "+" or "&" in it
  // arrives as sent.
  std::string body = "grant_type=refresh_token";
  body += "&refresh_token=" + Qj53_PercentEncode(GlobalText(var_qj53_oauth2_refresh_token));
  body += "&client_id=" + GlobalText(var_qj53_oauth2_client_id);
  body += "&client_secret=" + GlobalText(var_qj53_oauth2_client_secret);
  body += "&scope=" + GlobalText(var_qj53_oauth2_scope);
  CLocal id = SendTokenRequest(g, body, QJ53_REFRESHING);
  // The callback belonged to the login. With it cleared, a refreshed token has no callback left to
  // run; objQj53's would call qj53_leaderboards_init again and replace the map of filed requests.
  Game_SetGlobal(var_qj53_oauth2_callback, Game_Undefined());
  return g.Return(id);
}

// qj53_oauth2_keepalive(): every step; acts strictly after the deadline.
RValue* vrs_Script_qj53_oauth2_keepalive(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                         RValue** args) {
  CGameFrame g("vrs_Script_qj53_oauth2_keepalive", self, other, result, argc, args);
  g.Line(60);
  const int state = State();
  // Idle has no deadline to watch. Refreshing is left out as well: the old deadline has already
  // passed then, and acting on it would try a new refresh at every step.
  if (state != QJ53_AWAITING_CODE && state != QJ53_EXCHANGING_CODE && state != QJ53_AUTHORIZED) return g.Return();
  CLocal expires = Game_Global(var_qj53_oauth2_expires);
  // With a deadline of 90000 nothing happens at 90000, and the first step at 90001 or later acts.
  if (!Game_Greater(Game_Real(Now(g)), expires)) return g.Return();
  // Neither the exchange script nor SendTokenRequest moves the deadline that authorize set, so
  // waiting for the code and exchanging it share that one time span.
  if (state != QJ53_AUTHORIZED) {
    g.Call(fn_qj53_debug, "Authorization flow expired");
    g.Call(fn_qj53_oauth2_reset);
  } else if (Game_IsUndefined(Game_Global(var_qj53_oauth2_refresh_token))) {
    g.Call(fn_qj53_debug, "Access token has expired.");
    g.Call(fn_qj53_oauth2_reset);
  } else {
    // This leaves the state at refreshing, so the next step returns early instead of sending
    // another request.
    g.Call(fn_qj53_oauth2_refresh_access_token);
  }
  return g.Return();
}
