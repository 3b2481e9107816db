// Whole files, folders, searches, attributes and file names as scripts see
// them.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Files/FilesTestUtil.h"
#include "Files/Runner/Core/Runner_CommandLine.h"

namespace files_test {
namespace {

// Each test places files with Write in the save area, the game's folder or both, calls builtins by
// name through Call, and then checks the returned value and the folders on disk. Lookups see both
// places, while every change must land in the save area, so many tests also check that the game's
// copy is still there. The builtins do not agree on their results: a file_copy that works gives 0,
// while file_delete and file_rename give 1. Failures that print a line are checked through the
// captured console. Search runs a whole find-first, find-next, close sequence, so a test compares
// one complete list.
class FileSystemTest : public FilesTest {
 protected:
  // Every name a search lists, first to last.
  static std::vector<std::string> Search(const char* mask, double attributes) {
    std::vector<std::string> names;
    // An empty name marks the end of the list. file_find_next takes no handle, so it continues
    // whichever search was begun last.
    for (std::string name = Call("file_find_first", {mask, attributes}).Text(); !name.empty();
         name = Call("file_find_next", {}).Text())
      names.push_back(name);
    Call("file_find_close", {});
    return names;
  }
};

TEST_F(FileSystemTest, ChangesReachTheSaveAreaOnly) {
  Write(Game("game.txt"), "g");
  EXPECT_EQ(Call("file_exists", {"game.txt"}).Real(), 1);
  // The file exists in the game's folder alone, so there is nothing in the save area to delete and
  // the result is 0.
  EXPECT_EQ(Call("file_delete", {"game.txt"}).Real(), 0);
  EXPECT_TRUE(Exists(Game("game.txt")));
  // The source is read from the game's folder, but the copy is written to the save area, where the
  // missing folder sub is made on the way.
  EXPECT_EQ(Call("file_copy", {"game.txt", "sub/copy.txt"}).Real(), 0);
  EXPECT_EQ(Read(Save("sub/copy.txt")), "g");
  EXPECT_EQ(Call("file_rename", {"sub/copy.txt", "sub/moved.txt"}).Real(), 1);
  EXPECT_EQ(Read(Save("sub/moved.txt")), "g");
  EXPECT_TRUE(Call("file_rename", {"game.txt", "x.txt"}).IsUndefined()) << "only a save-area file is renamed";
  EXPECT_EQ(Call("file_delete", {"sub/moved.txt"}).Real(), 1);
  EXPECT_EQ(Call("file_exists", {"sub/moved.txt"}).Real(), 0);
  // A missing source and a refused destination both give -1; the console line is what tells them
  // apart.
  EXPECT_EQ(Call("file_copy", {"none.txt", "y.txt"}).Real(), -1);
  EXPECT_NE(Console().Text().find("Unable to open source file none.txt\n"), std::string::npos);
  EXPECT_EQ(Call("file_copy", {"game.txt", "../out.txt"}).Real(), -1);
  EXPECT_NE(Console().Text().find("Unable to open destination file ../out.txt\n"), std::string::npos);
}

TEST_F(FileSystemTest, ACopyThatStopsHalfwayLeavesTheOldDestinationWhole) {
  Write(Save("old.txt"), "old");
  Write(Save("big.txt"), std::string(20000, 'b'));
  // Writes past the size limit fail (EFBIG) once the signal is ignored: the
  // copy stops after its first blocks, as a full disk or a kill would stop it.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // 10000 is half the 20000 bytes of big.txt, so the copy breaks off partway. Lowering just the
  // soft limit lets the saved value be put back without special rights.
  small.rlim_cur = 10000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked after the limit and the signal handler are restored, because
  // both apply to the whole process, including the test's own output.
  const double copied = Call("file_copy", {"big.txt", "old.txt"}).Real();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(copied, -1);
  EXPECT_EQ(Read(Save("old.txt")), "old");
  // The two entries are old.txt and big.txt; a leftover partial file would make a third, even with
  // a name that starts with a dot.
  EXPECT_EQ(EntriesIn(Save()), 2) << "no temporary file is left";
  EXPECT_NE(Console().Text().find("Failed to save file " + Save("old.txt")), std::string::npos) << Console().Text();
  // A file copied onto itself is read whole before its place is taken.
  EXPECT_EQ(Call("file_copy", {"big.txt", "big.txt"}).Real(), 0);
  EXPECT_EQ(Read(Save("big.txt")), std::string(20000, 'b'));
}

TEST_F(FileSystemTest, FoldersAreMadeAndRemovedInTheSaveArea) {
  EXPECT_EQ(Call("directory_create", {"saves/slot1"}).Real(), 1);
  EXPECT_TRUE(Exists(Save("saves/slot1")));
  // With a file inside the nested folder, the later directory_destroy has to remove a tree that is
  // not empty.
  Write(Save("saves/slot1/a.sav"), "a");
  mkdir(Game("levels").c_str(), 0755);
  EXPECT_EQ(Call("directory_exists", {"saves/slot1"}).Real(), 1);
  EXPECT_EQ(Call("directory_exists", {"levels"}).Real(), 1) << "the game's folders are seen";
  EXPECT_EQ(Call("directory_exists", {"none"}).Real(), 0);
  Call("directory_destroy", {"saves"});
  EXPECT_FALSE(Exists(Save("saves")));
  Call("directory_destroy", {"."});
  Call("directory_destroy", {""});
  EXPECT_TRUE(Exists(Save())) << "a name that is the folder itself names nothing to remove";
  // levels exists in the game's folder alone, so destroying it must change nothing there.
  Call("directory_destroy", {"levels"});
  EXPECT_TRUE(Exists(Game("levels")));
}

// A name that is the save area or the game's folder itself ("." and its
// spellings) is a folder that exists; it is never a place to write into or
// a tree to remove: the save area keeps its files.
TEST_F(FileSystemTest, TheFoldersThemselvesExistButAreNeverChangedOrRemoved) {
  Write(Save("keep.sav"), "k");
  mkdir(Save("slots").c_str(), 0755);
  const struct {
    const char* name;
    double exists;
  } folders[] = {{".", 1}, {"./", 1}, {"a/..", 1}, {"./slots/..", 1}, {"slots/.", 1}, {"", 0}, {"none/..x", 0}};
  // "a/.." exists although no folder a was made, so the name is reduced to "." before the disk is
  // asked. "none/..x" is different: "..x" is an ordinary name that starts with two dots, not a
  // step to the parent. The empty name is not a spelling of "." and gives 0.
  for (const auto& f : folders) EXPECT_EQ(Call("directory_exists", {f.name}).Real(), f.exists) << f.name;
  // Each builtin refuses in its own way: 0 from directory_create and file_delete, -1 from the two
  // opens. keep.sav and slots are checked after every spelling, so a removal is pinned to the name
  // that caused it.
  for (const char* itself : {".", "./", "a/.."}) {
    SCOPED_TRACE(itself);
    Call("directory_destroy", {itself});
    EXPECT_EQ(Call("directory_create", {itself}).Real(), 0);
    EXPECT_EQ(Call("file_text_open_write", {itself}).Real(), -1);
    EXPECT_EQ(Call("file_bin_open", {itself, 1}).Real(), -1);
    EXPECT_EQ(Call("file_delete", {itself}).Real(), 0);
    EXPECT_EQ(Read(Save("keep.sav")), "k");
    EXPECT_TRUE(Exists(Save("slots")));
  }
  // With the save area gone, "." still names the game's folder.
  std::system(("rm -rf '" + Save() + "'").c_str());
  EXPECT_EQ(Call("directory_exists", {"."}).Real(), 1);
}

TEST_F(FileSystemTest, SearchesListTheSaveAreaFirstAndEachNameOnce) {
  Write(Save("b.sav"), "");
  Write(Save("A.SAV"), "");
  Write(Save("notes.txt"), "");
  Write(Save(".hidden.sav"), "");
  mkdir(Save("dir.sav").c_str(), 0755);
  Write(Game("b.sav"), "");
  Write(Game("c.sav"), "");
  Write(Game("noext"), "");
  // The mask ignores case, so A.SAV matches. The save area's names come first in byte order ('.'
  // is 46, 'A' 65, 'b' 98), then the game's. b.sav is in both folders and is listed once, in its
  // save-area place; dir.sav is left out because it is a folder.
  EXPECT_EQ(Search("*.sav", 0), (std::vector<std::string>{".hidden.sav", "A.SAV", "b.sav", "c.sav"}));
  // 16 adds folders to the files listed without it: dir.sav takes its sorted place among the save
  // area's names, still ahead of the game's c.sav.
  EXPECT_EQ(Search("*.sav", 16), (std::vector<std::string>{".hidden.sav", "A.SAV", "b.sav", "dir.sav", "c.sav"}));
  // 2 narrows the list to hidden files, which here means a name starting with a dot. The same file
  // is also listed with attributes 0.
  EXPECT_EQ(Search("*.sav", 2), (std::vector<std::string>{".hidden.sav"}));
  EXPECT_EQ(Search("?.sav", 0), (std::vector<std::string>{"A.SAV", "b.sav", "c.sav"}));
  const std::vector<std::string> all = Search("*.*", 0);
  EXPECT_NE(std::find(all.begin(), all.end(), "noext"), all.end()) << "*.* is any name";
  EXPECT_EQ(Search("none*", 0), std::vector<std::string>{});
  EXPECT_EQ(Call("file_find_first", {"b.sav", 0}).Text(), "b.sav");
  EXPECT_EQ(Call("file_find_next", {}).Text(), "");
  Call("file_find_close", {});
  // Asking for the next name after the search was closed gives an empty text, not an error.
  EXPECT_EQ(Call("file_find_next", {}).Text(), "");
}

TEST_F(FileSystemTest, AttributesOfFilesFound) {
  Write(Save("plain.txt"), "x");
  Write(Save(".dot"), "x");
  Write(Game("locked.txt"), "x");
  chmod(Game("locked.txt").c_str(), 0444);
  // A file that is found has 32; a leading dot adds 2 (34) and a missing write permission adds 1
  // (33). A name that is not found gives 0, which no found file here can have.
  EXPECT_EQ(Call("file_attributes", {"plain.txt", 0}).Real(), 32);
  EXPECT_EQ(Call("file_attributes", {".dot", 0}).Real(), 32 + 2);
  EXPECT_EQ(Call("file_attributes", {"locked.txt", 0}).Real(), 32 + 1);
  EXPECT_EQ(Call("file_attributes", {"none", 0}).Real(), 0);
}

TEST_F(FileSystemTest, FileNameParts) {
  const struct {
    const char* path;
    const char* name;
    const char* ext;
    const char* dir;
    const char* folder;
  } kCases[] = {
      {"/x/y.txt", "y.txt", ".txt", "/x", "/x/"},
      {"C:\\x\\y.txt", "y.txt", ".txt", "C:\\x", "C:\\x\\"},
      {"a.b/c", "c", "", "a.b", "a.b/"},  // a dot in a folder is no extension
      {"archive.tar.gz", "archive.tar.gz", ".gz", "", ""},
      {"/top", "top", "", "", "/"},
  };
  // filename_path keeps the last separator and filename_dir drops it, so "/top" gives "/" and "".
  // Both kinds of slash separate folders, and the extension starts at the last dot of the final
  // part: "archive.tar.gz" has ".gz". The drive is empty even for "C:\x\y.txt".
  for (const auto& c : kCases) {
    EXPECT_EQ(Call("filename_name", {c.path}).Text(), c.name) << c.path;
    EXPECT_EQ(Call("filename_ext", {c.path}).Text(), c.ext) << c.path;
    EXPECT_EQ(Call("filename_dir", {c.path}).Text(), c.dir) << c.path;
    EXPECT_EQ(Call("filename_path", {c.path}).Text(), c.folder) << c.path;
    EXPECT_EQ(Call("filename_drive", {c.path}).Text(), "") << c.path;
  }
  Write(Save("found.txt"), "");
  EXPECT_EQ(Call("filename_path", {"found.txt"}).Text(), Save() + "/") << "a bare name takes the folder it is in";
  EXPECT_EQ(Call("filename_dir", {"found.txt"}).Text(), Save());
}

TEST_F(FileSystemTest, ChangingAnExtension) {
  const struct {
    const char* path;
    const char* ext;
    const char* changed;
  } kCases[] = {
      {"a.txt", ".dat", "a.dat"}, {"a", "dat", "a.dat"}, {"a", ".dat", "a.dat"}, {"a.txt", "", "a"},
      {"a.txt", "dat", "adat"},   {"a", "", "a"},        {"dir.v2/file", ".txt", "dir.v2/file.txt"},
  };
  // The old extension goes together with its dot, and a dot is added just for a name that had no
  // extension. So "a" with "dat" becomes "a.dat", but "a.txt" with "dat" becomes "adat".
  for (const auto& c : kCases)
    EXPECT_EQ(Call("filename_change_ext", {c.path, c.ext}).Text(), c.changed) << c.path << " " << c.ext;
}

TEST_F(FileSystemTest, TheCommandLineAndTheEnvironment) {
  ParseCommandLine("quillory -game data.win \"two words\"");
  // The four words are quillory, -game, data.win and the quoted pair without its quotes. The
  // program's name counts as word 0, so the last index is 3, and -1 and 4 fall just outside.
  EXPECT_EQ(Call("parameter_count", {}).Real(), 4);
  EXPECT_EQ(Call("parameter_string", {3}).Text(), "two words");
  EXPECT_EQ(Call("parameter_string", {-1}).Text(), "");
  EXPECT_EQ(Call("parameter_string", {4}).Text(), "");
  // The parsed words outlive this test unless they are reset.
  CommandLine_Reset();
  setenv("QZ_FILES_TEST", "value", 1);
  EXPECT_EQ(Call("environment_get_variable", {"QZ_FILES_TEST"}).Text(), "value");
  unsetenv("QZ_FILES_TEST");
  EXPECT_EQ(Call("environment_get_variable", {"QZ_FILES_TEST"}).Text(), "");
}

}  // namespace
}  // namespace files_test
