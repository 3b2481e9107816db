// The profiler's call tree and its reports: a script run through the
// runner from two events is two nodes and one merged dump line; pushes past
// a frame's end are dropped; the debugger's record; suspension.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Common/RunnerState.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Files/Script/Table/Script_Main.h"
#include "Script/GameDataBuilder.h"
#include "Script/ScriptTest.h"

namespace {

int64_t s_clock = 0;
// Every reading moves the clock on by 10 us: the profiler's own
// bookkeeping (two readings per push) is what it subtracts.
int64_t Tick() { return s_clock += 10; }

class ProfilerTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    s_clock = 0;
    Profiler::SetClock(Tick);
    char folder[] = "/tmp/qz_profilerXXXXXX";
    m_folder = mkdtemp(folder);
    SetSavePrePend((m_folder + "/").c_str());
  }
  void TearDown() override {
    Profiler::Free();
    Profiler::SetClock(nullptr);
    SetSavePrePend("");
    std::filesystem::remove_all(m_folder);
    ScriptTest::TearDown();
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The dump's lines that name the entry.
  static std::vector<std::string> LinesOf(const std::string& dump, const std::string& name) {
    std::vector<std::string> out;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(name + " ", 0) == 0) out.push_back(line);
    return out;
  }
  std::string m_folder;
};

TEST_F(ProfilerTest, AScriptFromTwoEventsIsTwoNodesAndOneDumpLine) {
  m_data.SetScripts({{"vrs_Script_Echo", CodeIndex("vrs_Script_Echo")}});
  ASSERT_TRUE(Load());
  ASSERT_TRUE(Script_Prepare());
  Profiler::Init("profile.txt", 0);
  EXPECT_STREQ(Profiler::DumpPath(), (m_folder + "/profile.txt").c_str()) << "no folder: the save area";
  QZObjectBase* self = NewStruct();
  ScopedRValue result;
  for (int frame = 0; frame < 2; ++frame) {
    Profiler::BeginFrame();
    ASSERT_TRUE(g_ProfilerOn);
    Profiler::BeginStep();
    for (const char* event : {"vrs_Object_o_Create_0", "vrs_Script_Make"}) {
      QZ_PROFILE(PROFILE_CODE, CodeIndex(event));
      Script_Perform(0, self, self, 0, result.value(), nullptr);
    }
    Profiler::EndStep();
    Profiler::EndFrame();
  }
  // Root, DoAStep, the two events and the script under each.
  ASSERT_EQ(Profiler::NodeCount(), 6);
  int scriptNodes = 0;
  for (int32_t i = 0; i < Profiler::NodeCount(); ++i) {
    const Profiler::CNode* n = Profiler::Node(i);
    if (n->key == (uint32_t(PROFILE_CODE) << 28 | CodeIndex("vrs_Script_Echo"))) {
      ++scriptNodes;
      EXPECT_EQ(n->calls, 2);
      EXPECT_EQ(n->time, 2 * 10) << "one clock step each, the bookkeeping subtracted";
    }
  }
  EXPECT_EQ(scriptNodes, 2);
  Profiler::DumpIfEnabled();
  const std::string dump = Read(m_folder + "/profile.txt");
  const auto lines = LinesOf(dump, "vrs_Script_Echo");
  ASSERT_EQ(lines.size(), 1u) << dump;
  std::istringstream fields(lines[0]);
  std::string name;
  double msPerFrame = 0, msPerCall = 0, callsPerFrame = 0;
  fields >> name >> msPerFrame >> msPerCall >> callsPerFrame;
  EXPECT_DOUBLE_EQ(callsPerFrame, 2.0) << "four calls over two frames";
  EXPECT_NE(dump.find("Frame Count:                   2\n"), std::string::npos) << dump;
  EXPECT_EQ(LinesOf(dump, "[DoAStep]").size(), 1u) << dump;
  EXPECT_NE(dump.find("CALL                                               MS/FRAME     MS/CALL      CALLS/FRAME\n"),
            std::string::npos)
      << dump;
}

TEST_F(ProfilerTest, ADumpOfNoFrameShowsZeroAverages) {
  Profiler::Init((m_folder + "/none.txt").c_str(), 5);
  Profiler::Dump();
  const std::string dump = Read(m_folder + "/none.txt");
  EXPECT_NE(dump.find("Average frame time(ms):        0.00\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Average step time(ms):         0.00\n"), std::string::npos) << dump;
  Profiler::Init((m_folder + "/missing/folder/x.txt").c_str(), 0);
  Profiler::Dump();  // reported, and profiling goes on
  EXPECT_TRUE(Profiler::IsActive());
  // A file that opens but cannot take the dump (a full disk) says so too.
  CaptureConsole output;
  ScopedSwitch<tagIConsole*> outputConsole{g_OutputConsole};
  outputConsole.Set(&output);
  Profiler::Init("/dev/full", 0);
  Profiler::Dump();
  EXPECT_EQ(output.text, "Dumping profile data to /dev/full\n...FAILED to write file\n");
}

TEST_F(ProfilerTest, PeriodicDumpsFollowTheInterval) {
  const std::string path = m_folder + "/periodic.txt";
  Profiler::Init(path.c_str(), 1);
  auto frame = [](int64_t at) {
    s_clock = at;
    Profiler::BeginFrame();
    Profiler::EndFrame();
  };
  frame(1000);  // the first check only stamps the time
  EXPECT_FALSE(std::filesystem::exists(path));
  frame(900000);
  EXPECT_FALSE(std::filesystem::exists(path));
  frame(1100000);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ProfilerTest, SuspensionStopsRecordingAtOnceAndTheNextFrameBeginsUnrecorded) {
  Profiler::Init((m_folder + "/s.txt").c_str(), 0);
  Profiler::BeginFrame();
  EXPECT_TRUE(g_ProfilerOn);
  Profiler::Suspend(true);
  EXPECT_FALSE(g_ProfilerOn);
  { QZ_PROFILE(PROFILE_SECTION, PROFILE_DrawRoom); }
  Profiler::EndFrame();
  EXPECT_EQ(Profiler::FrameCount(), 0);
  Profiler::BeginFrame();
  EXPECT_FALSE(g_ProfilerOn);
  Profiler::Suspend(false);
  Profiler::BeginFrame();
  EXPECT_TRUE(g_ProfilerOn);
  Profiler::SetActive(false);
  EXPECT_FALSE(g_ProfilerOn);
  EXPECT_EQ(Profiler::NodeCount(), 1);
  Profiler::Pop();  // nothing open: nothing happens
}

TEST_F(ProfilerTest, TheDebuggersRecordRestartsTheProfile) {
  const ScopedSwitch older(g_DataVersion2, false);
  Profiler::Init(nullptr, 0);  // no dump file, older data: history kept
  Profiler::SetActive(true);
  const int32_t id = Buffer_Create(64, BUFFER_KIND_GROW, 1);
  IBuffer* b = Buffer_Get(id);
  Profiler::BeginFrame();
  Profiler::Push(PROFILE_SECTION, PROFILE_DrawRoom);
  Profiler::WriteToBuffer(b);  // inside a frame
  EXPECT_EQ(b->Position(), 4);
  Profiler::Pop();
  Profiler::EndFrame();
  int32_t historyCount = 0;
  ASSERT_NE(Profiler::History(&historyCount), nullptr);
  EXPECT_EQ(historyCount, 3 + 2 * 3) << "duration, step, count, and three values per node";
  b->Seek(0, 0);
  Profiler::WriteToBuffer(b);
  // s32 frames, three f32 totals, s32 node count, five words per node,
  // u32 1 and the history's bytes.
  EXPECT_EQ(b->Position(), 4 * 5 + 2 * 20 + 4 + historyCount * 4);
  int32_t words[4];
  std::memcpy(words, b->Data(), 4);
  EXPECT_EQ(words[0], 1);
  uint32_t key = 0;
  std::memcpy(&key, b->Data() + 20 + 20, 4);
  EXPECT_EQ(key, uint32_t(PROFILE_DrawRoom + PROFILE_SECTION * 100000)) << "the second node's key code";
  EXPECT_EQ(Profiler::FrameCount(), 0) << "a new profile";
  EXPECT_EQ(Profiler::NodeCount(), 1);
  Buffer_FreeAll();
}

}  // namespace
