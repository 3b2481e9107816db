// Entry point of the runner on Linux: the process's arguments go to the
// runner's restart loop as they are.
#include <string>
#include <vector>

#include "Files/Runner/Runner_Start.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  return Runner_Main(arguments);
}
