// The crash path: a fatal signal prints the script stack, writes a text
// dump and ends the process with exit code 1.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Common/RunnerState.h"
#include "Files/Code/Compiled/Code_Compiled.h"
#include "Linux/Linux_Crash.h"
#include "Linux/Linux_Paths.h"

namespace {

// These tests write crash dumps into a fresh temporary folder and read them back. One calls
// Crash_WriteDump directly and checks its file, its console text and its refusals. The other
// installs the handler in a child process, raises a real signal there and examines the dump from
// the parent. Both take the script stack from the global g_CallStackHead, a chain of records
// running from the innermost call outwards.
class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/quillory-crash-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
  }
  void TearDown() override { Directory_Destroy(m_folder.c_str()); }

  // Returns the dump's text and fails the test unless the folder holds exactly one dump, so it
  // must run before a second one is written. With none, the result is an empty string.
  std::string OnlyDump() {
    DIR* dir = opendir(m_folder.c_str());
    std::string found;
    int count = 0;
    while (dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      // The length check keeps the subtraction from wrapping on short names such as "." and "..".
      if (name.size() > 4 && name.substr(name.size() - 4) == ".dmp") {
        found = m_folder + "/" + name;
        ++count;
      }
    }
    closedir(dir);
    EXPECT_EQ(count, 1);
    std::ifstream in(found);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string m_folder;
};

TEST_F(CrashTest, ADumpNamesTheSignalTheAddressAndTheStacks) {
  ScopedSwitch callStackHead(g_CallStackHead);
  // Line numbers are stored from zero and printed from one, so 4 appears as ":5". A line of -1
  // means none is known, and the name is printed alone.
  CallStackRecord outer{nullptr, "vrs_Script_Outer", 4};
  CallStackRecord inner{&outer, "vrs_Script_Inner", -1};
  callStackHead.Set(&inner);
  char path[2048];
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(Crash_WriteDump(m_folder.c_str(), SIGSEGV, reinterpret_cast<void*>(0x1234), path, sizeof path));
  const std::string console = ::testing::internal::GetCapturedStderr();
  // The records are locals of this test, so the global must stop pointing at them before they go
  // out of scope.
  callStackHead.Set(nullptr);
  const std::string name = path;
  // The id starts after the folder and its slash and is 36 characters long; ".dmp" follows it.
  const std::string id = name.substr(m_folder.size() + 1, 36);
  EXPECT_EQ(console,
            "CreateMiniDump called...\nminidump - " + id + "\nMinidump created.\nMinidump filepath is " + name + ".\n");
  EXPECT_EQ(name.rfind(m_folder + "/", 0), 0u);
  EXPECT_EQ(name.size(), m_folder.size() + 1 + 36 + 4) << "the folder, one '/', a 36-character id, \".dmp\"";
  const std::string dump = OnlyDump();
  EXPECT_NE(dump.find("signal 11 (SIGSEGV)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("address 0x1234"), std::string::npos);
  EXPECT_NE(dump.find("vrs_Script_Inner\nvrs_Script_Outer:5\n"), std::string::npos);
  EXPECT_NE(dump.find("backtrace:\n"), std::string::npos);
  char again[2048];
  ASSERT_TRUE(Crash_WriteDump((m_folder + "/").c_str(), SIGFPE, nullptr, again, sizeof again));
  EXPECT_EQ(std::string(again).find("//"), std::string::npos) << "a folder ending in '/' gets no second one";
  EXPECT_NE(name, again) << "every dump has its own name";
  EXPECT_FALSE(Crash_WriteDump("", SIGSEGV, nullptr, again, sizeof again));
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Crash_WriteDump((m_folder + "/no/such").c_str(), SIGSEGV, nullptr, again, sizeof again));
  const std::string refused = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(refused.find("CreateFile " + m_folder + "/no/such/"), std::string::npos) << refused;
  // Error 2 is ENOENT, because the folder does not exist.
  EXPECT_NE(refused.find(".dmp failed. Error: 2 \n"), std::string::npos) << refused;
}

TEST_F(CrashTest, AFatalSignalEndsTheProcessWithExitCodeOne) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  const std::string folder = m_folder;
  // Runs only in the forked child, so the handler and the changed stack head never reach the test
  // process.
  auto crash = [&folder] {
    static CallStackRecord record{nullptr, "vrs_Script_Crash", 9};
    g_CallStackHead = &record;
    Crash_Install(folder.c_str());
    raise(SIGSEGV);
  };
  EXPECT_EXIT(crash(), ::testing::ExitedWithCode(1), "");
  const std::string dump = OnlyDump();
  EXPECT_NE(dump.find("SIGSEGV"), std::string::npos);
  EXPECT_NE(dump.find("vrs_Script_Crash:10"), std::string::npos);
}

}  // namespace
