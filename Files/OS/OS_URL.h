// Opening a URL with the user's browser or the desktop's handler of its
// kind: the URL is handed over as one argument, never through a shell.
#pragma once

#include <string>

// Backslashes become "/", then every doubled slash loses one of its two
// slashes, except the pair directly after a ':' (as after a scheme).
std::string OS_FoldURLSlashes(const char* url);
// Folds the URL's slashes, writes each double quote as %22 and opens it.
// 0 when it was handed to the opener, 1 otherwise, with "OpenURL: Failed
// to identify registry key." (no opener) or "OpenURL: ShellExecute
// failed." on the debug console.
int OS_OpenURL(const char* url);
// Opens the URL as it is (a file URL built by the caller).
int OS_LaunchURL(const char* url);
