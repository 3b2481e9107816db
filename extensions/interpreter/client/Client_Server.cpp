#include "extensions/interpreter/client/Client_Server.h"

#include <arpa/inet.h>
#include <strings.h>

#include <cstdlib>

#include "Files/Networking/Http_Request.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Support/Formats/IniFile.h"
#include "Files/Support/Formats/IniFile_Options.h"
#include "Linux/Linux_Http.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"

namespace {
// The parser gives IPv4 addresses in every form (127.1, 0x7f.0.0.1,
// 2130706433, percent escapes) as four decimal numbers, and IPv6 ones
// shortened, so these texts are the whole of this machine's addresses.
// "localhost." is not among them: the resolver asks DNS for a name that
// ends in a dot.
bool IsLoopbackHost(const std::string& host) {
  if (strcasecmp(host.c_str(), "localhost") == 0 || host == "[::1]") return true;
  in_addr ipv4{};
  return inet_pton(AF_INET, host.c_str(), &ipv4) == 1 && (ntohl(ipv4.s_addr) >> 24) == 127;
}
}  // namespace

std::string Client_ServerRefusal(std::string_view address) {
  const std::string text(address);
  const LinuxUrlParts parts = LinuxHttp_ParseUrl(text.c_str());
  if (!parts.parsed || parts.host.empty()) return "the server address: it names no host";
  // The transfer's parser takes any letter case and other schemes; the
  // client's requests go through http_get, which does not.
  if (!Http_IsRequestUrl(text.c_str()))
    return "the server address: it must begin with http:// or https://, in lower case";
  // The host alone is shown: a password must not reach the log.
  if (parts.hasUserInfo) return "server " + parts.host + ": an address with a user name or password is not used";
  if (parts.hasZone || !IsLoopbackHost(parts.host))
    return "server " + parts.host + ": the server must be on this machine (localhost, 127.x.x.x or [::1])";
  return "";
}

bool Client_IsLoopbackAddress(std::string_view address) { return Client_ServerRefusal(address).empty(); }

CTessValue Client_ServerAddress() {
  const IniFile* ini = Options_GetIni();
  const char* chosen = ini ? ini->ReadString("Tesslet", "Server", nullptr) : nullptr;
  if (!chosen || !*chosen) chosen = std::getenv("QUILLORY_TESSLET_SERVER");
  if (!chosen || !*chosen) chosen = kTessletDefaultServer;
  const std::string refusal = Client_ServerRefusal(chosen);
  if (refusal.empty()) return CTessValue::String(chosen);
  tess_log("Tesslet: refusing " + refusal, 2.0);
  return CTessValue();
}
