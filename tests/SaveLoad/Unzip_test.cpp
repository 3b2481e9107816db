// zip_unzip on archives Python's zipfile writes, read back by unzip -l:
// a folder entry, two files, and entries whose names or sizes would take
// the unpacking out of its folder or past its memory.
#include <fstream>
#include <sstream>

#include "Builtins/ToolRunner.h"
#include "Files/IO/IO_File.h"
#include "SaveLoad/SaveLoadFixture.h"

namespace {

// Writes the archive: the entries in order, then (for the last one) a
// central-directory size of 2 GiB - 1 in place of its real one.
constexpr char kMakeArchive[] = R"(
import struct, sys, zipfile
path = sys.argv[1]
with zipfile.ZipFile(path, 'w') as z:
    z.writestr('folder/', '')
    z.writestr('folder/one.txt', 'the first file')
    z.writestr('two.bin', bytes(range(256)) * 64, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr('../escape.txt', 'out')
    z.writestr('/absolute.txt', 'out')
    z.writestr('back\\slash.txt', 'out')
    z.writestr('long/' + 'n' * 1100, 'out')
    z.writestr('huge.txt', 'claims to be large')
data = bytearray(open(path, 'rb').read())
at = data.rfind(b'PK\x01\x02')
struct.pack_into('<I', data, at + 24, 0x7FFFFFFF)
open(path, 'wb').write(data)
)";

// These tests need a running game only for its builtins and folders, and compare the unpacked
// files with what the Python script put into the archive.
class UnzipTest : public SaveLoadGame {
 protected:
  void SetUp() override {
    SaveLoadGame::SetUp();
    // Both rooms stay empty, but Start is still needed: it sets the save prefix to m_folder, which
    // is where the relative names given to zip_unzip lead.
    Start("", "");
  }

  // A file that cannot be opened leaves the stream failed, which gives "<missing>"; an empty file
  // gives an empty string, so the two stay distinct.
  std::string Read(const std::string& name) {
    std::ifstream in(m_folder + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return in ? text.str() : std::string("<missing>");
  }

  // The search resumes one character after each match, so overlapping matches count too: "aa"
  // occurs twice in "aaa".
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(UnzipTest, UnpacksWhatStaysInsideAndCountsEveryEntry) {
  SKIP_WITHOUT_TOOL("python3");
  SKIP_WITHOUT_TOOL("unzip");
  const std::string archive = m_folder + "/pack.zip";
  // The size less one leaves the string's terminating zero out of the script file.
  tool_test::TempFile script(std::vector<uint8_t>(kMakeArchive, kMakeArchive + sizeof kMakeArchive - 1));
  tool_test::RunTool("python3 " + script.Path() + " " + archive);
  const std::string listing = tool_test::RunTool("unzip -l " + archive);
  // Checks the archive itself first: if Python had dropped or renamed an entry, the refusals below
  // would prove nothing.
  EXPECT_NE(listing.find("8 files"), std::string::npos) << listing;
  EXPECT_NE(listing.find("../escape.txt"), std::string::npos) << "the hostile names are in the archive";

  // The result counts refused entries as well: of the 8, only the folder and two files are
  // unpacked, and the other five each log a failure.
  EXPECT_EQ(Call("zip_unzip", {Text("pack.zip"), Text("out")}), 8);
  EXPECT_EQ(Read("out/folder/one.txt"), "the first file");
  // The expected content is the 256 byte values repeated 64 times, 16384 bytes, stored deflated in
  // the archive.
  std::string two;
  for (int k = 0; k < 64; ++k)
    for (int b = 0; b < 256; ++b) two += char(b);
  EXPECT_EQ(Read("out/two.bin"), two);
  // From inside out, "../escape.txt" would land beside that folder, so it is looked for there; the
  // other three would land within it.
  for (const char* outside : {"escape.txt", "out/absolute.txt", "out/back\\slash.txt", "out/huge.txt"})
    EXPECT_EQ(Read(outside), "<missing>") << outside;
  EXPECT_EQ(Count(debug.text, "UNZIP: Failed to write compressed file entry :o"), 5)
      << "the escapes, the long path and the huge size";
}

// The archive lies only in the read folder, so it is found by the second lookup, while the output
// still goes to the save area.
TEST_F(UnzipTest, TheArchiveComesFromTheSaveAreaElseTheReadLocation) {
  SKIP_WITHOUT_TOOL("python3");
  tool_test::TempFile script(std::vector<uint8_t>(kMakeArchive, kMakeArchive + sizeof kMakeArchive - 1));
  const std::string readFolder = m_folder + "/read";
  std::system(("mkdir -p '" + readFolder + "'").c_str());
  tool_test::RunTool("python3 " + script.Path() + " " + readFolder + "/pack.zip");
  File_SetReadFolder(readFolder.c_str());
  EXPECT_EQ(Call("zip_unzip", {Text("pack.zip"), Text("from_read")}), 8);
  // The read folder is a setting outside the fixture, so it is cleared here before other tests can
  // see it.
  File_SetReadFolder(nullptr);
  EXPECT_EQ(Read("from_read/folder/one.txt"), "the first file");
  // With no archive in either place the count is 0 and a message names the file.
  EXPECT_EQ(Call("zip_unzip", {Text("nothing.zip"), Text("x")}), 0);
  EXPECT_NE(debug.text.find("nothing.zip for decompression\n"), std::string::npos);
}

}  // namespace
