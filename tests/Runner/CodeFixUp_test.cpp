// The code chunk of older formats has its instruction words rewritten to
// the newer opcodes; format 15 keeps its code as stored. And the
// debug-information file beside the game.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Runner/RunnerTest.h"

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

}  // namespace
