// The byte stream's hexadecimal text and the inflation of zlib data made by
// the system's own tools.
#include <cstring>
#include <string>
#include <vector>

#include "Files/Buffer/CStream.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "ToolRunner.h"

namespace {

// ConvertToString returns a block the caller must free, or null when there is nothing to show.
// Null is turned into a marker text because a std::string can't be built from it.
std::string HexOf(const CStream& s) {
  char* text = s.ConvertToString();
  std::string out = text ? text : "(null)";
  MemoryManager_Free(text);
  return out;
}

TEST(StreamText, HexOfTheBytesBeforeThePosition) {
  CStream s(0);
  EXPECT_EQ(HexOf(s), "(null)");
  s.WriteInt32(1);
  EXPECT_EQ(HexOf(s), "01000000");
  s.WriteInt32(-2);
  // Integers are stored with the low byte first, so -2 is FE FF FF FF. Position 6 takes the four
  // bytes of the 1 and only the first two of these.
  s.Seek(6, 0);
  EXPECT_EQ(HexOf(s), "01000000FEFF") << "only the bytes before the position";
  s.Seek(100, 0);
  EXPECT_EQ(HexOf(s).size(), size_t(s.GetSize()) * 2) << "a position past the end stops at the data";
}

TEST(StreamText, ReadsTheLeadingHexPairs) {
  // Decoding stops at the first character that is no hex digit, and a digit without a partner is
  // dropped: "0aFFz1" gives two bytes, "abc" only AB.
  const struct {
    const char* text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"0aFFz1", {0x0A, 0xFF}}, {"abc", {0xAB}}, {"zz", {}}, {"00ff10", {0x00, 0xFF, 0x10}}, {"1", {}},
  };
  for (const auto& c : cases) {
    CStream s(4);
    // The stream starts with four bytes and a position other than 0, so the checks show that
    // decoding replaces the size and rewinds.
    s.Seek(2, 0);
    s.ConvertFromString(c.text);
    EXPECT_EQ(s.GetSize(), int32_t(c.bytes.size())) << c.text;
    EXPECT_EQ(s.GetPosition(), 0);
    EXPECT_EQ(std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetSize()), c.bytes) << c.text;
  }
  CStream kept(3);
  kept.ConvertFromString("");
  EXPECT_EQ(kept.GetSize(), 3) << "an empty text changes nothing";
  // Borrowed bytes are left to their owner; the decoded ones get a block.
  uint8_t owner[2] = {1, 2};
  CStream borrowed(0);
  borrowed.m_borrowed = true;
  borrowed.m_data = owner;
  borrowed.m_size = 2;
  borrowed.ConvertFromString("A0B0C0");
  EXPECT_EQ(owner[0], 1);
  EXPECT_FALSE(borrowed.m_borrowed);
  // Decoding leaves the position at 0, and the hex text covers only what lies before it. Seeking
  // to the end brings all three bytes into view.
  EXPECT_EQ(HexOf(borrowed), "(null)");
  borrowed.Seek(0, 2);
  EXPECT_EQ(HexOf(borrowed), "A0B0C0");
}

// A quiet console for the decompressor's log lines.
class QuietConsole : public tagIConsole {
 public:
  // The console installs itself on construction and puts the previous one back on destruction, so
  // these objects must be nested and go in reverse order.
  QuietConsole() : m_saved(Console_SetDebug(this)) {}
  ~QuietConsole() override { Console_SetDebug(m_saved); }
  void Write(const char* text) override { m_text += text; }
  std::string m_text;

 private:
  tagIConsole* m_saved;
};

std::vector<uint8_t> Compressed(const std::vector<uint8_t>& bytes, const std::string& tool) {
  // The tool reads this file through its standard input, so the file has to exist until RunTool
  // returns. The destructor removes it afterwards.
  tool_test::TempFile file(bytes);
  std::string out = tool_test::RunTool(tool + " < " + file.Path());
  return std::vector<uint8_t>(out.begin(), out.end());
}

// A stream holding the u32 length, then the zlib data, then a trailer.
void WriteFramed(CStream* s, const std::vector<uint8_t>& z, bool withLength) {
  if (withLength) s->WriteInt32(int32_t(z.size()));
  s->Write(z.data(), int64_t(z.size()));
  if (withLength) s->WriteInt32(0x7777);
  s->Seek(0, 0);
}

void ExpectInflates(const std::vector<uint8_t>& plain, const std::vector<uint8_t>& z, const char* tool) {
  QuietConsole console;
  CStream source(0);
  WriteFramed(&source, z, true);
  CStream* inflated = ZDecompressStream(&source);
  // ASSERT leaves only this helper when it fails; the calling test goes on with its next tool or
  // size.
  ASSERT_NE(inflated, nullptr) << tool;
  EXPECT_EQ(inflated->GetPosition(), 0);
  EXPECT_EQ(inflated->GetSize() >= int32_t(plain.size()), true);
  // The inflated stream's size may exceed the data, so just the first plain.size() bytes are
  // compared.
  EXPECT_EQ(std::vector<uint8_t>(inflated->GetData(), inflated->GetData() + plain.size()), plain) << tool;
  // Four bytes of length come before the data: 11 compressed bytes would leave the position at 15,
  // where the trailer must still be readable.
  EXPECT_EQ(source.GetPosition(), int32_t(4 + z.size())) << "the source stops after the compressed bytes";
  EXPECT_EQ(source.ReadInt32(), 0x7777);
  delete inflated;
  EXPECT_EQ(console.m_text, "ZDecompressStream " + std::to_string(z.size()) + "\nDone ZDecompressStream\n");
}

TEST(StreamInflate, DataFromTheSystemZlibTools) {
  bool ran = false;
  // The sizes cover empty input, a single byte, and 70000 bytes, which is more than deflate's 32
  // KiB window can reach back over.
  for (size_t n : {0u, 1u, 70000u}) {
    std::vector<uint8_t> plain = tool_test::Generated(n, 3);
    for (size_t i = 0; i < n; i += 3) plain[i] = 'x';  // compressible
    if (tool_test::HaveTool("pigz")) {
      ExpectInflates(plain, Compressed(plain, "pigz -z -c"), "pigz");
      ran = true;
    } else if (Test_UnderCI()) {
      ADD_FAILURE() << "pigz is missing under CI (CI=true)";
    }
    if (tool_test::HaveTool("python3")) {
      ExpectInflates(plain,
                     Compressed(plain, "python3 -c 'import sys,zlib; sys.stdout.buffer.write(zlib.compress("
                                       "sys.stdin.buffer.read(), 9))'"),
                     "python3 zlib");
      ran = true;
    } else if (Test_UnderCI()) {
      ADD_FAILURE() << "python3 is missing under CI (CI=true)";
    }
  }
  // One tool is enough for the test to count. Under CI a missing tool has already been reported as
  // a failure in the loop.
  if (!ran) GTEST_SKIP() << "neither pigz nor python3 is installed (tools/setup.sh installs them)";
}

TEST(StreamInflate, BrokenAndCutData) {
  SKIP_WITHOUT_TOOL("pigz");
  QuietConsole console;
  std::vector<uint8_t> plain = tool_test::Generated(20000, 9);
  std::vector<uint8_t> z = Compressed(plain, "pigz -z -c");
  // Cut short: the source runs out before the end of the stream.
  CStream cut(0);
  // There is no length in front here, because Stream_Inflate is called directly and takes the
  // compressed bytes from the current position.
  cut.Write(z.data(), int64_t(z.size() / 2));
  cut.Seek(0, 0);
  CStream out(0);
  EXPECT_EQ(Stream_Inflate(&cut, &out), -3);
  // Damaged header.
  std::vector<uint8_t> bad = z;
  // The low four bits of a zlib stream's first byte must be 8, for deflate. Flipping all bits
  // makes them 7, so the header is refused.
  bad[0] ^= 0xFF;
  CStream damaged(0);
  WriteFramed(&damaged, bad, true);
  EXPECT_EQ(ZDecompressStream(&damaged), nullptr);
  // A length beyond the data takes what is there, and reads nothing past it.
  CStream overlong(0);
  overlong.WriteInt32(0x7FFFFFF0);
  overlong.Write(z.data(), int64_t(z.size()));
  overlong.Seek(0, 0);
  CStream* inflated = ZDecompressStream(&overlong);
  ASSERT_NE(inflated, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(inflated->GetData(), inflated->GetData() + plain.size()), plain);
  EXPECT_EQ(overlong.GetPosition(), overlong.GetSize());
  delete inflated;
}

TEST(StreamInflate, AtTheEndTheWholeSourceIsInflated) {
  SKIP_WITHOUT_TOOL("pigz");
  QuietConsole console;
  std::vector<uint8_t> plain = tool_test::Generated(1000, 4);
  std::vector<uint8_t> z = Compressed(plain, "pigz -z -c");
  // With the position at the end no length is read: the whole source, from
  // its first byte, is the compressed data.
  CStream source(0);
  // Writing leaves the position at the end, and the missing Seek is what this test depends on.
  // Rewinding would make the first four compressed bytes count as a length.
  source.Write(z.data(), int64_t(z.size()));
  CStream* inflated = ZDecompressStream(&source);
  ASSERT_NE(inflated, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(inflated->GetData(), inflated->GetData() + plain.size()), plain);
  EXPECT_EQ(source.GetPosition(), source.GetSize());
  // rfind with position 0 tests for a prefix. The logged length is 0 since none was read.
  EXPECT_EQ(console.m_text.rfind("ZDecompressStream 0\n", 0), 0u);
  delete inflated;
}

}  // namespace
