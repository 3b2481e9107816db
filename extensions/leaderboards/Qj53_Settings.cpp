/*
 * Builds a fresh settings value on each call, letting an environment variable win over the built
 * text, and then tells the caller which entry, if any, cannot be used. Reading does not reject bad
 * input: an unusable port becomes -1 and a missing text stays empty, so the check has to run
 * before the values are relied on. The check stops at the first problem and answers with the
 * setting's name, not its value.
 */
#include "extensions/leaderboards/Qj53_Settings.h"

#include <cstdlib>

#include "scripts/Jam_Credentials.h"

namespace {

// A variable that is set but empty still overrides the built text: only a null result falls back.
std::string Setting(const char* name, const char* built) {
  const char* value = std::getenv(name);
  return value ? value : (built ? built : "");
}

// -1 for anything but a whole number of 0-65535.
int Port(const std::string& text) {
  // At most five digits keeps atoi within int: "65535" gives 65535, while "70000", "123456" and
  // "-1" give -1.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  const int port = std::atoi(text.c_str());
  return port <= 65535 ? port : -1;
}

// "https://" and a host (and port), nothing after it.
bool HttpsOrigin(const std::string& base) {
  const std::string scheme = "https://";
  if (base.rfind(scheme, 0) != 0 || base.size() == scheme.size()) return false;
  return base.find_first_of("/?#@ \t\r\n", scheme.size()) == std::string::npos;
}

}  // namespace

CQj53Settings Qj53_Settings() {
  CQj53Settings s;
  s.baseUrl = Setting("QUILLORY_JAM_BASE_URL", g_JamBaseUrl);
  while (!s.baseUrl.empty() && s.baseUrl.back() == '/') s.baseUrl.pop_back();
  s.clientId = Setting("QUILLORY_JAM_CLIENT_ID", g_JamClientId);
  s.clientSecret = Setting("QUILLORY_JAM_CLIENT_SECRET", g_JamClientSecret);
  s.gameToken = Setting("QUILLORY_JAM_GAME_TOKEN", g_JamGameToken);
  s.redirectPort = Port(Setting("QUILLORY_JAM_REDIRECT_PORT", g_JamRedirectPort));
  s.pkce = Setting("QUILLORY_JAM_PKCE", g_JamPkce) != "0";
  return s;
}

std::string Qj53_SettingsProblem(const CQj53Settings& s) {
  if (!HttpsOrigin(s.baseUrl)) return "QUILLORY_JAM_BASE_URL";
  if (s.clientId.empty()) return "QUILLORY_JAM_CLIENT_ID";
  if (s.clientSecret.empty()) return "QUILLORY_JAM_CLIENT_SECRET";
  if (s.gameToken.empty()) return "QUILLORY_JAM_GAME_TOKEN";
  if (s.redirectPort < 0) return "QUILLORY_JAM_REDIRECT_PORT";
  return "";
}
