// File tests: a folder of their own holding the game's folder (game/, the
// current folder while a test runs) and the user's data folder (data/, as
// XDG_DATA_HOME) with the save area data/brew/ of the game "brew"; the file
// and data-structure builtins registered; the debug console captured.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Builtins/ToolRunner.h"
#include "Common/RunnerState.h"
#include "DataStructures/DSTestUtil.h"
#include "Files/Function/Function_File.h"
#include "Files/IO/IO_File.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Runner/Core/Runner_Paths.h"
#include "Files/Variable/Variable_BuiltIn_Global.h"

namespace files_test {

using ds_test::Arg;
using ds_test::Call;
using ds_test::Capture;
using ds_test::ErrorOf;
using ds_test::Result;

// Builds a fresh folder tree for each test and points the process at it: the current folder,
// XDG_DATA_HOME and the runner's global paths. TearDown puts these back, so a derived fixture that
// overrides SetUp or TearDown must also call the one here. Tests name places through Root, Save
// and Game, fill and inspect them with Write, Read, Exists and EntriesIn, and read captured debug
// output through Console.
class FilesTest : public ds_test::DSCollectedTest {
 protected:
  void SetUp() override {
    DSCollectedTest::SetUp();
    InitFileFunctions();
    char folder[] = "/tmp/qz_files_XXXXXX";
    char real[PATH_MAX];
    ASSERT_NE(mkdtemp(folder), nullptr);
    // /tmp may be a symbolic link; the resolved path keeps later comparisons of paths as texts
    // exact.
    ASSERT_NE(realpath(folder, real), nullptr);
    m_root = real;
    mkdir(Root("game").c_str(), 0755);
    mkdir(Root("data").c_str(), 0755);
    char* cwd = getcwd(nullptr, 0);
    m_savedCwd = cwd ? cwd : "/";
    std::free(cwd);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An unset variable and an empty one differ, so TearDown needs this flag to know whether to
    // set or unset it.
    m_hadXdg = xdg != nullptr;
    if (xdg) m_savedXdg = xdg;
    setenv("XDG_DATA_HOME", Root("data").c_str(), 1);
    m_debug = new Capture(Capture::DEBUG);
    SetSavePrePend("");
    SetSaveAreaGameName("brew");
    SetGameFilePath(Root("game/data.win").c_str());
    Variable_ResetWorkingDirectory();
    Variable_InitWorkingDirectory(Root("game/data.win").c_str());
    File_SetReadFolder(nullptr);
    m_savedOptions = g_Options.bits;
    ChangeTo("game");
    ASSERT_EQ(std::string(GetSavePrePend()), Save() + "/");
    // Drops whatever the setup printed, so a test finds its own lines alone.
    Console().Clear();
  }

  void TearDown() override {
    // Closing writes out what is still open, so it comes first, while the save area still exists
    // and the console is still captured.
    FileHandles_CloseAll();
    delete m_debug;
    // Leaves the tree before it is removed. EXPECT, unlike ASSERT, lets the remaining steps run
    // after a failure.
    EXPECT_EQ(chdir(m_savedCwd.c_str()), 0);
    if (m_hadXdg)
      setenv("XDG_DATA_HOME", m_savedXdg.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    SetSavePrePend("");
    SetSaveAreaGameName(nullptr);
    SetGameFilePath(nullptr);
    Variable_ResetWorkingDirectory();
    StringList_Free(&g_ReadAllowList);
    StringList_Free(&g_SaveAllowList);
    m_optionsBits.Set(m_savedOptions);
    const std::string remove = "rm -rf '" + m_root + "'";
    [[maybe_unused]] int ignored = std::system(remove.c_str());
    DSCollectedTest::TearDown();
  }

  // Paths under the test's folder, the save area and the game's folder.
  std::string Root(const std::string& rest = "") const { return rest.empty() ? m_root : m_root + "/" + rest; }
  std::string Save(const std::string& rest = "") const { return Root("data/brew" + (rest.empty() ? "" : "/" + rest)); }
  std::string Game(const std::string& rest = "") const { return Root("game" + (rest.empty() ? "" : "/" + rest)); }
  void ChangeTo(const std::string& rest) { ASSERT_EQ(chdir(Root(rest).c_str()), 0) << rest; }

  // Writes a file, creating its folders.
  static void Write(const std::string& path, const std::string& bytes) {
    // The shell gets the path in single quotes, so it must not contain one.
    const std::string make = "mkdir -p \"$(dirname '" + path + "')\"";
    [[maybe_unused]] int ignored = std::system(make.c_str());
    // Binary mode keeps line ends as given, and the temporary stream closes at the end of the
    // statement, so the bytes are there for the next call.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The file's bytes, or "<missing>".
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Keeps a missing file apart from an empty one, which reads as "".
    if (!in) return "<missing>";
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static bool Exists(const std::string& path) {
    struct stat s;
    // True for folders as well as files.
    return stat(path.c_str(), &s) == 0;
  }
  // The entries of a folder, "." and ".." aside.
  static int EntriesIn(const std::string& folder) {
    int n = 0;
    // A folder that cannot be opened counts as having no entries.
    if (DIR* dir = opendir(folder.c_str())) {
      while (struct dirent* e = readdir(dir)) n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
      closedir(dir);
    }
    return n;
  }

  Capture& Console() { return *m_debug; }

 private:
  std::string m_root, m_savedCwd, m_savedXdg;
  bool m_hadXdg = false;
  uint32_t m_savedOptions = 0;
  // Held by pointer so that the capture begins within SetUp and ends within TearDown.
  Capture* m_debug = nullptr;
  ScopedSwitch<decltype(g_Options.bits)> m_optionsBits{g_Options.bits};
};

}  // namespace files_test
