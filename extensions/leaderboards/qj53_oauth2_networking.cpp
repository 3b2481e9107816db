// qj53_oauth2_networking of qj53_oauth2_library: the browser's redirect to
// the loopback server, and the library's two string helpers. Only this
// server's connections count. A request passes only as a GET of the path
// "/" whose query names a state equal to the flow's as a whole; its code
// is read by name. A refused request gets a 400 and its connection closes;
// the server stays open for the real redirect. A redirect that brings an
// error in place of a code ends the flow as a refused token reply would.
#include <vector>

#include "extensions/leaderboards/Qj53_Library.h"
#include "extensions/leaderboards/Qj53_Settings.h"
#include "scripts/Game_Code.h"

QZ_SCRIPT(vrs_Script_qj53_oauth2_networking);
QZ_SCRIPT(vrs_Script_snippetlib_string_parse);
QZ_SCRIPT(vrs_Script_snippetlib_string_trim);
QZ_FUNCTION(fn_ds_map_find_value, "ds_map_find_value");
QZ_FUNCTION(fn_ds_list_create, "ds_list_create");
QZ_FUNCTION(fn_ds_list_add, "ds_list_add");
QZ_FUNCTION(fn_ds_list_size, "ds_list_size");
QZ_FUNCTION(fn_ds_list_find_value, "ds_list_find_value");
QZ_FUNCTION(fn_ds_list_destroy, "ds_list_destroy");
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
QZ_FUNCTION(fn_snippetlib_string_parse, "vrs_Script_snippetlib_string_parse");
QZ_VARIABLE(var_qj53_oauth2_localhost_server, "qj53_oauth2_localhost_server");
QZ_VARIABLE(var_qj53_oauth2_out_socket, "qj53_oauth2_out_socket");
QZ_VARIABLE(var_qj53_oauth2_nonce, "qj53_oauth2_nonce");
QZ_VARIABLE(var_qj53_oauth2_auth_code, "qj53_oauth2_auth_code");

namespace {

constexpr int kBufferString = 11;  // buffer_string
constexpr int kBufferFixed = 0;    // buffer_fixed

bool Blank(unsigned char c) { return (c >= 9 && c <= 13) || c == 32; }

// What the request line asks for: the query of a GET of "/" as name and
// value pairs, in order; false for any other request.
struct CQueryPair {
  std::string name, value;
};
bool ReadRedirect(CGameFrame& g, const std::string& request, std::vector<CQueryPair>* query) {
  const size_t lineEnd = request.find_first_of("\r\n");
  const std::string line = request.substr(0, lineEnd);
  if (line.rfind("GET /", 0) != 0) return false;
  const size_t targetEnd = line.find(' ', 4);
  if (targetEnd == std::string::npos || line.compare(targetEnd, 6, " HTTP/") != 0) return false;
  const std::string target = line.substr(4, targetEnd - 4);
  if (target != "/" && target.rfind("/?", 0) != 0) return false;
  if (target.size() <= 2) return true;
  CLocal parts = g.Call(fn_snippetlib_string_parse, target.substr(2).c_str(), "&", true);
  const int count = static_cast<int>(g.Real(fn_ds_list_size, parts));
  for (int i = 0; i < count; ++i) {
    const std::string part = Game_Text(g.Call(fn_ds_list_find_value, parts, i));
    const size_t equals = part.find('=');
    query->push_back({part.substr(0, equals), equals == std::string::npos ? "" : part.substr(equals + 1)});
  }
  g.Call(fn_ds_list_destroy, parts);
  return true;
}

// The first value of a name, and whether the name came.
bool Find(const std::vector<CQueryPair>& query, const char* name, std::string* value) {
  for (const CQueryPair& p : query)
    if (p.name == name) {
      *value = p.value;
      return true;
    }
  return false;
}

void Send(CGameFrame& g, const RValue& socket, const std::string& text) {
  CLocal buffer = g.Call(fn_buffer_create, g.Real(fn_string_byte_length, text.c_str()) + 1, kBufferFixed, 1);
  g.Call(fn_buffer_write, buffer, kBufferString, text.c_str());
  g.Call(fn_network_send_raw, socket, buffer, g.Call(fn_buffer_get_size, buffer));
  g.Call(fn_buffer_delete, buffer);
}

// A request that is not the flow's redirect: one console line, a 400, its
// connection closed; the server waits on.
void Refuse(CGameFrame& g, const RValue& socket) {
  Qj53_Console("qj53-oauth2-crs2: Security failsafe triggered");
  Send(g, socket, "HTTP/1.1 400 Bad Request\nContent-Length: 0\nConnection: close\n\n");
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
  std::vector<CQueryPair> query;
  std::string state, code, error;
  const bool redirect = ReadRedirect(g, request, &query) && Find(query, "state", &state);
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
  std::string text = Game_Text(g.Arg(0));
  const std::string separator = Game_Text(g.Arg(1));
  const bool skipEmpty = Game_True(g.Arg(2));
  while (!text.empty()) {
    const size_t pos = separator.empty() ? std::string::npos : text.find(separator);
    if (pos == std::string::npos) {
      g.Call(fn_ds_list_add, list, text.c_str());
      break;
    }
    if (!(pos == 0 && skipEmpty)) g.Call(fn_ds_list_add, list, text.substr(0, pos).c_str());
    text = text.substr(pos + separator.size());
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
