// Entry point of the runner on Linux.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("Quillory runner\n");
  return 0;
}
