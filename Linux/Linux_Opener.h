// Hands a URL to the desktop's opener ("xdg-open", found on PATH), as one
// argument of a program started without a shell. The opener is not waited
// for: each later call reaps the ones that have ended.
#pragma once

enum ELinuxOpenResult {
  LINUX_OPEN_STARTED = 0,     // the opener runs with the URL
  LINUX_OPEN_NO_OPENER = 1,   // there is no opener to start
  LINUX_OPEN_FAILED = 2,      // it could not be started
};

ELinuxOpenResult LinuxOpener_Open(const char* url);
// Openers started and not yet reaped (tests wait on this).
int LinuxOpener_GetRunningCount();
// Reaps the openers that have ended, without waiting.
void LinuxOpener_Reap();
