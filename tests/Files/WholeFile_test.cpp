// Whole files: what counts as a file, loads with their size limit, saves
// that replace a file only once written whole, deletion.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/RunnerState.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/FilesTestUtil.h"
#include "Files/Function/Function_Buffer.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace files_test {
namespace {

class WholeFileTest : public FilesTest {};

TEST_F(WholeFileTest, OnlyRegularFilesExistAndLoad) {
  Write(Game("empty.txt"), "");
  mkdir(Game("folder").c_str(), 0755);
  ASSERT_EQ(mkfifo(Game("pipe").c_str(), 0644), 0);
  EXPECT_TRUE(File_ExistsAtReadPath("empty.txt"));
  EXPECT_FALSE(File_ExistsAtReadPath("folder"));
  EXPECT_FALSE(File_ExistsAtReadPath("pipe")) << "a FIFO would block whoever opens it";
  // No real size is -1, so a load that touched it on failure would show, and the 0 of the empty
  // file is seen to be written.
  int64_t size = -1;
  EXPECT_EQ(File_LoadFromReadPath("pipe", &size), nullptr);
  EXPECT_EQ(File_LoadFromReadPath("folder", &size), nullptr);
  EXPECT_EQ(size, -1) << "a failed load leaves the size";
  uint8_t* empty = File_LoadFromReadPath("empty.txt", &size);
  // An empty file still gives a buffer, which leaves null to mean failure alone. The caller owns
  // the buffer and hands it back to MemoryManager_Free.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(empty[0], 0) << "one NUL byte beyond the end";
  MemoryManager_Free(empty);
}

TEST_F(WholeFileTest, AFileAboveTheLoadLimitFailsWithAConsoleLine) {
  const int fd = open(Game("huge.bin").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // One byte past the limit: the console line below names 2147483648 bytes, so the limit is
  // 2147483647.
  ASSERT_EQ(ftruncate(fd, FILE_LOAD_MAX + 1), 0) << "a sparse file: no disk space is used";
  close(fd);
  EXPECT_TRUE(File_ExistsAtReadPath("huge.bin"));
  int64_t size = -1;
  EXPECT_EQ(File_LoadFromReadPath("huge.bin", &size), nullptr);
  EXPECT_EQ(size, -1);
  EXPECT_NE(Console().Text().find("huge.bin is too large to load (2147483648 bytes)"), std::string::npos)
      << Console().Text();
}

TEST_F(WholeFileTest, SavesCreateTheirFoldersInTheSaveArea) {
  EXPECT_TRUE(File_SaveToSaveArea("data\\a.txt", "abc", 3));
  EXPECT_EQ(Read(Save("data/a.txt")), "abc");
  EXPECT_FALSE(Exists(Game("data"))) << "nothing lands in the game's folder";
  // Saving no bytes replaces the old text with an empty file. Read gives "<missing>" for a file
  // that is not there, so "" also proves that it exists.
  EXPECT_TRUE(File_SaveToSaveArea("data/a.txt", "", 0));
  EXPECT_EQ(Read(Save("data/a.txt")), "");
  EXPECT_FALSE(File_SaveToSaveArea("../outside.txt", "x", 1));
  EXPECT_FALSE(Exists(Root("outside.txt")));
}

TEST_F(WholeFileTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
  ASSERT_TRUE(File_SaveToSaveArea("keep.txt", "old", 3));
  // Writes past the size limit fail (EFBIG) once the signal is ignored.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // The default action of SIGXFSZ ends the process, which would take the whole test run with it.
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit drops. The hard one stays, so the old value can be set again without
  // privileges.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string big(1000, 'n');
  // The result is kept and checked later, so that the limit and the signal handler are back in
  // place before anything else writes.
  const bool saved1 = File_SaveToSaveArea("keep.txt", big.data(), int64_t(big.size()));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_FALSE(saved1);
  EXPECT_EQ(Read(Save("keep.txt")), "old");
  EXPECT_EQ(EntriesIn(Save()), 1) << "no temporary file is left";
  EXPECT_NE(Console().Text().find("Failed to save file " + Save("keep.txt")), std::string::npos) << Console().Text();
}

TEST_F(WholeFileTest, EveryNameTheSystemTakesIsSavedAndALongerOneIsRefusedAtTheOpen) {
  InitBufferFunctions();
  // Only 256 is past the limit of 255 bytes, so three of the four lengths must work.
  for (const size_t length : {243u, 244u, 255u, 256u}) {
    const bool fits = length <= FILE_NAME_MAX;
    // The first letter keeps the three files of one length apart and counts towards the length: 1
    // + (length - 1).
    const std::string ini = "i" + std::string(length - 1, 'n'), text = "t" + std::string(length - 1, 'n'),
                      bytes = "b" + std::string(length - 1, 'n');
    // The console checks at the end of the round must see this length's lines only.
    Console().Clear();
    {
      Call("ini_open", {ini.c_str()});
      // Made after ini_open, so it sees the errors of the write and the close but none from
      // opening.
      CollectedErrors errors;
      Call("ini_write_string", {"s", "k", "v"});
      // Closing returns the INI's text, which is then compared with the file on disk. With no INI
      // open it returns "".
      const std::string closed = Call("ini_close", {}).Text();
      EXPECT_EQ(errors.Raised(), !fits) << length << ": a write to no INI is reported";
      EXPECT_EQ(closed, fits ? "[s]\r\nk=\"v\"\r\n" : "") << length;
      EXPECT_EQ(Read(Save(ini)), fits ? closed : "<missing>") << length;
    }
    const double handle = Call("file_text_open_write", {text.c_str()}).Real();
    // A refused open gives a handle below 1, and the write and close are then skipped.
    EXPECT_EQ(handle >= 1, fits) << length;
    if (handle >= 1) {
      Call("file_text_write_string", {handle, "line"});
      Call("file_text_close", {handle});
    }
    EXPECT_EQ(Read(Save(text)), fits ? "line" : "<missing>") << length;
    const double buffer = Call("buffer_create", {4, BUFFER_KIND_GROW, 1}).Real();
    Call("buffer_write", {buffer, BUFFER_TEXT, "data"});
    // The answer is 0 whether or not the file was written, so the disk and the console have to
    // tell the two apart.
    EXPECT_EQ(Call("buffer_save", {buffer, bytes.c_str()}).Real(), 0);
    EXPECT_EQ(Read(Save(bytes)), fits ? "data" : "<missing>") << length;
    EXPECT_EQ(Console().Text().find("Failed to save file"), std::string::npos) << length << Console().Text();
    EXPECT_EQ(Console().Text().find("longer than 255 bytes") != std::string::npos, !fits) << length << Console().Text();
  }
  // Three fitting lengths times three kinds of file make 9; the refused length adds nothing.
  EXPECT_EQ(EntriesIn(Save()), 9) << "no temporary file is left";
  // The loop creates a buffer in each round and deletes none, so they are released together here.
  Buffer_FreeAll(true);
}

TEST_F(WholeFileTest, DeletesReachTheSaveAreaOnly) {
  // The same name lies in both folders, so a delete that reached the game's copy would show.
  Write(Game("both.txt"), "game");
  Write(Save("both.txt"), "save");
  EXPECT_TRUE(File_DeleteInSaveArea("both.txt"));
  EXPECT_FALSE(Exists(Save("both.txt")));
  EXPECT_TRUE(Exists(Game("both.txt")));
  // The game's copy is still there, yet the second delete fails: it does not fall back to the
  // game's folder.
  EXPECT_FALSE(File_DeleteInSaveArea("both.txt"));
}

}  // namespace
}  // namespace files_test
