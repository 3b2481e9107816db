// qj53_oauth2_networking of qj53_oauth2_library: the browser's redirect to
// the loopback server, and the library's two string helpers. Only this
// server's connections count. A request passes only as a GET of the path
// "/" whose query names a state equal to the flow's as a whole; its code
// is read by name. A refused request gets a 400 and its connection closes;
// the server stays open for the real redirect. A redirect that brings an
// error in place of a code ends the flow as a refused token reply would.
#include <string>
#include <string_view>

#include "extensions/leaderboards/Qj53_Library.h"
#include "extensions/leaderboards/Qj53_Settings.h"
#include "scripts/Game_Code.h"

QZ_SCRIPT(vrs_Script_qj53_oauth2_networking);
QZ_SCRIPT(vrs_Script_snippetlib_string_parse);
QZ_SCRIPT(vrs_Script_snippetlib_string_trim);
QZ_FUNCTION(fn_ds_map_find_value, "ds_map_find_value");
QZ_FUNCTION(fn_ds_list_create, "ds_list_create");
QZ_FUNCTION(fn_ds_list_add, "ds_list_add");
QZ_FUNCTION(fn_buffer_read, "buffer_read");
QZ_FUNCTION(fn_buffer_create, "buffer_create");
QZ_FUNCTION(fn_buffer_write, "buffer_write");
QZ_FUNCTION(fn_buffer_get_size, "buffer_get_size");
QZ_FUNCTION(fn_buffer_delete, "buffer_delete");
QZ_FUNCTION(fn_string_byte_length, "string_byte_length");
QZ_FUNCTION(fn_network_send_raw, "network_send_raw");
QZ_FUNCTION(fn_network_destroy, "network_destroy");
QZ_FUNCTION(fn_qj53_debug, "vrs_Script_qj53_debug");
QZ_FUNCTION(fn_qj53_oauth2_exchange_auth_code, "vrs_Script_qj53_oauth2_exchange_auth_code");
QZ_FUNCTION(fn_qj53_oauth2_localhost_destroy, "vrs_Script_qj53_oauth2_localhost_destroy");
QZ_VARIABLE(var_qj53_oauth2_localhost_server, "qj53_oauth2_localhost_server");
QZ_VARIABLE(var_qj53_oauth2_out_socket, "qj53_oauth2_out_socket");
QZ_VARIABLE(var_qj53_oauth2_nonce, "qj53_oauth2_nonce");
QZ_VARIABLE(var_qj53_oauth2_auth_code, "qj53_oauth2_auth_code");

namespace {

constexpr int kBufferString = 11;  // buffer_string
constexpr int kBufferFixed = 0;    // buffer_fixed

bool Blank(unsigned char c) { return (c >= 9 && c <= 13) || c == 32; }

// The longest request line taken, as web servers bound theirs: anything
// longer is refused whole, before any of it is looked at, so that no
// program on the machine can make the game work through megabytes of
// query while a login waits.
constexpr size_t kRequestLineLimit = 8192;

// The query of the request line when it is a GET of "/": what follows
// "/?" ("" for a bare "/"); false for any other request.
bool RedirectQuery(const std::string& request, size_t lineEnd, std::string_view* query) {
  const std::string_view line(request.data(), lineEnd == std::string::npos ? request.size() : lineEnd);
  if (line.rfind("GET /", 0) != 0) return false;
  const size_t targetEnd = line.find(' ', 4);
  if (targetEnd == std::string_view::npos || line.compare(targetEnd, 6, " HTTP/") != 0) return false;
  const std::string_view target = line.substr(4, targetEnd - 4);
  if (target != "/" && target.rfind("/?", 0) != 0) return false;
  *query = target.size() <= 2 ? std::string_view() : target.substr(2);
  return true;
}

// The first value of a name in the query, and whether the name came; one
// pass over the pairs, none of them copied.
bool Find(std::string_view query, std::string_view name, std::string* value) {
  size_t start = 0;
  while (start < query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view pair = query.substr(start, end - start);
    const size_t equals = pair.find('=');
    if (pair.substr(0, equals) == name) {
      *value = equals == std::string_view::npos ? std::string() : std::string(pair.substr(equals + 1));
      return true;
    }
    start = end + 1;
  }
  return false;
}

void Send(CGameFrame& g, const RValue& socket, const std::string& text) {
  CLocal buffer = g.Call(fn_buffer_create, g.Real(fn_string_byte_length, text.c_str()) + 1, kBufferFixed, 1);
  g.Call(fn_buffer_write, buffer, kBufferString, text.c_str());
  g.Call(fn_network_send_raw, socket, buffer, g.Call(fn_buffer_get_size, buffer));
  g.Call(fn_buffer_delete, buffer);
}

// A request that is not the flow's redirect: one console line, the status
// (400, or 414 for a request line past the bound), its connection closed;
// the server waits on.
void Refuse(CGameFrame& g, const RValue& socket, const char* status = "400 Bad Request") {
  Qj53_Console("qj53-oauth2-crs2: Security failsafe triggered");
  Send(g, socket, std::string("HTTP/1.1 ") + status + "\nContent-Length: 0\nConnection: close\n\n");
  g.Call(fn_network_destroy, socket);
}

// The reply that sends the browser on to the service's page.
std::string Moved() {
  return "HTTP/1.1 301 Moved Permanently\nLocation: " + Qj53_Settings().baseUrl + "/oauth/authorized\n\n";
}

}  // namespace

RValue* vrs_Script_qj53_oauth2_networking(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                          RValue** args) {
  CGameFrame g("vrs_Script_qj53_oauth2_networking", self, other, result, argc, args);
  g.Line(1);
  CLocal event = Qj53_AsyncLoad();
  const int type = Game_ToInt(g.Call(fn_ds_map_find_value, event, "type"));
  CLocal id = g.Call(fn_ds_map_find_value, event, "id");
  CLocal server = Game_Global(var_qj53_oauth2_localhost_server);
  if (type == 1) {
    if (Game_ToReal(server) < 0 || !Game_Equal(id, server)) return g.Return();
    CLocal socket = g.Call(fn_ds_map_find_value, event, "socket");
    Game_SetGlobal(var_qj53_oauth2_out_socket, socket);
    Qj53_AcceptConnection(Game_ToInt(socket));
    g.Call(fn_qj53_debug, "New connection on socket ", socket);
    return g.Return();
  }
  if (type != 3 || Game_ToReal(server) < 0 || !Qj53_IsConnection(Game_ToInt(id))) return g.Return();
  g.Line(3);
  CLocal buffer = g.Call(fn_ds_map_find_value, event, "buffer");
  if (Game_IsUndefined(buffer)) return g.Return();
  const std::string request = Game_Text(g.Call(fn_buffer_read, buffer, kBufferString));
  const size_t lineEnd = request.find_first_of("\r\n");
  if ((lineEnd == std::string::npos ? request.size() : lineEnd) > kRequestLineLimit) {
    Refuse(g, id, "414 URI Too Long");
    return g.Return();
  }
  std::string_view query;
  std::string state, code, error;
  const bool redirect = RedirectQuery(request, lineEnd, &query) && Find(query, "state", &state);
  const std::string nonce = Game_Text(Game_Global(var_qj53_oauth2_nonce));
  if (!redirect || nonce.size() != QJ53_OAUTH2_NONCE_LENGTH || state != nonce) {
    Refuse(g, id);
    return g.Return();
  }
  const bool declined = Find(query, "error", &error) || !Find(query, "code", &code);
  g.Line(6);
  if (!declined) {
    Game_SetGlobal(var_qj53_oauth2_auth_code, code.c_str());
    g.Call(fn_qj53_debug, "Received authorization code");
    g.Call(fn_qj53_oauth2_exchange_auth_code);
  }
  g.Line(9);
  g.Call(fn_qj53_debug, "Sending raw HTTP response");
  Send(g, id, Moved());
  g.Call(fn_qj53_oauth2_localhost_destroy);
  if (declined) Qj53_EndFlowRefused(g, Game_Undefined());
  return g.Return();
}

// snippetlib_string_parse(text, separator, skip empty): a new list of the
// pieces between separators.
RValue* vrs_Script_snippetlib_string_parse(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                           RValue** args) {
  CGameFrame g("vrs_Script_snippetlib_string_parse", self, other, result, argc, args);
  g.Line(1);
  CLocal list = g.Call(fn_ds_list_create);
  const std::string text = Game_Text(g.Arg(0));
  const std::string separator = Game_Text(g.Arg(1));
  const bool skipEmpty = Game_True(g.Arg(2));
  // Walked by position: cutting the rest off a copy per piece would make a
  // text of many pieces cost the square of its length.
  size_t start = 0;
  while (start < text.size()) {
    const size_t pos = separator.empty() ? std::string::npos : text.find(separator, start);
    if (pos == std::string::npos) {
      g.Call(fn_ds_list_add, list, text.substr(start).c_str());
      break;
    }
    if (!(pos == start && skipEmpty)) g.Call(fn_ds_list_add, list, text.substr(start, pos - start).c_str());
    start = pos + separator.size();
  }
  return g.Return(list);
}

// snippetlib_string_trim(text): without white space (9-13, 32) at its ends.
RValue* vrs_Script_snippetlib_string_trim(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                          RValue** args) {
  CGameFrame g("vrs_Script_snippetlib_string_trim", self, other, result, argc, args);
  const std::string text = Game_Text(g.Arg(0));
  size_t left = 0, right = text.size();
  while (left < right && Blank(static_cast<unsigned char>(text[left]))) ++left;
  while (right > left && Blank(static_cast<unsigned char>(text[right - 1]))) --right;
  CLocal trimmed;
  trimmed = text.substr(left, right - left).c_str();
  return g.Return(trimmed);
}
