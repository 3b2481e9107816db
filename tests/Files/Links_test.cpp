// Symbolic links in the save area lead nowhere: a folder link and a file
// link to places outside give the builtins nothing to read and take
// nothing they write, rename or delete, while a save area or game folder
// reached through a link works, and the game's folder keeps the links that
// stay inside it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Common/RunnerState.h"
#include "Files/FilesTestUtil.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Function/Function_Buffer.h"

namespace files_test {
namespace {

// Every test starts from a save area with one real file and two links, one to a folder and one to
// a file below the outside folder. A test runs builtins on these names and then compares the
// outside folder with the snapshot SetUp took, so a change made through a link shows even when the
// builtin reports failure.
class LinksTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    InitBufferFunctions();
    // The text is a valid INI whose value is the word the tests search for, so the one file serves
    // the text, INI, CSV and buffer reads alike.
    Write(Root("outside/secret.txt"), "[s]\nk=outside\n");
    Write(Root("outside/inner/deep.txt"), "deep");
    // The snapshot records modes, so a folder that was removed and made again, or had its mode
    // set, is likely to differ from this less common one.
    chmod(Root("outside/inner").c_str(), 0750);
    Write(Save("real.txt"), "mine");
    ASSERT_EQ(symlink(Root("outside").c_str(), Save("linkdir").c_str()), 0);
    ASSERT_EQ(symlink(Root("outside/secret.txt").c_str(), Save("linkfile").c_str()), 0);
    // Taken last, once the outside folder has its final contents and mode. The console is cleared
    // after it so that only output of the test body is searched later.
    m_before = Snapshot(Root("outside"));
    Console().Clear();
  }
  void TearDown() override {
    Buffer_FreeAll(true);
    FilesTest::TearDown();
  }

  // Every entry below a folder with its mode and, for a file, its bytes.
  static std::string Snapshot(const std::string& folder) {
    // The first find lists path, mode and size, the second adds the bytes of the files, which
    // catches a change that keeps the size. Sorting makes two snapshots comparable whatever order
    // the folder is read in. File names here must hold no blanks or quotes, since xargs splits at
    // them.
    return tool_test::RunTool("cd '" + folder + "' && find . -printf '%p %M %s\\n' | sort && find . -type f | sort | xargs cat");
  }
  // A link of the save area still names what it named.
  std::string LinkTarget(const std::string& name) const {
    char target[4096];
    // readlink writes no terminating zero, so the string is built from the count. It fails when
    // the name is gone or has become an ordinary file, and the text returned then equals no path.
    const ssize_t n = readlink(Save(name).c_str(), target, sizeof target);
    return n < 0 ? "<no link>" : std::string(target, size_t(n));
  }
  static double NewBuffer(const char* text) {
    // The buffer may grow, so text longer than 16 bytes fits too. TearDown frees it, callers need
    // not.
    const double id = Call("buffer_create", {16, BUFFER_KIND_GROW, 1}).Real();
    Call("buffer_write", {id, BUFFER_TEXT, text});
    return id;
  }

  std::string m_before;
};

TEST_F(LinksTest, NothingOutsideIsReadChangedOrRemovedThroughALink) {
  const struct {
    const char* what;
    std::function<void()> run;
  } kCases[] = {
      // Reads answer as for a missing file.
      {"file_text_open_read", [] {
         EXPECT_EQ(Call("file_text_open_read", {"linkfile"}).Real(), -1);
         EXPECT_EQ(Call("file_text_open_read", {"linkdir/secret.txt"}).Real(), -1);
       }},
      {"file_bin_open read", [] {
         EXPECT_EQ(Call("file_bin_open", {"linkfile", 0}).Real(), -1);
         EXPECT_EQ(Call("file_bin_open", {"linkdir/secret.txt", 2}).Real(), -1);
       }},
      {"ini_open", [] {
         for (const char* name : {"linkfile", "linkdir/secret.txt"}) {
           Call("ini_open", {name});
           // Collecting starts after ini_open, so the error counted is the one the read raises.
           CollectedErrors errors;
           // Only the outside value is ruled out; what a read returns with no INI open is left
           // unpinned.
           EXPECT_NE(Call("ini_read_string", {"s", "k", "none"}).Text(), std::string("outside"));
           EXPECT_TRUE(errors.Raised()) << name << ": no INI is open";
           EXPECT_EQ(Call("ini_close", {}).Text(), std::string());
         }
       }},
      {"buffer_load", [] {
         EXPECT_EQ(Call("buffer_load", {"linkfile"}).Real(), -1);
         EXPECT_EQ(Call("buffer_load", {"linkdir/secret.txt"}).Real(), -1);
       }},
      {"load_csv", [] { EXPECT_EQ(Call("load_csv", {"linkdir/secret.txt"}).Real(), -1); }},
      {"ds_map_secure_load", [] { EXPECT_EQ(Call("ds_map_secure_load", {"linkfile"}).Real(), -1); }},
      {"file_exists", [] {
         EXPECT_EQ(Call("file_exists", {"linkfile"}).Real(), 0);
         EXPECT_EQ(Call("file_exists", {"linkdir/secret.txt"}).Real(), 0);
         EXPECT_EQ(Call("directory_exists", {"linkdir"}).Real(), 0);
         EXPECT_EQ(Call("file_attributes", {"linkfile", 0}).Real(), 0);
       }},
      {"file_find_first", [] {
         EXPECT_EQ(Call("file_find_first", {"linkdir/*", 16}).Text(), std::string());
         EXPECT_EQ(Call("file_find_first", {"*", 16}).Text(), std::string("real.txt")) << "links are not listed";
         EXPECT_EQ(Call("file_find_next", {}).Text(), std::string());
         Call("file_find_close", {});
       }},
      {"file_copy from", [this] {
         EXPECT_EQ(Call("file_copy", {"linkfile", "copy.txt"}).Real(), -1);
         EXPECT_EQ(Call("file_copy", {"linkdir/secret.txt", "copy.txt"}).Real(), -1);
         // A refused copy must not leave an empty or partial destination either.
         EXPECT_FALSE(Exists(Save("copy.txt")));
       }},
      // Writes are refused where they open, or fail as a save does.
      {"file_text_open_write", [] {
         EXPECT_EQ(Call("file_text_open_write", {"linkfile"}).Real(), -1);
         EXPECT_EQ(Call("file_text_open_write", {"linkdir/new.txt"}).Real(), -1);
         EXPECT_EQ(Call("file_text_open_append", {"linkfile"}).Real(), -1);
         EXPECT_EQ(Call("file_bin_open", {"linkdir/new.bin", 1}).Real(), -1);
       }},
      {"ini_write_string", [] {
         Call("ini_open", {"linkdir/new.ini"});
         CollectedErrors errors;
         Call("ini_write_string", {"s", "k", "v"});
         EXPECT_TRUE(errors.Raised()) << "the write is reported, not lost at the close";
         EXPECT_EQ(Call("ini_close", {}).Text(), std::string());
       }},
      {"buffer_save", [] {
         // The results of the saves are not looked at; the snapshot after the case decides. The
         // last name is an existing file, so overwriting is tried as well as creating.
         const double id = NewBuffer("written");
         Call("buffer_save", {id, "linkfile"});
         Call("buffer_save", {id, "linkdir/new.bin"});
         Call("buffer_save", {id, "linkdir/inner/deep.txt"});
       }},
      {"ds_map_secure_save", [] {
         const double map = Call("ds_map_create", {}).Real();
         Call("ds_map_secure_save", {map, "linkfile"});
         Call("ds_map_secure_save", {map, "linkdir/new.dat"});
       }},
      {"surface_save", [] {
         const uint32_t pixel = 0xFF0000FF;
         EXPECT_FALSE(write_png_file("linkfile", &pixel, 1, 1));
         EXPECT_FALSE(write_png_file("linkdir/shot.png", &pixel, 1, 1));
       }},
      {"profile dump", [] {
         // The dump has no result to check here, so its failure is read from the captured output;
         // the capture has to begin before the profiler runs.
         Capture output(Capture::OUTPUT);
         Profiler::Init("linkfile", 0);
         Profiler::Dump();
         Profiler::Free();
         EXPECT_NE(output.Text().find("...FAILED to open file"), std::string::npos) << output.Text();
       }},
      {"file_copy to", [] {
         EXPECT_EQ(Call("file_copy", {"real.txt", "linkfile"}).Real(), -1);
         EXPECT_EQ(Call("file_copy", {"real.txt", "linkdir/new.txt"}).Real(), -1);
         EXPECT_EQ(Call("file_copy", {"real.txt", "linkdir/inner/deep.txt"}).Real(), -1);
       }},
      {"file_rename", [this] {
         // The answer tells the two sides apart: 0 when the new name goes through a link,
         // undefined when the old name does. In both cases the source must still be in place.
         EXPECT_EQ(Call("file_rename", {"real.txt", "linkdir/moved.txt"}).Real(), 0);
         EXPECT_EQ(Call("file_rename", {"real.txt", "linkfile"}).Real(), 0);
         EXPECT_TRUE(Call("file_rename", {"linkdir/secret.txt", "taken.txt"}).IsUndefined());
         EXPECT_TRUE(Call("file_rename", {"linkfile", "taken.txt"}).IsUndefined());
         EXPECT_EQ(Read(Save("real.txt")), "mine");
         EXPECT_FALSE(Exists(Save("taken.txt")));
       }},
      {"file_delete", [] {
         EXPECT_EQ(Call("file_delete", {"linkfile"}).Real(), 0);
         EXPECT_EQ(Call("file_delete", {"linkdir/secret.txt"}).Real(), 0);
         EXPECT_EQ(Call("file_delete", {"linkdir/inner/deep.txt"}).Real(), 0);
       }},
      {"directory_create", [] {
         EXPECT_EQ(Call("directory_create", {"linkdir/made"}).Real(), 0);
         // Here the parent is a link to a file, not to a folder.
         EXPECT_EQ(Call("directory_create", {"linkfile/made"}).Real(), 0);
       }},
      {"directory_destroy", [] {
         // Naming the link itself must not even remove the link: the loop reads its target again
         // afterwards. A link inside a destroyed folder does go, as the next test shows.
         Call("directory_destroy", {"linkdir"});
         Call("directory_destroy", {"linkdir/inner"});
       }},
  };
  for (const auto& c : kCases) {
    c.run();
    // Checked after each case rather than once at the end, so that a failure names the builtin
    // that caused it.
    EXPECT_EQ(Snapshot(Root("outside")), m_before) << c.what << " reached outside";
    EXPECT_EQ(LinkTarget("linkdir"), Root("outside")) << c.what;
    EXPECT_EQ(LinkTarget("linkfile"), Root("outside/secret.txt")) << c.what;
    // No message may give away where a link leads. The links' own names do not contain the word,
    // so a message that quotes the script's name passes.
    EXPECT_EQ(Console().Text().find("outside"), std::string::npos) << c.what << ": " << Console().Text();
  }
}

// The removal has to delete each link as an entry and not descend into it; descending would empty
// the outside folder and change the snapshot.
TEST_F(LinksTest, AFolderOfTheSaveAreaIsRemovedWithItsLinksButNotWhatTheyName) {
  Write(Save("saves/slot.sav"), "s");
  ASSERT_EQ(symlink(Root("outside").c_str(), Save("saves/away").c_str()), 0);
  ASSERT_EQ(symlink(Root("outside/secret.txt").c_str(), Save("saves/away.txt").c_str()), 0);
  Call("directory_destroy", {"saves"});
  EXPECT_FALSE(Exists(Save("saves")));
  EXPECT_EQ(Snapshot(Root("outside")), m_before);
}

// The save area and the game's folder themselves may lie behind links.
class LinkedFoldersTest : public FilesTest {};

TEST_F(LinkedFoldersTest, ASaveAreaReachedThroughALinkIsUsedAsItself) {
  ASSERT_EQ(symlink(Root("data").c_str(), Root("datalink").c_str()), 0);
  // The prefix goes through the link while Save gives the real path, so the checks below show that
  // files written by one path arrive at the other.
  SetSavePrePend((Root("datalink/brew") + "/").c_str());
  EXPECT_EQ(Call("directory_create", {"slots"}).Real(), 1);
  Call("ini_open", {"slots/a.ini"});
  Call("ini_write_string", {"s", "k", "v"});
  Call("ini_close", {});
  // The file is read only after ini_close, and the expected text has the quotes and CRLF line ends
  // of the written form.
  EXPECT_EQ(Read(Save("slots/a.ini")), "[s]\r\nk=\"v\"\r\n");
  const double handle = Call("file_text_open_read", {"slots/a.ini"}).Real();
  EXPECT_GE(handle, 1);
  Call("file_text_close", {handle});
  // Either path of the save area names its files.
  for (const std::string& name : {Save("slots/a.ini"), Root("datalink/brew/slots/a.ini")})
    EXPECT_EQ(Call("file_exists", {name.c_str()}).Real(), 1) << name;
  // An absolute source by the real path and a relative destination by the linked prefix meet in
  // one call. Success is 0 here, while file_exists and directory_create answer 1.
  EXPECT_EQ(Call("file_copy", {Save("slots/a.ini").c_str(), "slots/b.ini"}).Real(), 0);
  EXPECT_EQ(Read(Save("slots/b.ini")), Read(Save("slots/a.ini")));
  Call("directory_destroy", {"slots"});
  EXPECT_FALSE(Exists(Save("slots")));
  EXPECT_TRUE(Exists(Save())) << "the save area itself stays";
}

// The game's folder may lie behind a link, and its links may lead elsewhere
// in it; for the builtins that read, a link that leads out of it leads
// nowhere, as a name outside it does.
TEST_F(LinkedFoldersTest, TheGameFolderKeepsOnlyTheLinksThatStayInsideIt) {
  InitBufferFunctions();
  Write(Root("outside/secret.txt"), "[s]\nk=outside\n");
  Write(Game("assets/level.txt"), "level");
  // Both columns are relative to the test's root. The first two links stay inside the game's
  // folder, the next three lead out of it, one of them to a file that does not exist, and the last
  // is the link to the game's folder itself.
  const struct {
    const char* target;
    const char* link;
  } kLinks[] = {{"game/assets/level.txt", "game/level.txt"}, {"game/assets", "game/shared"},
                {"outside/secret.txt", "game/away.txt"},     {"outside", "game/awaydir"},
                {"outside/missing.txt", "game/dangling.txt"}, {"game", "gamelink"}};
  for (const auto& l : kLinks) ASSERT_EQ(symlink(Root(l.target).c_str(), Root(l.link).c_str()), 0) << l.link;
  // From here the builtins know the game's folder by its link, so whether a target lies inside
  // must be judged by where both paths really lead, not by comparing their text.
  File_SetReadFolder(Root("gamelink").c_str());
  for (const char* name : {"level.txt", "shared/level.txt"}) {
    const double handle = Call("file_text_open_read", {name}).Real();
    ASSERT_GE(handle, 1) << name;
    EXPECT_EQ(Call("file_text_read_string", {handle}).Text(), std::string("level"));
    Call("file_text_close", {handle});
  }
  const struct {
    const char* what;
    std::function<void(const char*)> read;
  } kReads[] = {
      {"file_exists", [](const char* name) { EXPECT_EQ(Call("file_exists", {name}).Real(), 0); }},
      {"file_attributes", [](const char* name) { EXPECT_EQ(Call("file_attributes", {name, 0}).Real(), 0); }},
      {"file_text_open_read", [](const char* name) { EXPECT_EQ(Call("file_text_open_read", {name}).Real(), -1); }},
      {"file_bin_open", [](const char* name) { EXPECT_EQ(Call("file_bin_open", {name, 0}).Real(), -1); }},
      {"buffer_load", [](const char* name) { EXPECT_EQ(Call("buffer_load", {name}).Real(), -1); }},
      {"load_csv", [](const char* name) { EXPECT_EQ(Call("load_csv", {name}).Real(), -1); }},
      {"ini_open", [](const char* name) {
         Call("ini_open", {name});
         // The read gives its default, as from an INI without entries. This differs from a link in
         // the save area, where LinksTest expects the same read to raise an error.
         EXPECT_EQ(Call("ini_read_string", {"s", "k", "none"}).Text(), std::string("none"));
         Call("ini_close", {});
       }},
      {"file_copy", [this](const char* name) {
         EXPECT_EQ(Call("file_copy", {name, "copied.txt"}).Real(), -1);
         EXPECT_FALSE(Exists(Save("copied.txt")));
       }},
  };
  for (const auto& r : kReads)
    for (const char* name : {"away.txt", "awaydir/secret.txt", "dangling.txt"}) {
      // The checks sit in lambdas shared by three names, so without the trace a failure would not
      // say which name it was for.
      SCOPED_TRACE(std::string(r.what) + " " + name);
      r.read(name);
    }
  EXPECT_EQ(Call("directory_exists", {"awaydir"}).Real(), 0);
  EXPECT_EQ(Call("file_find_first", {"awaydir/*", 0}).Text(), std::string());
  Call("file_find_close", {});
  // The game's folder by its real path, from outside it.
  mkdir(Root("elsewhere").c_str(), 0755);
  // With another working directory, the relative level.txt below can be found only through the
  // read folder set above.
  ChangeTo("elsewhere");
  EXPECT_EQ(Call("file_exists", {Game("level.txt").c_str()}).Real(), 1);
  EXPECT_EQ(Call("file_exists", {Game("away.txt").c_str()}).Real(), 0);
  EXPECT_EQ(Call("file_copy", {"level.txt", "copied.txt"}).Real(), 0);
  EXPECT_EQ(Read(Save("copied.txt")), "level");
  // LinkedFoldersTest has no TearDown of its own that frees buffers, unlike LinksTest.
  Buffer_FreeAll(true);
}

// A folder of the game swapped again and again with a link that leads out,
// while its file is read: a read finds the file inside or nothing, never
// the outside file, however the swap falls between the link check and the
// open.
TEST_F(LinkedFoldersTest, AFolderSwappedForALinkOutIsNeverReadThrough) {
  Write(Root("outside/a.txt"), "outside");
  Write(Game("sub/a.txt"), "inside");
  ASSERT_EQ(symlink(Root("outside").c_str(), Game("away").c_str()), 0);
  std::atomic<bool> done{false};
  // The exchange swaps both names in one step, so sub exists at every moment, either as the real
  // folder or as the link out. With a plain rename there would be gaps in which a read fails for
  // want of the name.
  std::thread swapper([&] {
    while (!done.load())
      renameat2(AT_FDCWD, Game("sub").c_str(), AT_FDCWD, Game("away").c_str(), RENAME_EXCHANGE);
  });
  int inside = 0, outside = 0;
  // Many rounds, since the interesting moment between check and open is short. Keep ASSERT checks
  // out of this loop: they return from the test, and destroying a thread not yet joined ends the
  // process.
  for (int i = 0; i < 4000; ++i) {
    const double handle = Call("file_text_open_read", {"sub/a.txt"}).Real();
    // The swap had the link in place, or fell during the open; a refusal is a correct answer and
    // counts for neither side.
    if (handle < 0) continue;
    const std::string text = Call("file_text_read_string", {handle}).Text();
    Call("file_text_close", {handle});
    (text == "outside" ? outside : inside) += 1;
  }
  // Must come before the join, as the swapper loops until it sees the flag.
  done = true;
  swapper.join();
  EXPECT_EQ(outside, 0) << "reads of the outside file, of " << inside + outside;
  // If every open were refused, the check above would hold without having shown anything.
  EXPECT_GT(inside, 0);
}

}  // namespace
}  // namespace files_test
