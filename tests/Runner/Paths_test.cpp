// The platform's paths and files: the game folder, file-name parts, folder
// creation and removal, the save area's name, and unflattening packaged
// file names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Files/Debug/Console/Debug_Console.h"
#include "Linux/Linux_Paths.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Takes over a buffer that the caller must free, copies it and frees it, so that a check can be
// written on one line. Null turns into "(null)", which fails a comparison instead of crashing it.
std::string Owned(char* text) {
  std::string copy = text ? text : "(null)";
  MemoryManager_Free(text);
  return copy;
}

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array and
    // m_root can be set only after the call.
    char folder[] = "/tmp/quillory-paths-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_root = folder;
  }
  void TearDown() override {
    Directory_Destroy(m_root.c_str());
    // The save prefix, the game's name and the game file path outlive a test, so they are cleared
    // for the next one.
    SetSavePrePend("");
    SetSaveAreaGameName(nullptr);
    SetGameFilePath(nullptr);
  }
  // The stream is a temporary, so the file is written and closed by the end of the statement. It
  // makes no folders: the one in the name must exist already.
  void Touch(const std::string& name, const std::string& text = "x") { std::ofstream(m_root + "/" + name) << text; }
  // Returns the first line only, and empty text if the file cannot be opened.
  std::string Read(const std::string& name) {
    std::ifstream in(m_root + "/" + name);
    std::string text;
    std::getline(in, text);
    return text;
  }
  bool Exists(const std::string& name) { return FileExists((m_root + "/" + name).c_str()); }

  std::string m_root;
};

TEST(PathNames, GameFolderAndFileNameParts) {
  SetGameFilePath("/games/brew/data.win");
  EXPECT_STREQ(GetGameFolder(), "/games/brew/");
  SetGameFilePath("data.win");
  EXPECT_STREQ(GetGameFolder(), "./") << "a bare name lies in the working folder";
  SetGameFilePath(nullptr);
  // The extension runs from the last dot of the last part, so "c.tar.gz" gives ".gz" and the dot
  // in "/a.dir/file" does not count. Slash and backslash both separate parts, and a path ending in
  // one has an empty name.
  const struct {
    const char* path;
    const char* ext;
    const char* name;
  } kCases[] = {
      {"/a/b/c.tar.gz", ".gz", "c.tar.gz"}, {"/a/b/noext", "", "noext"},   {"a\\b/c\\d.png", ".png", "d.png"},
      {"/a.dir/file", "", "file"},          {"plain.txt", ".txt", "plain.txt"}, {"/ends/", "", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Owned(Filename_Ext(c.path)), c.ext) << c.path;
    EXPECT_EQ(Owned(Filename_Name(c.path)), c.name) << c.path;
    EXPECT_EQ(Owned(Filename_Drive(c.path)), "");
  }
}

TEST_F(PathsTest, FoldersAreMadeWithTheirParentsAndRemovedWithEverythingInThem) {
  const std::string deep = m_root + "/one/two/three";
  EXPECT_TRUE(Directory_Create((deep + "/").c_str()));
  EXPECT_TRUE(DirectoryExists(deep.c_str()));
  EXPECT_TRUE(Directory_Create(deep.c_str())) << "an existing folder";
  EXPECT_FALSE(Directory_Create(""));
  Touch("one/two/locked.txt");
  // A read-only file and a folder without write permission must not stop the removal.
  chmod((m_root + "/one/two/locked.txt").c_str(), 0400);
  chmod((m_root + "/one/two/three").c_str(), 0500);
  // A link to a folder outside goes; the folder it names stays.
  const std::string outside = m_root + "/outside";
  ASSERT_TRUE(Directory_Create(outside.c_str()));
  Touch("outside/keep.txt");
  ASSERT_EQ(symlink(outside.c_str(), (m_root + "/one/link").c_str()), 0);
  Directory_Destroy((m_root + "/one").c_str());
  EXPECT_FALSE(DirectoryExists((m_root + "/one").c_str()));
  EXPECT_TRUE(Exists("outside/keep.txt"));
  EXPECT_FALSE(Directory_Create((m_root + "/outside/keep.txt/sub").c_str())) << "a file in the way";
}

TEST_F(PathsTest, WholeFilesAndTheirAbsoluteNames) {
  Touch("blob.bin", "abc");
  size_t size = 0;
  uint8_t* data = File_ReadWhole((m_root + "/blob.bin").c_str(), &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 3u);
  // The byte after the content is readable and 0 but is not counted in size, so text can be used
  // as a C string.
  EXPECT_EQ(data[3], 0) << "a terminator follows";
  MemoryManager_Free(data);
  EXPECT_EQ(File_ReadWhole((m_root + "/missing").c_str(), &size), nullptr);
  EXPECT_EQ(File_ReadWhole(m_root.c_str(), &size), nullptr) << "a folder is no file";
  EXPECT_EQ(Owned(File_MakeAbsolute("/x/y")), "/x/y");
  const std::string relative = Owned(File_MakeAbsolute("rel.win"));
  EXPECT_EQ(relative.front(), '/');
  EXPECT_EQ(relative.substr(relative.size() - 8), "/rel.win");
  EXPECT_EQ(File_Rename((m_root + "/blob.bin").c_str(), (m_root + "/moved.bin").c_str()), 0);
  EXPECT_TRUE(Exists("moved.bin"));
  // The first rename took the source away, so this one has nothing to move and must report a
  // result other than 0.
  EXPECT_NE(File_Rename((m_root + "/blob.bin").c_str(), (m_root + "/again.bin").c_str()), 0);
}

// The save area is one folder named after the game, whatever the name holds.
TEST_F(PathsTest, TheSaveAreaIsOneFolderNamedAfterTheGame) {

  const char* oldData = std::getenv("XDG_DATA_HOME");
  // The text is copied because setenv may invalidate the pointer from getenv. After that, oldData
  // serves only to tell whether the variable was set.
  const std::string keep = oldData ? oldData : "";
  setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
  const struct {
    const char* name;
    // Each separator becomes an underscore, so "../../etc" is one harmless-looking part,
    // ".._.._etc". A name that is nothing but "." or ".." is replaced whole, since it would name
    // an existing folder.
    const char* folder;
  } kCases[] = {{"Brew", "Brew"}, {"../../etc", ".._.._etc"}, {"..", "_"}, {".", "_"}, {"a\\b/c", "a_b_c"}};
  for (const auto& c : kCases) {
    // Clears the prefix first, so that the one checked comes from this name and not from the case
    // before.
    SetSavePrePend("");
    SetSaveAreaGameName(c.name);
    EXPECT_EQ(std::string(GetSavePrePend()), m_root + "/data/" + c.folder + "/") << c.name;
  }
  SetSavePrePend("");
  SetSaveAreaGameName("");
  EXPECT_STREQ(GetSavePrePend(), "") << "no name, no save area";
  if (oldData) {
    setenv("XDG_DATA_HOME", keep.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

TEST_F(PathsTest, PackagedNamesBecomeFolders) {
  Touch("plain.txt");
  Touch("sprites@hero.png", "hero");
  Touch("a@b@c.txt", "deep");
  Touch(".hidden@file", "hidden");
  Touch("@lead.txt");
  Touch("trail@");
  // An empty part, as here between the two signs, keeps a name from being split, and so do a
  // leading or trailing sign and a part that is "." or "..".
  Touch("x@@y");
  Touch("up@..@escape.txt");
  Touch("dot@.@file");
  // Its target, taken/file.txt, is created below with other text, so a move would show as "new" in
  // place of "old".
  Touch("taken@file.txt", "new");
  ASSERT_TRUE(Directory_Create((m_root + "/taken").c_str()));
  Touch("taken/file.txt", "old");
  ASSERT_TRUE(Directory_Create((m_root + "/folder@name").c_str()));
  Touch("readonly@file.txt");
  chmod((m_root + "/readonly@file.txt").c_str(), 0400);
  const bool root = geteuid() == 0;  // root may change any file

  EXPECT_EQ(Files_Unflatten(m_root.c_str()), root ? 3 : 2);
  EXPECT_EQ(Read("sprites/hero.png"), "hero");
  EXPECT_EQ(Read("a/b/c.txt"), "deep");
  EXPECT_TRUE(Exists("plain.txt"));
  for (const char* kept : {".hidden@file", "@lead.txt", "trail@", "x@@y", "up@..@escape.txt", "dot@.@file"})
    EXPECT_TRUE(Exists(kept)) << kept;
  // Split at its signs, the name would be up/../escape.txt, which leads back to the root folder.
  EXPECT_FALSE(Exists("escape.txt")) << "no part may lead out of the folder";
  EXPECT_EQ(Read("taken/file.txt"), "old") << "an existing file is never replaced";
  EXPECT_TRUE(Exists("taken@file.txt"));
  EXPECT_TRUE(DirectoryExists((m_root + "/folder@name").c_str())) << "folders are left alone";
  if (!root) {
    EXPECT_TRUE(Exists("readonly@file.txt"));
  }
}

}  // namespace
