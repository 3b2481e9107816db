/*
 * Keeps a list of builtin pairs and the current mode, and rebinds the listed names on a switch.
 */
#include "Files/Code/Code_ReleaseMode.h"

#include <vector>

#include "Files/Code/Code_Function.h"

namespace {
struct CReleasePair {
  const char* name;
  ReleaseModeBuiltin checked;
  ReleaseModeBuiltin unchecked;
};
std::vector<CReleasePair> s_releasePairs;
bool s_releaseMode = false;
}  // namespace

void ReleaseMode_AddPair(const char* name, ReleaseModeBuiltin checked, ReleaseModeBuiltin unchecked) {
  // Only the name's pointer is kept, so its text must outlive the list. Adding binds nothing until
  // the next SetReleaseMode.
  s_releasePairs.push_back({name, checked, unchecked});
}

void SetReleaseMode(bool release) {
  s_releaseMode = release;
  for (const CReleasePair& pair : s_releasePairs) Function_Replace(pair.name, release ? pair.unchecked : pair.checked);
}

bool GetReleaseMode() { return s_releaseMode; }
