// Zip archives that Python's zipfile writes, unpacked into the save area and
// counted as unzip counts them.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Files/FilesTestUtil.h"

namespace files_test {
namespace {

class ZipTest : public FilesTest {
 protected:
  // Writes an archive of (name, text) entries with Python; a name ending in
  // "/" is a folder entry.
  void MakeArchive(const std::string& path, const std::string& entries) {
    const std::string script =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for name, text in " + entries + ":\n"
        "        z.writestr(zipfile.ZipInfo(name), text)\n";
    Write(Root("zip.py"), script);
    Write(path, "");
    ASSERT_EQ(std::system(("python3 '" + Root("zip.py") + "' '" + path + "'").c_str()), 0);
  }
  // The entry count of unzip -l's last line.
  static int UnzipCount(const std::string& path) {
    return std::stoi(tool_test::RunTool("unzip -l '" + path + "' | tail -n 1 | awk '{print $2}'"));
  }
};

TEST_F(ZipTest, EntriesLandUnderTheDestinationAndAllAreCounted) {
  SKIP_WITHOUT_TOOL("python3");
  SKIP_WITHOUT_TOOL("unzip");
  MakeArchive(Game("pack.zip"), "[('docs/', ''), ('docs/a.txt', 'alpha'), ('b.txt', 'beta' * 1000)]");
  EXPECT_EQ(Call("zip_unzip", {"pack.zip", "out"}).Real(), UnzipCount(Game("pack.zip")));
  EXPECT_EQ(UnzipCount(Game("pack.zip")), 3);
  EXPECT_EQ(Read(Save("out/docs/a.txt")), "alpha");
  std::string beta;
  for (int i = 0; i < 1000; ++i) beta += "beta";
  EXPECT_EQ(Read(Save("out/b.txt")), beta);
  EXPECT_FALSE(Exists(Game("out"))) << "nothing is written to the game's folder";
}

TEST_F(ZipTest, NamesThatLeaveTheDestinationAreSkippedAndCounted) {
  SKIP_WITHOUT_TOOL("python3");
  SKIP_WITHOUT_TOOL("unzip");
  MakeArchive(Save("evil.zip"), "[('../evil.txt', 'x'), ('/abs.txt', 'x'), ('a\\\\b.txt', 'x'), ('C:/drive.txt', 'x'), "
                                "('in/../../up.txt', 'x'), ('ok/good.txt', 'fine')]");
  EXPECT_EQ(Call("zip_unzip", {"evil.zip", "out"}).Real(), 6);
  EXPECT_EQ(Read(Save("out/ok/good.txt")), "fine");
  EXPECT_FALSE(Exists(Save("evil.txt")));
  EXPECT_FALSE(Exists(Save("up.txt")));
  EXPECT_FALSE(Exists(Root("data/evil.txt")));
  EXPECT_EQ(EntriesIn(Save("out")), 1) << "only ok/ was made";
  size_t failures = 0;
  for (size_t at = 0; (at = Console().Text().find("UNZIP: Failed to write compressed file entry :o", at)) != std::string::npos; ++at)
    ++failures;
  EXPECT_EQ(failures, 5u);
}

TEST_F(ZipTest, UnpackingFromAboveTheSaveAreaKeepsItsPaths) {
  SKIP_WITHOUT_TOOL("python3");
  MakeArchive(Save("pack.zip"), "[('deep/f.txt', 'f')]");
  ChangeTo("");  // the save area lies inside the current folder
  EXPECT_EQ(Call("zip_unzip", {"pack.zip", "out"}).Real(), 1);
  EXPECT_EQ(Read(Save("out/deep/f.txt")), "f");
  EXPECT_FALSE(Exists(Save("data"))) << "the save area's paths are not re-rooted again";
}

TEST_F(ZipTest, ADamagedEntryIsNotWrittenAndTheOthersAre) {
  SKIP_WITHOUT_TOOL("python3");
  MakeArchive(Save("damaged.zip"), "[('bad.txt', 'beta' * 1000), ('good.txt', 'fine')]");
  // The first entry's deflated bytes overwritten past their first few.
  const std::string damage =
      "import struct, sys\n"
      "data = bytearray(open(sys.argv[1], 'rb').read())\n"
      "name, extra = struct.unpack_from('<HH', data, 26)\n"
      "start = 30 + name + extra\n"
      "data[start + 4:start + 24] = b'\\xff' * 20\n"
      "open(sys.argv[1], 'wb').write(data)\n";
  Write(Root("damage.py"), damage);
  ASSERT_EQ(std::system(("python3 '" + Root("damage.py") + "' '" + Save("damaged.zip") + "'").c_str()), 0);
  EXPECT_EQ(Call("zip_unzip", {"damaged.zip", "out"}).Real(), 2);
  EXPECT_FALSE(Exists(Save("out/bad.txt"))) << "a block only partly read never reaches the file";
  EXPECT_EQ(Read(Save("out/good.txt")), "fine");
  EXPECT_NE(Console().Text().find("UNZIP: Failed to write compressed file entry :o"), std::string::npos);
}

TEST_F(ZipTest, NoArchiveIsReadAndNoEntryWrittenThroughALink) {
  SKIP_WITHOUT_TOOL("python3");
  MakeArchive(Root("outside/away.zip"), "[('read.txt', 'read from outside')]");
  MakeArchive(Save("pack.zip"), "[('f.txt', 'f'), ('deep/g.txt', 'g')]");
  mkdir(Save().c_str(), 0755);
  ASSERT_EQ(symlink(Root("outside/away.zip").c_str(), Save("linked.zip").c_str()), 0);
  ASSERT_EQ(symlink(Root("outside").c_str(), Save("linkdir").c_str()), 0);
  EXPECT_EQ(Call("zip_unzip", {"linked.zip", "out"}).Real(), 0);
  EXPECT_FALSE(Exists(Save("out")));
  EXPECT_EQ(Call("zip_unzip", {"pack.zip", "linkdir"}).Real(), 2) << "entries that cannot be written still count";
  EXPECT_EQ(Call("zip_unzip", {"pack.zip", "linkdir/deeper"}).Real(), 2);
  EXPECT_EQ(EntriesIn(Root("outside")), 1) << "nothing was unpacked outside";
}

TEST_F(ZipTest, AnArchiveThatDoesNotOpenGivesZero) {
  EXPECT_EQ(Call("zip_unzip", {"none.zip", "out"}).Real(), 0);
  EXPECT_NE(Console().Text().find("Unable to open " + Save("none.zip") + " for decompression\n"), std::string::npos)
      << Console().Text();
  Write(Game("broken.zip"), "PK\x03\x04 not really");
  EXPECT_EQ(Call("zip_unzip", {"broken.zip", "out"}).Real(), 0);
}

}  // namespace
}  // namespace files_test
