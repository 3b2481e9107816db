#include "Files/OS/OS_URL.h"

#include "Files/Debug/Console/Debug_Console.h"
#include "Linux/Linux_Opener.h"

std::string OS_FoldURLSlashes(const char* url) {
  std::string text = url ? url : "";
  for (char& c : text)
    if (c == '\\') c = '/';
  size_t at = 0;
  while ((at = text.find("//", at)) != std::string::npos) {
    if (at > 0 && text[at - 1] == ':') {
      ++at;
      continue;
    }
    text.erase(at, 1);
  }
  return text;
}

int OS_LaunchURL(const char* url) {
  switch (LinuxOpener_Open(url)) {
    case LINUX_OPEN_STARTED:
      return 0;
    case LINUX_OPEN_NO_OPENER:
      g_DebugConsole->Write("OpenURL: Failed to identify registry key.");
      return 1;
    default:
      g_DebugConsole->Write("OpenURL: ShellExecute failed.");
      return 1;
  }
}

namespace {
// The URL stays one argument of the browser's command line: a double
// quote in it is written as %22.
std::string QuoteFree(std::string text) {
  for (size_t at = 0; (at = text.find('"', at)) != std::string::npos; at += 3) text.replace(at, 1, "%22");
  return text;
}
}  // namespace

int OS_OpenURL(const char* url) { return OS_LaunchURL(QuoteFree(OS_FoldURLSlashes(url)).c_str()); }
