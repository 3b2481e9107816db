#include "extensions/interpreter/client/Client_Server.h"

#include <strings.h>

#include <cstdlib>
#include <string>

#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Support/Formats/IniFile.h"
#include "extensions/interpreter/hotreload/HotReload_Log.h"

namespace {
bool IsDottedLoopback(std::string_view host) {
  // 127.a.b.c with four whole numbers up to 255.
  int parts = 0;
  size_t at = 0;
  while (at <= host.size() && parts < 5) {
    size_t end = host.find('.', at);
    if (end == std::string_view::npos) end = host.size();
    const std::string_view part = host.substr(at, end - at);
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string_view::npos) return false;
    if (std::atoi(std::string(part).c_str()) > 255 || (parts == 0 && part != "127")) return false;
    ++parts;
    at = end + 1;
  }
  return parts == 4;
}
}  // namespace

std::string_view Client_AddressHost(std::string_view address) {
  const size_t scheme = address.find("://");
  std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
  if (!rest.empty() && rest[0] == '[') {
    const size_t close = rest.find(']');
    return close == std::string_view::npos ? rest : rest.substr(0, close + 1);
  }
  const size_t end = rest.find_first_of(":/?#");
  return end == std::string_view::npos ? rest : rest.substr(0, end);
}

bool Client_IsLoopbackAddress(std::string_view address) {
  const std::string host(Client_AddressHost(address));
  return strcasecmp(host.c_str(), "localhost") == 0 || host == "[::1]" || IsDottedLoopback(host);
}

CTessValue Client_ServerAddress() {
  const IniFile* ini = Options_GetIni();
  const char* setting = ini ? ini->ReadString("Tesslet", "Server", nullptr) : nullptr;
  if (setting && *setting) return CTessValue::String(setting);
  const char* chosen = std::getenv("QUILLORY_TESSLET_SERVER");
  if (!chosen || !*chosen) return CTessValue::String(kTessletDefaultServer);
  if (Client_IsLoopbackAddress(chosen)) return CTessValue::String(chosen);
  tess_log("Tesslet: refusing server " + std::string(Client_AddressHost(chosen)) +
               "; set [Tesslet] Server to allow it",
           2.0);
  return CTessValue();
}
