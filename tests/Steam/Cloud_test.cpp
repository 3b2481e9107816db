// Cloud files through the remote-storage interface.
#include <gtest/gtest.h>

#include "Steam/SteamTest.h"

namespace steam_test {
namespace {

// Runs the cloud builtins by name against a remote storage set up from a short settings text, and
// checks their results, the calls logged and the console lines. kFiles is a run of settings
// without outer braces, so the sharing tests can append more to it after a comma. Its quota pair
// reads back as 900 in total and 300 free. Sharing finishes later than the call that starts it:
// the outcome is logged when Step runs.
constexpr const char* kFiles = "\"files\": {\"empty.txt\": \"\", \"old.txt\": \"abc\"}, \"quota\": [900, 300]";

TEST_F(SteamTest, ReadingMissingAndEmptyFilesGivesAnEmptyText) {
  StartReady(kFiles);
  // Cleared after the start, so that the exact comparison below sees only what the read prints.
  Console().Clear();
  EXPECT_EQ(Call("steam_file_read", {"missing.txt"}).Text(), "");
  EXPECT_EQ(Console().Text(), "File read failed: file does not exist\n");
  Console().Clear();
  EXPECT_EQ(Call("steam_file_read", {"empty.txt"}).Text(), "");
  // Both reads return an empty text; the silent console is what tells an empty file from a missing
  // one.
  EXPECT_EQ(Console().Text(), "");
  EXPECT_EQ(Call("steam_file_read", {"old.txt"}).Text(), "abc");
}

// One write request and its outcome; size is what the caller asks for, which may differ from the
// length of data.
struct WriteCase {
  const char* data;
  int size;
  double result;
  const char* written;  // the FileWrite line, or null for none
};

class SteamWrite : public SteamTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SteamWrite, WritesAreCutToTheTextAndSyncedEverywhere) {
  StartReady(kFiles);
  ClearLog();
  const WriteCase& c = GetParam();
  EXPECT_EQ(Call("steam_file_write", {"new.txt", c.data, c.size}).Real(), c.result);
  const std::string log = CallLog();
  // A refused write leaves no new file behind to examine, so the case ends once the log shows no
  // FileWrite.
  if (!c.written) {
    EXPECT_EQ(log.find("FileWrite"), std::string::npos) << log;
    return;
  }
  // Searching for the three lines as one text also fixes their order, with nothing logged between
  // them; other calls may come before or after.
  EXPECT_NE(log.find(std::string("FileForget(new.txt)\n") + c.written + "\nSetSyncPlatforms(new.txt, -1)\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(Call("steam_file_exists", {"new.txt"}).Real(), 1);
  EXPECT_EQ(Call("steam_file_persisted", {"new.txt"}).Real(), 1);
  // The smaller of request and text length: asking for 99 of "hello" stores 5 bytes, asking for 3
  // stores 3.
  EXPECT_EQ(Call("steam_file_size", {"new.txt"}).Real(), std::min<int>(c.size, int(std::strlen(c.data))));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SteamWrite,
                         ::testing::Values(WriteCase{"hello", 5, 1, "FileWrite(new.txt, 5)"},
                                           WriteCase{"hello", 3, 1, "FileWrite(new.txt, 3)"},
                                           WriteCase{"hello", 99, 1, "FileWrite(new.txt, 5)"},
                                           WriteCase{"hello", -1, 0, nullptr}));

TEST_F(SteamTest, AWrittenFileReadsBackAndDeletes) {
  StartReady(kFiles);
  Call("steam_file_write", {"n.txt", "hello", 5});
  EXPECT_EQ(Call("steam_file_read", {"n.txt"}).Text(), "hello");
  EXPECT_EQ(Call("steam_file_delete", {"n.txt"}).Real(), 1);
  EXPECT_EQ(Call("steam_file_exists", {"n.txt"}).Real(), 0);
  // The second delete finds nothing to remove and answers 0.
  EXPECT_EQ(Call("steam_file_delete", {"n.txt"}).Real(), 0);
  EXPECT_EQ(Call("steam_get_quota_total", {}).Real(), 900);
  EXPECT_EQ(Call("steam_get_quota_free", {}).Real(), 300);
  EXPECT_EQ(Call("steam_is_cloud_enabled_for_app", {}).Real(), 1);
  EXPECT_EQ(Call("steam_is_cloud_enabled_for_account", {}).Real(), 1);
}

TEST_F(SteamTest, WritingALocalFilePrefersTheSaveArea) {
  StartReady(kFiles);
  // The two copies of local.bin differ in content, so reading the cloud file back shows which one
  // was taken; only.bin then shows the fallback to the game's own folder.
  Write(Save("local.bin"), "saved");
  Write(Game("local.bin"), "beside the game");
  Write(Game("only.bin"), "game");
  EXPECT_EQ(Call("steam_file_write_file", {"c1", "local.bin"}).Real(), 1);
  EXPECT_EQ(Call("steam_file_read", {"c1"}).Text(), "saved");
  EXPECT_EQ(Call("steam_file_write_file", {"c2", "only.bin"}).Real(), 1);
  EXPECT_EQ(Call("steam_file_read", {"c2"}).Text(), "game");
  Console().Clear();
  EXPECT_EQ(Call("steam_file_write_file", {"c3", "none.bin"}).Real(), 0);
  EXPECT_EQ(Console().Text(), "Failed to find local file none.bin\n");
}

TEST_F(SteamTest, SharingNeedsALoggedOnUserAndAWrittenFile) {
  StartReady(std::string(kFiles) + ", \"share_result\": 1");
  Console().Clear();
  EXPECT_EQ(Call("steam_file_share", {"missing.txt"}).Real(), 0);
  EXPECT_EQ(Console().Text(), "File share failed: \"missing.txt\" does not exist, must write first\n");
  Console().Clear();
  EXPECT_EQ(Call("steam_file_share", {"old.txt"}).Real(), 1);
  // The 1 above means only that the request was accepted; the success line needs this step.
  Step();
  EXPECT_EQ(Console().Text(), "Uploading old.txt to cloud...\nFile share success\n");
  EXPECT_TRUE(Events().empty());
}

TEST_F(SteamTest, ShareResultsLogTheirFailures) {
  // The first share meets the one IO failure, and the second completes with result 9, giving the
  // two lines in call order.
  StartReady(std::string(kFiles) + ", \"share_result\": 9, \"io_failures\": {\"FileShare\": 1}");
  Call("steam_file_share", {"old.txt"});
  Call("steam_file_share", {"old.txt"});
  // Clearing between the calls and the step drops what the requests printed, leaving just the
  // results.
  Console().Clear();
  Step();
  EXPECT_EQ(Console().Text(), "File share failed : IO Failure\nFile share failed with error: 9\n");
}

TEST_F(SteamTest, SharingWhileLoggedOffSaysSo) {
  // old.txt does exist here, so the refusal can only come from the user being logged off.
  StartReady(std::string(kFiles) + ", \"logged_on\": false");
  Console().Clear();
  EXPECT_EQ(Call("steam_file_share", {"old.txt"}).Real(), 0);
  EXPECT_EQ(Console().Text(), "File share failed: must be logged on\n");
}

}  // namespace
}  // namespace steam_test
