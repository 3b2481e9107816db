// The save area's folder on a user's first run: every road that writes into
// the save area finds it made, however much of the path above it is
// missing; a dump whose writing fails says so.
#include <functional>

#include "Files/Buffer/IBuffer.h"
#include "Files/Debug/Profiler/Profiler.h"
#include "Files/FilesTestUtil.h"
#include "Files/IO/IO_Recorder.h"

namespace files_test {
namespace {

class SaveAreaTest : public FilesTest {
 protected:
  void TearDown() override {
    Profiler::Free();
    FilesTest::TearDown();
  }
  // Neither the save area nor the data folder above it is there.
  void RemoveDataFolder() {
    const std::string remove = "rm -rf '" + Root("data") + "'";
    ASSERT_EQ(std::system(remove.c_str()), 0);
    ASSERT_FALSE(Exists(Root("data")));
  }
};

TEST_F(SaveAreaTest, EveryRoadMakesTheFolderBeforeItsFirstWrite) {
  const struct {
    const char* road;
    const char* file;
    std::function<void()> write;
  } kRoads[] = {
      {"text file", "t.txt",
       [] {
         const double f = Call("file_text_open_write", {"t.txt"}).Real();
         Call("file_text_write_string", {f, "x"});
         Call("file_text_close", {f});
       }},
      {"binary file", "b.bin",
       [] {
         const double f = Call("file_bin_open", {"b.bin", 1}).Real();
         Call("file_bin_write_byte", {f, 7});
         Call("file_bin_close", {f});
       }},
      {"INI file", "s.ini",
       [] {
         Call("ini_open", {"s.ini"});
         Call("ini_write_string", {"a", "b", "c"});
         Call("ini_close", {});
       }},
      {"buffer", "buffer.bin",
       [] {
         Buffer_Standard buffer(8, BUFFER_KIND_FIXED, 1);
         buffer.Save("buffer.bin", 0, 8);
       }},
      {"input recording", "rec.bin",
       [] {
         IO_StartRecording(IO_RECORD_KEYBOARD);
         IO_RecordFrame();
         IO_SaveRecording("rec.bin");
       }},
      {"profile dump", "prof.txt",
       [] {
         Profiler::Init("prof.txt", 0);
         Profiler::Dump();
         Profiler::Free();
       }},
      // Extensions and downloads write to a resolved path themselves.
      {"resolved path", "own.txt",
       [] {
         char path[FILE_PATH_CAPACITY];
         ASSERT_TRUE(File_ResolveSavePath(path, sizeof path, "own.txt"));
         std::FILE* file = std::fopen(path, "w");
         ASSERT_NE(file, nullptr) << path;
         std::fputs("own", file);
         std::fclose(file);
       }},
  };
  for (const auto& road : kRoads) {
    RemoveDataFolder();
    road.write();
    EXPECT_TRUE(Exists(Save(road.file))) << road.road << "\n" << Console().Text();
  }
}

TEST_F(SaveAreaTest, ADumpThatCannotBeWrittenSaysSo) {
  Capture output(Capture::OUTPUT);
  Profiler::Init("/dev/full", 0);
  Profiler::Dump();
  EXPECT_EQ(output.Text(), "Dumping profile data to /dev/full\n...FAILED to write file\n");
}

}  // namespace
}  // namespace files_test
