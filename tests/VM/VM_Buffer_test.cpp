// Buffers: verification refuses malformed code before it runs, tables are
// shared by buffers over the same code and rebuilt once released, and the
// typed entries read as values.
#include <gmock/gmock.h>

#include <cstring>
#include <vector>

#include "VM/VMTest.h"

namespace {

// One malformed program: its label for failure messages, its code, and a part of the refusal it
// must cause.
struct CBadCode {
  const char* what;
  const char* words;  // assembler lines for main
  const char* reason;
};

// The raw .word lines put instructions into the program that the verifier has to refuse. Offsets
// count bytes from the start of the entry: push.i 1 fills a word and its operand word, so the
// instruction after it is reported at offset 8.
const CBadCode kBadCode[] = {
    {"a break opcode outside the break family", ".word 0x1F000000", "an unknown break operation at offset 0"},
    {"a branch into an operand", ".word 0xB6000002\n push.d 1\n ret.v",
     "a branch target that starts no instruction at offset 0"},
    {"a branch past the code", ".word 0xB6000040", "a branch target that starts no instruction at offset 0"},
    {"an operand past the end", "push.i 1\n .word 0xC0000000", "an operand past the end of the code at offset 8"},
    {"a call of an id naming nothing", ".word 0xD9020000\n .word 99999", "a call of an id that names no function"},
    {"a call of a script that does not exist", ".word 0xD9020000\n .word 100007",
     "a call of an id that names no function"},
    {"a string index outside the table", ".word 0xC0060000\n .word 3", "a string index outside the table at offset 0"},
    {"a local push without its reference", ".word 0x81050000", "a variable push without its reference"},
    {"a store of an unknown form", ".word 0x05030000", "a store of an unknown form"},
    {"a typed push without its value", "push.i 1\n .word 0x80000000\n push.i 2", "a push without its value at offset 8"},
    {"a store without its reference", "push.i 1\n .word 0x05550000", "a store without its reference at offset 8"},
    {"an operator type without meaning", ".word 0x0C2B0000", "an operand of an unknown type"},
    {"a negative argument count", ".word 0x9905FFFF", "a call with a negative argument count"},
};

class BadCodeTest : public VMTest, public ::testing::WithParamInterface<CBadCode> {};

// Going through Run means each program is refused in both loops and both code layouts with the
// same text. Only parts of the message are matched, the entry's name and the reason, so the
// wording around them may change.
TEST_P(BadCodeTest, IsRefusedWithTheEntryAndOffset) {
  const CBadCode& c = GetParam();
  std::string text = Run(std::string(".function main args=0 locals=0\n ") + c.words + "\n");
  EXPECT_THAT(text, ::testing::HasSubstr("bad bytecode in main")) << c.what;
  EXPECT_THAT(text, ::testing::HasSubstr(c.reason)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Refused, BadCodeTest, ::testing::ValuesIn(kBadCode));

// Lays the words out as bytes in the machine's own order, four for each word.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes(words.size() * 4);
  size_t i = 0;
  for (uint32_t w : words) std::memcpy(&bytes[4 * i++], &w, 4);
  return bytes;
}

TEST_F(VMTest, BuffersOverTheSameCodeShareTheirTablesUntilTheLastIsReleased) {
  // push.d 1.0 (its operand two words), pushi 3, ret.v
  std::vector<uint8_t> code = Words({0xC0000000u, 0, 0x3FF00000u, 0x840F0003u, 0x9C050000u});
  // Both buffers cover the same 20 bytes, five words, and neither has tables before it is
  // prepared.
  auto first = std::make_unique<VMBuffer>(code.data(), 20, 0, 0, false);
  auto second = std::make_unique<VMBuffer>(code.data(), 20, 0, 0, false);
  ASSERT_TRUE(first->Prepare());
  ASSERT_TRUE(second->Prepare());
  // The pointers are compared, not the contents: equal copies would not count as sharing.
  EXPECT_EQ(first->m_tables, second->m_tables);
  const int32_t* index = first->m_tables->instructionIndex;
  EXPECT_EQ(first->m_tables->count, 3);
  // The index has one entry for each word and one for the end, six here. Word 0 starts instruction
  // 0, words 1 and 2 are its operand and hold -1, words 3 and 4 start instructions 1 and 2, and
  // the end holds 3.
  EXPECT_EQ(std::vector<int32_t>(index, index + 6), (std::vector<int32_t>{0, -1, -1, 1, 2, 3}))
      << "words inside an operand start no instruction; the end has the count";
  first.reset();
  ASSERT_NE(second->m_tables, nullptr) << "the other buffer keeps the shared tables";
  EXPECT_EQ(second->m_tables->count, 3);
  second.reset();
  // New code at the same address: the released tables are not found again.
  code = Words({0x840F0001u, 0x840F0002u, 0x0C220000u, 0x9C020000u, 0x9D020000u});
  VMBuffer third(code.data(), 20, 0, 0, false);
  ASSERT_TRUE(third.Prepare());
  // Five one-word instructions fill the same 20 bytes that held three before, so a count of 3 here
  // would mean the old tables were used.
  EXPECT_EQ(third.m_tables->count, 5);
}

// The reader returns the address just past the bytes it took, so each check covers the value and
// how far the reader moved.
TEST_F(VMTest, TypedEntriesReadAsValuesOfTheirSize) {
  uint8_t entry[16] = {};
  float f = 1.5f;
  std::memcpy(entry, &f, 4);
  RValue v = RValue_MakeUnset();
  EXPECT_EQ(VM_ReadTypedValue(&v, VMT_FLOAT, entry), entry + 4);
  EXPECT_EQ(RValue_Kind(&v), RVK_REAL);
  EXPECT_EQ(v.real, 1.5);
  // 2^53 + 1 is the first whole number a double cannot hold. The expected value goes through the
  // same conversion, so the rounding to 9007199254740992 is accepted.
  int64_t big = (int64_t{1} << 53) + 1;
  std::memcpy(entry, &big, 8);
  EXPECT_EQ(VM_ReadTypedValue(&v, VMT_LONG, entry), entry + 8);
  EXPECT_EQ(v.real, static_cast<double>(big));
  // A bool is stored as four bytes, and a nonzero number such as 7 is read as exactly 1.
  int32_t yes = 7;
  std::memcpy(entry, &yes, 4);
  EXPECT_EQ(VM_ReadTypedValue(&v, VMT_BOOL, entry), entry + 4);
  EXPECT_EQ(RValue_Kind(&v), RVK_BOOL);
  EXPECT_EQ(v.real, 1.0);
  // Undefined has no bytes in the entry, so the address does not move.
  EXPECT_EQ(VM_ReadTypedValue(&v, VMT_UNDEFINED, entry), entry);
  EXPECT_EQ(RValue_Kind(&v), RVK_UNDEFINED);
  RValue untouched = RValue_MakeReal(4);
  // For a type it does not read, the reader leaves both the value and the address as they were;
  // the caller gets no other sign of it.
  EXPECT_EQ(VM_ReadTypedValue(&untouched, 12, entry), entry);
  EXPECT_EQ(untouched.real, 4.0);
  // The two sizes differ for this type: it has no value size, yet its operand fills four bytes of
  // code, so stepping over an instruction needs the operand size.
  EXPECT_EQ(VM_GetTypeSize(VMT_DEBUG_STRING), 0u);
  EXPECT_EQ(VM_OperandSize(VMT_DEBUG_STRING), 4u);
}

}  // namespace
