// The jam client's settings: the service's https origin, the OAuth2 client
// id and secret, the game's API token, the loopback redirect port and
// whether the login uses PKCE. The build's configuration gives them
// (Jam_Credentials.h); the environment variables of the same names
// (QUILLORY_JAM_BASE_URL, ..._CLIENT_ID, ..._CLIENT_SECRET, ..._GAME_TOKEN,
// ..._REDIRECT_PORT, ..._PKCE) override them when the game runs. Their
// values are never written anywhere: only a missing setting's name is.
#pragma once

#include <string>

struct CQj53Settings {
  std::string baseUrl;  // without a trailing slash
  std::string clientId;
  std::string clientSecret;
  std::string gameToken;
  int redirectPort = 8888;  // 0: a port the system picks
  bool pkce = true;
};

CQj53Settings Qj53_Settings();
// The name of the first setting that is missing or unusable (a base that is
// no https origin, a port outside 0-65535), or "" when all are usable.
std::string Qj53_SettingsProblem(const CQj53Settings& settings);
