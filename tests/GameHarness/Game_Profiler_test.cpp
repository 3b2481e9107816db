// The profiler over whole frames of the game: each engine section a frame
// passes through is a node of the dump, under the frame's step.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "Files/Debug/Profiler/Profiler.h"
#include "GameHarness/GameHarness.h"

namespace {

TEST_F(GameTest, ProfiledFramesDumpEverySectionTheyPassThrough) {
  const std::string path = testing::TempDir() + "quillory_profile_" + std::to_string(getpid()) + ".txt";
  game.EnterBareRoom(rmGameOver);
  Profiler::Init(path.c_str(), 0);
  game.RunFrames(2);
  Profiler::DumpIfEnabled();
  Profiler::Free();
  std::ifstream in(path);
  std::stringstream dump;
  dump << in.rdbuf();
  std::filesystem::remove(path);
  for (const char* section : {"DoAStep", "HandleStep", "SoundTick", "ParticleSystem_UpdateAll", "DrawRoom",
                              "DrawTheRoom", "GraphicsFlush", "Start_Frame", "End_Frame"})
    EXPECT_NE(dump.str().find(std::string("\n[") + section + "] "), std::string::npos) << section << "\n" << dump.str();
}

}  // namespace
