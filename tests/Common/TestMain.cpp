// Every test binary's main: the hooks the runner's layers reach upward
// through, installed as the game's start-up installs them, then the cases.
#include <gtest/gtest.h>

#include "Files/Runner/Runner_Hooks.h"

int main(int argc, char** argv) {
  Runner_InstallHooks();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
