// Entry point of the runner on Linux: the process's arguments go to the
// runner's restart loop as they are. SIGINT and SIGTERM become SDL's quit
// event, which ends the game as closing its window does; a second one, or
// one whose quit event a stuck frame never reads, ends it at once
// (Linux_Signals.h).
#include <string>
#include <vector>

#include "Files/Runner/Runner_Start.h"
#include "Linux/Linux_SDL.h"

int main(int argc, char** argv) {
  LinuxSDL_SetQuitOnSignals(true);
  std::vector<std::string> arguments(argv, argv + argc);
  return Runner_Main(arguments);
}
