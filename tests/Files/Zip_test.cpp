// Zip archives that Python's zipfile writes, unpacked into the save area and
// counted as unzip counts them.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Files/FilesTestUtil.h"
#include "Files/Run/Run_Unzip.h"
#include "Linux/Linux_Files.h"
#include "Platform/MemoryManager/MemoryManager.h"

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
  EXPECT_EQ(EntriesIn(Save("out")), 1) << "no temporary file is left behind";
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

// Deflated archives whose entries may declare other sizes than they hold,
// with the unpacking limits set for the length of a test.
class ZipLimitTest : public ZipTest {
 protected:
  void TearDown() override {
    Run_SetUnzipLimits(m_saved);
    ZipTest::TearDown();
  }

  // Writes the (name, bytes) entries, a Python expression, deflated; the
  // i-th of declared (when not -1) replaces the i-th entry's size in its
  // local header and in the central directory.
  void MakeDeflated(const std::string& path, const std::string& entries, const std::vector<int64_t>& declared = {}) {
    std::string sizes;
    for (int64_t d : declared) sizes += " " + std::to_string(d);
    const std::string script =
        "import struct, sys, zipfile\n"
        "path, sizes = sys.argv[1], [int(s) for s in sys.argv[2:]]\n"
        "with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for name, data in " + entries + ":\n"
        "        z.writestr(name, data)\n"
        "data = bytearray(open(path, 'rb').read())\n"
        "end = data.rfind(b'PK\\x05\\x06')\n"
        "count, at = struct.unpack_from('<H', data, end + 10)[0], struct.unpack_from('<I', data, end + 16)[0]\n"
        "for i in range(count):\n"
        "    n, m, k = struct.unpack_from('<HHH', data, at + 28)\n"
        "    local = struct.unpack_from('<I', data, at + 42)[0]\n"
        "    if i < len(sizes) and sizes[i] >= 0:\n"
        "        struct.pack_into('<I', data, at + 24, sizes[i])\n"
        "        struct.pack_into('<I', data, local + 22, sizes[i])\n"
        "    at += 46 + n + m + k\n"
        "open(path, 'wb').write(data)\n";
    Write(Root("deflate.py"), script);
    Write(path, "");
    ASSERT_EQ(std::system(("python3 '" + Root("deflate.py") + "' '" + path + "'" + sizes).c_str()), 0);
  }

  static int Lines(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  }

 private:
  UnzipLimits m_saved = Run_GetUnzipLimits();
};

// Three entries that declare 1 GiB each in an archive of a few hundred
// bytes: refused on their declared sizes before anything is read, by the
// ratio with the defaults and by the total when that is lower; within both
// limits each entry is read and found short.
TEST_F(ZipLimitTest, AnArchiveThatDeclaresTooMuchIsRefusedBeforeAnythingIsWritten) {
  SKIP_WITHOUT_TOOL("python3");
  const int64_t gib = int64_t(1) << 30;
  MakeDeflated(Save("bomb.zip"), "[(n, bytes(1000)) for n in ('a.bin', 'b.bin', 'c/d.bin')]", {gib, gib, gib});
  const int64_t size = File_RegularSize(Save("bomb.zip").c_str());
  const std::string refusing = "UNZIP: refusing " + Save("bomb.zip") + ": its entries unpack to 3221225472 bytes, ";
  const struct {
    const char* name;
    UnzipLimits limits;
    std::string line;  // "": not refused
  } cases[] = {
      {"the defaults", UnzipLimits{}, refusing + std::to_string(3 * gib / size) + " times its size, past the limit of 100 times\n"},
      {"a lower total", UnzipLimits{2 * gib, int64_t(1) << 40}, refusing + "past the limit of 2147483648\n"},
      {"within both", UnzipLimits{3 * gib, 3 * gib / size + 1}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Console().Clear();
    Run_SetUnzipLimits(c.limits);
    const double answer = Call("zip_unzip", {"bomb.zip", "out"}).Real();
    if (c.line.empty()) {
      EXPECT_EQ(EntriesIn(Save("out")), 1) << "only the folder c/";
      EXPECT_EQ(answer, 3);
      EXPECT_EQ(Lines(Console().Text(), "UNZIP: Failed to write compressed file entry :o"), 3)
          << "each holds fewer bytes than it declares";
    } else {
      EXPECT_EQ(answer, 0);
      EXPECT_EQ(Console().Text(), c.line);
      EXPECT_FALSE(Exists(Save("out")));
    }
  }
}

// An entry goes to its file in blocks: unpacking 24 MiB holds a small block,
// not the entry. A small archive may expand by any ratio.
TEST_F(ZipLimitTest, AnEntryIsStreamedToItsFileInBlocks) {
  SKIP_WITHOUT_TOOL("python3");
  const size_t size = size_t(24) << 20;
  MakeDeflated(Save("zeros.zip"), "[('zeros.bin', bytes(" + std::to_string(size) + "))]");
  ASSERT_LT(File_RegularSize(Save("zeros.zip").c_str()) * 100, int64_t(size)) << "a ratio past the default limit";
  MemoryManager_ResetPeak();
  const int64_t before = MemoryManager_HeldBytes();
  EXPECT_EQ(Call("zip_unzip", {"zeros.zip", "out"}).Real(), 1);
  EXPECT_LT(MemoryManager_PeakHeldBytes() - before, int64_t(1) << 20);
  const std::string unpacked = Read(Save("out/zeros.bin"));
  EXPECT_EQ(unpacked.size(), size);
  EXPECT_EQ(unpacked.find_first_not_of('\0'), std::string::npos);
}

// An entry that inflates past its declared size is stopped there, and an
// older file of its name stays as it was.
TEST_F(ZipLimitTest, AnEntryLongerThanItDeclaresIsStoppedAndNotWritten) {
  SKIP_WITHOUT_TOOL("python3");
  MakeDeflated(Save("long.zip"), "[('long.txt', b'x' * 100000), ('ok.txt', b'fine')]", {1000});
  Write(Save("out/long.txt"), "old");
  EXPECT_EQ(Call("zip_unzip", {"long.zip", "out"}).Real(), 2);
  EXPECT_EQ(Read(Save("out/long.txt")), "old");
  EXPECT_EQ(Read(Save("out/ok.txt")), "fine");
  EXPECT_EQ(EntriesIn(Save("out")), 2) << "no temporary file is left behind";
  EXPECT_EQ(Lines(Console().Text(), "UNZIP: Failed to write compressed file entry :o"), 1);
}

// The entry count is judged before anything is written: an archive one
// entry over the limit writes nothing, one at it writes every entry.
TEST_F(ZipLimitTest, AnArchiveOfMoreEntriesThanTheLimitIsRefusedBeforeAnythingIsWritten) {
  SKIP_WITHOUT_TOOL("python3");
  SKIP_WITHOUT_TOOL("unzip");
  EXPECT_EQ(UnzipLimits{}.entries, 10000) << "unless options.ini says otherwise";
  const struct {
    int entries;
    int64_t limit;
    double answer;
  } kCases[] = {{6, 5, 0}, {5, 5, 5}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries, limit " + std::to_string(c.limit));
    const std::string name = "n" + std::to_string(c.entries) + ".zip";
    MakeDeflated(Save(name), "[('e%d.txt' % i, b'x') for i in range(" + std::to_string(c.entries) + ")]");
    ASSERT_EQ(UnzipCount(Save(name)), c.entries);
    Console().Clear();
    UnzipLimits limits;
    limits.entries = c.limit;
    Run_SetUnzipLimits(limits);
    EXPECT_EQ(Call("zip_unzip", {name.c_str(), "out"}).Real(), c.answer);
    if (c.answer == 0) {
      EXPECT_FALSE(Exists(Save("out")));
      EXPECT_EQ(Console().Text(), "UNZIP: refusing " + Save(name) + ": it holds " + std::to_string(c.entries) +
                                      " entries, past the limit of " + std::to_string(c.limit) + "\n");
    } else {
      EXPECT_EQ(EntriesIn(Save("out")), c.entries);
      EXPECT_EQ(Console().Text(), "");
    }
    std::system(("rm -rf '" + Save("out") + "'").c_str());
  }
}

// Small entries are put in place in batches: every one of several batches
// arrives whole, an entry replaces an older file, the later of two entries
// of one name wins, and an entry below a file of the archive meets that
// file, as one entry at a time would.
TEST_F(ZipLimitTest, ManySmallEntriesArriveWholeAndInTheirOrder) {
  SKIP_WITHOUT_TOOL("python3");
  const int count = 700;
  Write(Save("out/e/7.txt"), "old");
  // (Python warns of the duplicate name unless told not to.)
  MakeDeflated(Save("many.zip"), "__import__('warnings').simplefilter('ignore') or "
                                 "[('e/%d.txt' % i, str(i).encode() * (i % 13 + 1)) for i in range(" +
                                     std::to_string(count) + ")] + [('dup.txt', b'first'), ('dup.txt', b'second'), "
                                     "('x', b'file'), ('x/y', b'below a file')]");
  EXPECT_EQ(Call("zip_unzip", {"many.zip", "out"}).Real(), count + 4);
  int whole = 0;
  for (int i = 0; i < count; ++i) {
    std::string expected;
    for (int k = 0; k < i % 13 + 1; ++k) expected += std::to_string(i);
    whole += Read(Save("out/e/" + std::to_string(i) + ".txt")) == expected;
  }
  EXPECT_EQ(whole, count);
  EXPECT_EQ(EntriesIn(Save("out/e")), count) << "no temporary file is left";
  EXPECT_EQ(Read(Save("out/dup.txt")), "second");
  EXPECT_EQ(Read(Save("out/x")), "file");
  EXPECT_EQ(EntriesIn(Save("out")), 3) << "e, dup.txt and x";
  EXPECT_EQ(Lines(Console().Text(), "UNZIP: Failed to write compressed file entry :o"), 1) << "x/y";
}

}  // namespace
}  // namespace files_test
