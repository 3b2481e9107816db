// A name that ends in a folder separator names no file: every builtin that
// writes a file refuses it as it refuses any name it cannot save, and no
// file of the name without the separator appears.
#include <functional>
#include <string>

#include "Common/RunnerState.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/FilesTestUtil.h"
#include "Files/Graphics/Graphics_PNG.h"
#include "Files/Function/Function_Buffer.h"

namespace files_test {
namespace {

class FolderNamesTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    InitBufferFunctions();
    Write(Save("real.txt"), "mine");
    Console().Clear();
  }
  void TearDown() override {
    Buffer_FreeAll(true);
    FilesTest::TearDown();
  }
  // Opens a handle (a text file with mode -1), which should fail, and
  // closes what opened so that its file is written.
  static void OpenAndClose(const char* open, const char* name, double mode) {
    const bool text = mode < 0;
    const double handle = text ? Call(open, {name}).Real() : Call(open, {name, mode}).Real();
    EXPECT_EQ(handle, -1);
    if (handle >= 1) Call(text ? "file_text_close" : "file_bin_close", {handle});
  }
};

TEST_F(FolderNamesTest, EveryWriteRefusesANameEndingInAFolderSeparator) {
  const struct {
    const char* what;
    const char* name;
    std::function<void(const char*)> write;
  } kCases[] = {
      {"file_text_open_write", "dir/", [](const char* name) { OpenAndClose("file_text_open_write", name, -1); }},
      {"file_text_open_write, a backslash", "dir\\",
       [](const char* name) { OpenAndClose("file_text_open_write", name, -1); }},
      {"file_text_open_append", "dir/", [](const char* name) { OpenAndClose("file_text_open_append", name, -1); }},
      {"file_bin_open to write", "dir/", [](const char* name) { OpenAndClose("file_bin_open", name, 1); }},
      {"file_bin_open to read and write", "dir/", [](const char* name) { OpenAndClose("file_bin_open", name, 2); }},
      {"buffer_save", "dir/",
       [](const char* name) {
         const double buffer = Call("buffer_create", {4, BUFFER_KIND_GROW, 1}).Real();
         Call("buffer_write", {buffer, BUFFER_TEXT, "data"});
         Call("buffer_save", {buffer, name});
       }},
      {"ini_open and ini_close", "dir/",
       [](const char* name) {
         Call("ini_open", {name});
         CollectedErrors errors;
         Call("ini_write_string", {"s", "k", "v"});
         EXPECT_TRUE(errors.Raised()) << "no INI is open to write to";
         EXPECT_EQ(Call("ini_close", {}).Text(), std::string());
       }},
      {"ds_map_secure_save", "dir/",
       [](const char* name) { Call("ds_map_secure_save", {Call("ds_map_create", {}).Real(), name}); }},
      {"file_copy", "dir/", [](const char* name) { EXPECT_EQ(Call("file_copy", {"real.txt", name}).Real(), -1); }},
      {"file_rename", "dir/", [](const char* name) { EXPECT_EQ(Call("file_rename", {"real.txt", name}).Real(), 0); }},
      {"surface_save", "dir/",
       [](const char* name) {
         const uint32_t pixel = 0xFF0000FF;
         EXPECT_FALSE(write_png_file(name, &pixel, 1, 1));
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Console().Clear();
    c.write(c.name);
    EXPECT_FALSE(Exists(Save("dir"))) << "a file of the name without its separator";
    EXPECT_FALSE(Exists(Game("dir")));
    EXPECT_EQ(Read(Save("real.txt")), "mine");
    EXPECT_NE(Console().Text().find("Error! no file name after the last folder separator in '" + Game("dir/") + "'.\n"),
              std::string::npos)
        << Console().Text();
  }
  // A folder of that name is still a folder to make, find and remove.
  EXPECT_EQ(Call("directory_create", {"dir/"}).Real(), 1);
  EXPECT_EQ(Call("directory_exists", {"dir/"}).Real(), 1);
  Call("directory_destroy", {"dir/"});
  EXPECT_FALSE(Exists(Save("dir")));
}

}  // namespace
}  // namespace files_test
