// The jam service's three credentials (the OAuth2 client id and secret, the
// game's API token). They come from a configuration file outside the
// repository that the build reads (QZ_JAM_CONFIG) into a generated source;
// they never enter the repository or the data file. Empty when the build
// has no such file.
#pragma once

extern const char* const g_JamClientId;
extern const char* const g_JamClientSecret;
extern const char* const g_JamGameToken;
// The service's https origin, the loopback redirect port and whether the
// flow uses PKCE ("1"), as the build's configuration gave them.
extern const char* const g_JamBaseUrl;
extern const char* const g_JamRedirectPort;
extern const char* const g_JamPkce;
