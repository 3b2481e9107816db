// Code blocks of watches and breakpoint conditions: patched as the IDE
// asks, refused when a site lies outside the code, run on the placeholder
// instance when no script is paused, "Unable to evaluate" on any failure.
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "DebugLink/DebugLinkTest.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Networking/Debug_BlockCheck.h"
#include "Files/Networking/Debug_Link.h"
#include "GC/GCTestFixture.h"

namespace {

using debuglink_test::CKeptConsole;
using debuglink_test::CPacket;
using debuglink_test::CPairLink;
using debuglink_test::CReplyReader;

// A test describes a block of bytecode as words plus the places to patch, and Encode turns it into
// the packet form in which the IDE sends it. Debug_ReadCodeBlock decodes and patches that form,
// Debug_BlockStackIsSound judges the stack use of plain words, and WatchTest sends whole blocks
// through request 10 and reads the values back. Offsets in a block are in bytes, while the jumps
// inside its code count words.
struct CBlock {
  std::vector<uint32_t> words;
  std::vector<std::pair<int32_t, uint32_t>> variableSites;  // kind, offset (name "nosuchvariable")
  std::vector<uint32_t> functionSites;                      // name "nosuchfunction"
  std::vector<std::string> strings;
  std::vector<uint32_t> stringUses;
};

// The parts follow each other without tags: name, code size in bytes, code, variables, functions,
// strings and string uses. Variables and functions are grouped by name, and since a block has one
// made-up name for each, the group count is 0 or 1.
CPacket Encode(const CBlock& b) {
  CPacket p;
  p.Text("watch name");
  p.U32(static_cast<uint32_t>(4 * b.words.size()));
  for (uint32_t w : b.words) p.U32(w);
  p.U32(b.variableSites.empty() ? 0 : 1);
  if (!b.variableSites.empty()) {
    p.Text("nosuchvariable").U32(static_cast<uint32_t>(b.variableSites.size()));
    for (const auto& s : b.variableSites) p.S32(s.first).U32(s.second);
  }
  p.U32(b.functionSites.empty() ? 0 : 1);
  if (!b.functionSites.empty()) {
    p.Text("nosuchfunction").U32(static_cast<uint32_t>(b.functionSites.size()));
    for (uint32_t o : b.functionSites) p.U32(o);
  }
  p.U32(static_cast<uint32_t>(b.strings.size()));
  for (const std::string& s : b.strings) p.Text(s);
  p.U32(static_cast<uint32_t>(b.stringUses.size()));
  for (uint32_t o : b.stringUses) p.U32(o);
  return p;
}

uint32_t Word(const std::vector<uint8_t>& code, size_t index) {
  uint32_t w;
  // The bytes are copied out because a byte vector may not be read directly as 32-bit words.
  std::memcpy(&w, code.data() + 4 * index, 4);
  return w;
}

TEST(CodeBlock, SitesArePatchedAsTheFormatSaysAndSitesOutsideTheCodeRefuseTheBlock) {
  // A variable or function site names the instruction, and the word after it is patched:
  // 0xA8000005 keeps its top 5 bits and becomes 0xAFFFFFFF. A string use names the operand, and
  // the word before it changes, so use 4 rewrites word 0. With 8 bytes of code, site 1 needs 9
  // bytes and function site 4 needs 12; a use has to lie from 4 to 8 - 4, which rules out 2 and 6.
  const struct {
    const char* what;
    CBlock block;
    bool ok;
    size_t word;
    uint32_t expected;
  } cases[] = {
      {"an unknown variable sets all 27 bits", {{0xC0050000u, 0xA8000005u, 0}, {{-1, 0}}, {}, {}, {}}, true, 1,
       0xAFFFFFFFu},
      {"an unknown function is -1", {{0xD9020000u, 0x1234u}, {}, {0}, {}, {}}, true, 1, 0xFFFFFFFFu},
      {"a string use becomes a push of a temporary string", {{0, 0}, {}, {}, {"s"}, {4}}, true, 0, 0xC0070000u},
      {"a site needs offset + 8 within the code", {{0, 0}, {{-1, 1}}, {}, {}, {}}, false, 0, 0},
      {"a function site past the end", {{0, 0}, {}, {4}, {}, {}}, false, 0, 0},
      {"a string use before offset 4", {{0, 0}, {}, {}, {}, {2}}, false, 0, 0},
      {"a string use past size - 4", {{0, 0}, {}, {}, {}, {6}}, false, 0, 0},
  };
  for (const auto& c : cases) {
    const CPacket p = Encode(c.block);
    CDebugReader r(p.Bytes().data(), static_cast<int64_t>(p.Bytes().size()));
    std::vector<uint8_t> code;
    std::vector<std::string> strings;
    EXPECT_EQ(Debug_ReadCodeBlock(&r, &code, &strings), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(Word(code, c.word), c.expected) << c.what;
    }
  }
}

TEST(CodeBlock, ATextCountPastTheBytesLeftRefusesTheBlockAndAMissingNulIsAdded) {
  CPacket p;
  // Written by hand because Encode cannot leave out the NUL: the name is 3 bytes, the code one
  // word, and the string "xy" 2 bytes without an end mark.
  p.U32(3).Put("abc", 3).U32(4).U32(0).U32(0).U32(0).U32(1).U32(2).Put("xy", 2).U32(0);
  CDebugReader r(p.Bytes().data(), static_cast<int64_t>(p.Bytes().size()));
  std::vector<uint8_t> code;
  std::vector<std::string> strings;
  ASSERT_TRUE(Debug_ReadCodeBlock(&r, &code, &strings));
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_EQ(strings[0], "xy");
  CPacket cut;
  // The name claims 400 bytes and 3 are there.
  cut.U32(400).Put("abc", 3);
  CDebugReader rc(cut.Bytes().data(), static_cast<int64_t>(cut.Bytes().size()));
  EXPECT_FALSE(Debug_ReadCodeBlock(&rc, &code, &strings));
}

// push.d with its f64, as three words.
std::vector<uint32_t> PushD(double d) {
  uint32_t halves[2];
  // The two halves keep the order they have in memory, so the block holds the same eight bytes as
  // the double.
  std::memcpy(halves, &d, 8);
  return {0xC0000000u, halves[0], halves[1]};
}

// Lets a case mix PushD's three words with single instructions in one flat list.
std::vector<uint32_t> Join(std::initializer_list<std::vector<uint32_t>> parts) {
  std::vector<uint32_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(BlockCheck, ABlockRunsOnlyWhenEveryPathReadsEachEntryAsTheTypeItWasPushedAs) {
  const uint32_t convDV = 0x07500000u, retV = 0x9C050000u, exitI = 0x9D020000u;
  // A jump counts words from its own position. In the comparison case the branch is word 9 and its
  // distance 6, so it goes to word 15, the push of 4. Distance 2 from word 0 lands in the middle
  // of a push.d. Where paths meet, the jump from word 2 reaches word 4 with nothing on the stack,
  // but falling through pushes an int first. A branch to itself passes, as it never reaches an end
  // with entries left; stopping it is left to the run.
  const struct {
    const char* what;
    std::vector<uint32_t> words;
    bool sound;
  } cases[] = {
      {"a double made a value and returned", Join({PushD(2.5), {convDV, retV}}), true},
      {"a double returned as a value", Join({PushD(2.5), {retV}}), false},
      {"a bool read as a string, then negated as a double", {0xC0040000u, 0, 0x07560000u, 0x11000000u}, false},
      {"four ints returned as one value", {0x840F0001u, 0x840F0002u, 0x840F0003u, 0x840F0004u, retV}, false},
      {"an exit with an entry left", {0x840F0001u, exitI}, false},
      {"the end reached with an entry left", Join({PushD(1), {convDV}}), false},
      {"a global read returned", {0xC005FFFBu, 0xA0000000u, retV}, true},
      {"a reference read", {0xC005FFFBu, 0xB0000000u, retV}, false},
      {"an element read with its int index", {0x840F0003u, 0xC005FFFFu, 0x20000000u, retV}, true},
      {"a call of two values", Join({PushD(1), {convDV}, PushD(2), {convDV, 0xD9020002u, 0, retV}}), true},
      {"a call short of its arguments", Join({PushD(1), {convDV, 0xD9020002u, 0, retV}}), false},
      {"a comparison and both of its branches",
       Join({PushD(1), {convDV}, PushD(2), {convDV, 0x15550100u, 0xB8000006u}, PushD(3), {convDV, retV}, PushD(4),
             {convDV, retV}}),
       true},
      {"paths that meet with different stacks", {0xC0040000u, 1, 0xB7000002u, 0x840F0005u, exitI}, false},
      {"a branch into an operand", Join({{0xB6000002u}, PushD(1), {exitI}}), false},
      {"a branch to itself", {0xB6000000u}, true},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> code(4 * c.words.size());
    std::memcpy(code.data(), c.words.data(), code.size());
    EXPECT_EQ(Debug_BlockStackIsSound(code.data(), static_cast<int32_t>(code.size())), c.sound) << c.what;
  }
}

class WatchTest : public GCTest {
 protected:
  CKeptConsole m_console;
  CPairLink m_link;
};

TEST_F(WatchTest, EachWatchAnswersItsValueOrUnableToEvaluate) {
  double d = 2.5;
  uint32_t halves[2];
  std::memcpy(halves, &d, 8);
  const CBlock value{{0xC0000000u, halves[0], halves[1], 0x07500000u, 0x9C050000u}, {}, {}, {}, {}};
  const CBlock failing{{0xD9020000u, 0}, {}, {0}, {}, {}};  // a call of no function
  // The site needs 4 + 8 = 12 bytes and the code has 8, so this block is turned down before it
  // runs.
  const CBlock refused{{0, 0}, {{-1, 4}}, {}, {}, {}};
  const CBlock endless{{0xB6000000u}, {}, {}, {}, {}};  // a branch to itself: cut, the next watch still runs
  // push.s of the block's string 0 (patched into a temporary-string push),
  // conv.s.v, ret.v; then the same with an index past the block's strings.
  const CBlock text{{0xC0060000u, 0, 0x07560000u, 0x9C050000u}, {}, {}, {"from the block"}, {4}};
  const CBlock pastStrings{{0xC0060000u, 1, 0x07560000u, 0x9C050000u}, {}, {}, {"only one"}, {4}};
  // The block string pushed and left on the stack by exit.i.
  const CBlock leftOver{{0xC0060000u, 0, 0x9D020000u}, {}, {}, {"left over"}, {4}};
  // Watch 15 repeats the block of watch 11 after three that fail in different ways, which shows
  // that a refused or interrupted block neither shifts the reading of the packet nor upsets later
  // runs.
  const struct {
    uint32_t id;
    const CBlock* block;
    const char* value;
  } watches[] = {{11, &value, "r:2.5"},
                 {12, &failing, "s:Unable to evaluate"},
                 {13, &refused, "s:Unable to evaluate"},
                 {14, &endless, "s:Unable to evaluate"},
                 {15, &value, "r:2.5"},
                 {16, &text, "s:from the block"},
                 {17, &pastStrings, "s:Unable to evaluate"}};
  // Taken before any block runs, as the level to which the handles must return at the end.
  const int handles = VM_StringHandleCount();
  CPacket p;
  p.U32(static_cast<uint32_t>(std::size(watches)));
  for (const auto& w : watches) {
    const CPacket block = Encode(*w.block);
    // The id is followed directly by the encoded block, with no length around it, so the next
    // watch is found only by reading this one to its end.
    p.U32(w.id).Put(block.Bytes().data(), block.Bytes().size());
  }
  CReplyReader r(m_link.Answer(10, p));
  ASSERT_EQ(r.U32(), std::size(watches));
  for (const auto& w : watches) {
    EXPECT_EQ(r.U32(), w.id);
    EXPECT_EQ(r.Value(), w.value) << w.id;
  }
  EXPECT_EQ(r.Left(), 0u);
  EXPECT_EQ(VM_TemporaryStringCount(), 0) << "the table lives only while a block runs";
  CPacket left;
  // Sent alone, because its value is not the point: what counts is the handle count after it.
  left.U32(1).U32(18);
  left.Put(Encode(leftOver).Bytes().data(), Encode(leftOver).Bytes().size());
  EXPECT_EQ(CReplyReader(m_link.Answer(10, left)).U32(), 1u);
  EXPECT_EQ(VM_StringHandleCount(), handles) << "a string a block leaves on its stack goes with the block";
  // Running the blocks must not leave a step request behind in the link.
  EXPECT_EQ(g_DebuggerLink.stepMode, -1);
  EXPECT_EQ(g_VMBranchPeriods, 0);  // runs outside the link stay unlimited
}

}  // namespace
