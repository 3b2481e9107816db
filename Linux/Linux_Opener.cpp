/*
 * Starts the desktop's opener as a child process and keeps its pid until waitpid has collected it,
 * so that ended children do not stay as zombies. Each LinuxOpener_Open reaps first, then spawns.
 */
#include "Linux/Linux_Opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace {
constexpr const char* kOpener = "xdg-open";

std::vector<pid_t> s_running;
}  // namespace

void LinuxOpener_Reap() {
  for (size_t i = 0; i < s_running.size();) {
    int status = 0;
    const pid_t done = waitpid(s_running[i], &status, WNOHANG);
    if (done == 0) {
      ++i;
      continue;
    }
    // Also reached when waitpid fails, as there is then nothing to wait for; i stays, since the
    // next pid moves into its place.
    s_running.erase(s_running.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

int LinuxOpener_GetRunningCount() { return static_cast<int>(s_running.size()); }

ELinuxOpenResult LinuxOpener_Open(const char* url) {
  LinuxOpener_Reap();
  if (!url) return LINUX_OPEN_FAILED;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  char* argv[] = {const_cast<char*>(kOpener), const_cast<char*>(url), nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, kOpener, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error == ENOENT) return LINUX_OPEN_NO_OPENER;
  if (error != 0) return LINUX_OPEN_FAILED;
  s_running.push_back(pid);
  return LINUX_OPEN_STARTED;
}
