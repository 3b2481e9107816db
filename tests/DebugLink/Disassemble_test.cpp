// The disassembler's lines for a hand-made block: bytes, mnemonic, type
// suffixes, the operand column and the operand forms.
#include <cstring>
#include <string>
#include <vector>

#include "DebugLink/DebugLinkTest.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Networking/Debug_Disassemble.h"

namespace {

// The tests build small bytecode blocks word by word, pass them to the disassembler and compare
// the text, down to the spaces between columns. LineAt drops the address prefix because the block
// lies at a different address in each run. The string tables are shared state that the first test
// installs and takes out again. The last test leaves bytecode aside and checks the text buffer's
// growth and its limit per piece.
std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The line without its "[address] " prefix (the address is the block's).
std::string LineAt(const std::vector<uint8_t>& block, int32_t offset, int32_t* next) {
  std::string line = VM_DisassemblyLine("ctx", block.data(), static_cast<int32_t>(block.size()), offset, next);
  const size_t close = line.find("] ");
  // Without a bracket the whole line is returned, so a failed comparison still shows what was
  // printed.
  return close == std::string::npos ? line : line.substr(close + 2);
}

void Word(std::vector<uint8_t>* b, uint32_t w) {
  const auto* p = reinterpret_cast<const uint8_t*>(&w);
  b->insert(b->end(), p, p + 4);
}

// The bytes take 25 columns and the mnemonic 21: 8 hex digits are followed by 17 spaces, 16 by 9
// and 24 by 1, and "push.d" by 15 spaces.
TEST(Disassemble, EachInstructionShowsItsBytesMnemonicSuffixesAndOperandInColumns) {
  const char* strings[] = {"hello"};
  VM_SetStringTable(strings, 1);
  // Both tables have a string at index 0, so the .s and .ds cases show which table each type
  // reads.
  const char* temporary[] = {"temp"};
  VM_SetTemporaryStrings(temporary, 1);
  std::vector<uint8_t> block;
  Word(&block, 0x840F0005u);  // 0: push.i 5 (no operand word)
  Word(&block, 0xC0000000u);  // 4: push.d with an f64
  double d = 2.5;
  block.insert(block.end(), reinterpret_cast<uint8_t*>(&d), reinterpret_cast<uint8_t*>(&d) + 8);
  // The expected target is 0x0000000c: the field reads as -1 word, 4 bytes back from offset 16.
  Word(&block, 0xB67FFFFFu);  // 16: b, offset field all ones
  Word(&block, 0x07020000u);  // 20: conv.i.d
  Word(&block, 0xC0060000u);  // 24: push.s string 0
  Word(&block, 0);
  // The low 16 bits are 0xFFFE, which is -2 when read as signed.
  Word(&block, 0x84FFFFFEu);  // 32: push.i -2 (signed immediate)
  Word(&block, 0xFFFF0000u);  // 36: break
  // The type bits are zero, hence the two .d suffixes in the expected text.
  Word(&block, 0x01000000u);  // 40: unknown
  Word(&block, 0xC0050000u);  // 44: push.v, a reference without a name
  Word(&block, 0x00000010u);
  Word(&block, 0xC0070000u);  // 52: push of a code block's temporary string
  Word(&block, 0);
  struct Case {
    int32_t offset, next;
    std::string text;
  };
  // Each next equals the following case's offset, and the last one, 60, is the block's size.
  const Case cases[] = {
      {0, 4, "00000000 : 05000f84" + Spaces(17) + "push.i.e" + Spaces(13) + "5\n"},
      {4, 16, "00000004 : 000000c00000000000000440" + Spaces(1) + "push.d" + Spaces(15) + "2.500000\n"},
      {16, 20, "00000010 : ffff7fb6" + Spaces(17) + "b" + Spaces(20) + "0x0000000c\n"},
      {20, 24, "00000014 : 00000207" + Spaces(17) + "conv.i.d" + Spaces(13) + "\n"},
      {24, 32, "00000018 : 000006c000000000" + Spaces(9) + "push.s" + Spaces(15) + "\"hello\"\n"},
      {32, 36, "00000020 : feffff84" + Spaces(17) + "push.i.e" + Spaces(13) + "-2\n"},
      {36, 40, "00000024 : 0000ffff" + Spaces(17) + "break" + Spaces(16) + "0\n"},
      {40, 44, "00000028 : 00000001" + Spaces(17) + "unknown.d.d" + Spaces(10) + "\n"},
      {44, 52, "0000002c : 000005c010000000" + Spaces(9) + "push.v" + Spaces(15) + "$unknown$\n"},
      // Each suffix counts 2 columns, ".ds" too.
      {52, 60, "00000034 : 000007c000000000" + Spaces(9) + "push.ds" + Spaces(15) + "\"temp\"\n"},
  };
  for (const Case& c : cases) {
    // Starting from -1 makes a line that never stores the next offset fail.
    int32_t next = -1;
    EXPECT_EQ(LineAt(block, c.offset, &next), c.text) << "offset " << c.offset;
    EXPECT_EQ(next, c.next) << "offset " << c.offset;
  }
  // The tables point at arrays local to this test, so they are taken out before those go.
  VM_SetTemporaryStrings(nullptr, 0);
  VM_SetStringTable(nullptr, 0);
}

TEST(Disassemble, TheSpecialOpcodeNamesItsSubtypesAndTheSuffixTableCoversEveryType) {
  const struct {
    int16_t immediate;
    const char* name;
  } special[] = {{-1, "chkindex"}, {-5, "setowner"}, {-9, "restorearef"}, {-10, "break"}, {3, "break"}};
  // An immediate without a name of its own, such as -10 or 3 here, must show as plain break.
  for (const auto& s : special) {
    std::vector<uint8_t> block;
    Word(&block, 0xFFFF0000u | static_cast<uint16_t>(s.immediate));
    EXPECT_NE(LineAt(block, 0, nullptr).find(s.name), std::string::npos) << s.immediate;
  }
  // Types 10 to 14 have an empty suffix, not a null one, so the text can be appended without a
  // check.
  const char* suffixes[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds", ".~", ".u", "", "", "", "", "", ".e"};
  for (uint32_t t = 0; t < 16; ++t) EXPECT_STREQ(VM_TypeSuffix(t), suffixes[t]) << t;
}

TEST(Disassemble, AWholeBlockGoesToTheConsoleOneLinePerInstructionAndACutOperandEndsIt) {
  debuglink_test::CKeptConsole console;
  std::vector<uint8_t> block;
  Word(&block, 0x840F0001u);
  Word(&block, 0xC0000000u);  // an f64 operand cut after 2 bytes
  block.push_back(1);
  block.push_back(2);
  // The push.d at offset 4 needs 12 bytes and has 6. It still gets its line, which makes two, and
  // nothing follows it.
  Code_Disassemble("ctx", block.data(), static_cast<int32_t>(block.size()), &console);
  const std::string& text = console.Text();
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 2u) << text;
  EXPECT_NE(text.find("push.i.e"), std::string::npos);
}

TEST(Disassemble, TheTextBufferGrowsAndCutsOneFormattedPieceAt4095Bytes) {
  CDebugText text;
  const std::string big(5000, 'z');
  // The result is the length kept, not the 5000 characters asked for.
  EXPECT_EQ(DebugText_Printf(&text, "%s", big.c_str()), 4095);
  EXPECT_EQ(DebugText_Printf(&text, "%d", 42), 2);
  ASSERT_EQ(text.used, 4097);
  // The second piece starts right after the cut one, at 4095, with no NUL left between them; 4095
  // + 2 gives the 4097 used.
  EXPECT_EQ(std::string(text.data + 4095), "42");
}

}  // namespace
