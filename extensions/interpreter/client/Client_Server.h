// Where the development server is: options.ini's [Tesslet] Server, else
// the environment's QUILLORY_TESSLET_SERVER, else this machine's port 5100.
// The client runs code the server sends, so an address from the
// environment must name this machine: another host is refused with a line
// in the client's log, and the client stays idle. Only the setting beside
// the game names another host.
#pragma once

#include <string_view>

#include "extensions/interpreter/support/Support_Value.h"

inline constexpr const char* kTessletDefaultServer = "http://127.0.0.1:5100";

// The address for tess_init, or undefined when it is refused.
CTessValue Client_ServerAddress();
// Whether the address's host is this machine: localhost, 127.x.x.x, [::1].
bool Client_IsLoopbackAddress(std::string_view address);
// The host part of an address (after the scheme, before a port or path).
std::string_view Client_AddressHost(std::string_view address);
