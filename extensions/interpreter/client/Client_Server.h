// Where the development server is: options.ini's [Tesslet] Server, else
// the environment's QUILLORY_TESSLET_SERVER, else this machine's port 5100.
// The client runs code the server sends, so the server must be on this
// machine whichever source names it: the host the transfer connects to, as
// the transfer library's own URL parser reads it, is localhost (any letter
// case), an IPv4 address in 127.0.0.0/8 or [::1], the address carries no
// user name or password, and it begins with "http://" or "https://" in
// lower case, as http_get asks. Any other address is refused with a line in
// the client's log, and the client stays idle; no setting allows another
// host.
#pragma once

#include <string>
#include <string_view>

#include "extensions/interpreter/support/Support_Value.h"

inline constexpr const char* kTessletDefaultServer = "http://127.0.0.1:5100";

// The address for tess_init, or undefined when it is refused.
CTessValue Client_ServerAddress();
// Why the address is refused ("" when it names a server on this machine),
// as the client's log line says it.
std::string Client_ServerRefusal(std::string_view address);
bool Client_IsLoopbackAddress(std::string_view address);
