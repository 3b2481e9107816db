// The code chunk of older formats has its instruction words rewritten to
// the newer opcodes; format 15 keeps its code as stored. And the
// debug-information file beside the game.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "Files/Code/Code_Entry.h"
#include "Runner/RunnerTest.h"
#include "tools/pack/Pack.h"

namespace {

// One code entry: {name offset, code length}, then the words.
std::string CodeFile(int version, const std::string& words, int length) {
  return R"({"chunks": [{"tag": "GEN8", "version": )" + std::to_string(version) +
         R"(, "name": "C"}, {"tag": "CODE", "words": [1, 0, 0, )" + std::to_string(length) + ", " + words + "]}]}";
}

class CodeFixUpTest : public LoaderTest {
 protected:
  uint32_t Instruction(int i) { return FileWord(PayloadOf("CODE") + 16 + 4 * static_cast<size_t>(i)); }
  // The entry's offset is the file offset of the payload's third word.
  bool LoadCode(int version, const std::string& words, int length) {
    m_file = PackFile(CodeFile(version, words, length));
    const size_t payload = PayloadOf("CODE");
    const uint32_t entry = static_cast<uint32_t>(payload + 8);
    for (int i = 0; i < 4; ++i) m_file[payload + 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(entry >> (8 * i));
    return LoadBytes();
  }
};

TEST_F(CodeFixUpTest, OlderOpcodesAreMappedAndOperandsSkipped) {
  // 0x01000000: opcode 1 becomes 5. 0x11000000: opcode 17, a comparison,
  // becomes 21 with kind 1 in bits 8-15. 0x45000000 | type 0: opcode 5 with
  // an 8-byte operand (two words left as they are). 0x9F0000AB: opcode 31
  // keeps 31 and its top bits and low bits.
  ASSERT_TRUE(LoadCode(14, "16777216, 285212672, 1157627904, 16777216, 16777216, 2667577515", 24));
  EXPECT_EQ(Instruction(0), 0x05000000u);
  EXPECT_EQ(Instruction(1), 0x15000100u);
  EXPECT_EQ(Instruction(2), 0x49000000u);
  EXPECT_EQ(Instruction(3), 0x01000000u) << "an operand is not an instruction";
  EXPECT_EQ(Instruction(4), 0x01000000u);
  EXPECT_EQ(Instruction(5), 0x9F0000ABu);
}

TEST_F(CodeFixUpTest, FormatFifteenKeepsItsCode) {
  ASSERT_TRUE(LoadCode(15, "16777216, 285212672", 8));
  EXPECT_EQ(Instruction(0), 0x01000000u);
  EXPECT_EQ(Instruction(1), 0x11000000u);
}

TEST_F(CodeFixUpTest, CodeThatRunsPastTheFileRefusesIt) {
  EXPECT_FALSE(LoadCode(14, "16777216", 4096));
  EXPECT_NE(debug.text.find("code entry runs past the file"), std::string::npos) << debug.text;
}

TEST(DebugInfoTest, RecordsByCodeIndex) {
  std::vector<uint8_t> file = PackFile(R"({"chunks": [{"tag": "DBGI", "words": [3, 0, 0, 0]},
      {"tag": "INST", "words": [0]}, {"tag": "SCPT", "words": [1]}]})");
  // Entry 1 points at the INST chunk's payload, entry 2 outside the file.
  const uint32_t inst = 8 + 8 + 16 + 8;
  for (int i = 0; i < 4; ++i) file[8 + 8 + 8 + static_cast<size_t>(i)] = static_cast<uint8_t>(inst >> (8 * i));
  file[8 + 8 + 12 + 3] = 0x7F;
  char name[] = "/tmp/quillory-debuginfo-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
  DummyConsole quiet;
  tagIConsole* old = Console_SetTrace(&quiet);
  ASSERT_TRUE(DebugInfo_Load(name));
  Console_SetTrace(nullptr);
  (void)old;
  EXPECT_EQ(DebugInfo_GetForCode(0), nullptr) << "offset 0: no record";
  ASSERT_NE(DebugInfo_GetForCode(1), nullptr);
  EXPECT_EQ(DebugInfo_GetForCode(2), nullptr) << "outside the file";
  EXPECT_EQ(DebugInfo_GetForCode(3), nullptr);
  EXPECT_EQ(DebugInfo_GetForCode(-1), nullptr);
  DebugInfo_Free();
  std::remove(name);
  EXPECT_FALSE(DebugInfo_Load(name));
}

// The debug-information file quillory-pack writes: a code entry's record
// gives its source text and its {bytecode offset, line} pairs, each only
// where the file holds it whole; the instance codes' names by position.
TEST(DebugInfoTest, ACodeRecordGivesItsTextAndLinesOnlyWhereTheFileHoldsThem) {
  const std::string description = R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "D"},
      {"tag": "CODE", "asm": ".function a args=0 locals=0\n.line 3\n  push.i 1\n.line 5\n  popz.i\n  exit.i\n.function b args=0 locals=0\n  exit.i\n"}],
      "debug": {"sources": {"a": "one\ntwo\n"}, "instance_code_names": ["first"]}})";
  std::vector<uint8_t> built;
  std::string error;
  ASSERT_TRUE(Pack_BuildDebugInfo(description, &built, &error)) << error;
  ASSERT_GE(built.size(), 24u);
  ASSERT_EQ(std::memcmp(built.data() + 8, "DBGI", 4), 0);
  uint32_t record;  // entry 0's record, from the chunk's table
  std::memcpy(&record, built.data() + 16 + 4, 4);
  const uint32_t size = static_cast<uint32_t>(built.size());
  const struct {
    const char* what;
    uint32_t at, value;  // a word of record 0 replaced (at 8: nothing)
    const char* source;
    int32_t lines;
  } cases[] = {{"as written", 8, 0, "one\ntwo\n", 2},
               {"a line count past the file", 4, 0x10000000u, "one\ntwo\n", 0},
               {"a text outside the file", 0, size + 4, nullptr, 2}};
  char name[] = "/tmp/quillory-debuglines-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  DummyConsole quiet;
  for (const auto& c : cases) {
    std::vector<uint8_t> file = built;
    if (c.at < 8) std::memcpy(file.data() + record + c.at, &c.value, 4);
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    tagIConsole* old = Console_SetTrace(&quiet);
    ASSERT_TRUE(DebugInfo_Load(name)) << c.what;
    Console_SetTrace(old);
    CCodeDebugInfo info{};
    ASSERT_TRUE(DebugInfo_GetCodeInfo(0, &info)) << c.what;
    EXPECT_STREQ(info.source, c.source) << c.what;
    ASSERT_EQ(info.lineCount, c.lines) << c.what;
    if (c.lines == 2) {
      uint32_t pairs[4];
      std::memcpy(pairs, info.lines, sizeof pairs);
      EXPECT_EQ(pairs[0], 0u);
      EXPECT_EQ(pairs[1], 3u);
      EXPECT_EQ(pairs[2], 8u) << "push.i carries its int32 after the word";
      EXPECT_EQ(pairs[3], 5u);
    }
    ASSERT_TRUE(DebugInfo_GetCodeInfo(1, &info)) << c.what;
    EXPECT_EQ(info.source, nullptr);
    EXPECT_EQ(info.lineCount, 0);
    EXPECT_FALSE(DebugInfo_GetCodeInfo(2, &info)) << "no third entry";
    EXPECT_STREQ(DebugInfo_GetInstanceCodeName(0), "first");
    EXPECT_EQ(DebugInfo_GetInstanceCodeName(1), nullptr);
    EXPECT_EQ(DebugInfo_GetInstanceCodeName(-1), nullptr);
    DebugInfo_Free();
  }
  std::remove(name);
  std::vector<uint8_t> none;
  ASSERT_TRUE(Pack_BuildDebugInfo(R"({"chunks": [{"tag": "CODE", "asm": ".function a args=0 locals=0\n  exit.i\n"}]})",
                                  &none, &error));
  EXPECT_TRUE(none.empty()) << "without lines or texts no file is written";
}

}  // namespace
