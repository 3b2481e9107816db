// The breakpoint table: addresses from the IDE looked up among loaded code,
// set, cleared, armed and disarmed; the 256-entry limit; conditions.
#include <cstring>
#include <vector>

#include "Common/RunnerState.h"
#include "DebugLink/DebugLinkTest.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Networking/Debug_Packet.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

using debuglink_test::CPacket;

// The tests run the breakpoint table against a bytecode block that the fixture owns and lists as a
// code entry, so the addresses sent are real addresses inside m_code. Breakpoints enter either as
// command 9 packets through Debug_SetBreakpoints or directly through VMDebug_SetBreakpoint.
// Results are read from the table's count and lookup, and from the words of m_code itself, because
// arming writes the break word over the instruction in place.
uint32_t WordAt(const std::vector<uint8_t>& code, size_t offset) {
  uint32_t w;
  std::memcpy(&w, code.data() + offset, 4);
  return w;
}

// A listed code entry over 300 one-word instructions, then a push.d with its
// f64 operand at offset 1200.
class BreakpointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The low bits of each word hold its index, so a restored word shows which one it is: offset
    // 12 must read 0x840F0003. 300 words leave room for the 257 breakpoints of the limit test.
    for (uint32_t i = 0; i < 300; ++i) Put(0x840F0000u | i);
    Put(0xC0000000u);
    Put(0);
    Put(0);
    m_entry = new CCode(7, 1);
    delete m_entry->m_bytecode;
    // The buffer is made only after the last Put, since a growing vector may move its bytes and
    // change every address the tests use.
    m_entry->m_bytecode = new VMBuffer(m_code.data(), static_cast<int32_t>(m_code.size()), 0, 0, false);
    VMDebug_ResetBreakpoints();
  }
  void TearDown() override {
    // Clearing writes saved instructions back into m_code, so it comes first, while the block and
    // its entry still exist.
    VMDebug_ClearBreakpoints();
    m_debuggerLink.Set(CDebuggerLink{});
    m_breakpointConditions.Set(false);
    delete m_entry;
  }
  void Put(uint32_t w) {
    const auto* p = reinterpret_cast<const uint8_t*>(&w);
    m_code.insert(m_code.end(), p, p + 4);
  }
  uint64_t At(size_t offset) const { return reinterpret_cast<uintptr_t>(m_code.data()) + offset; }
  // Command 9 with {address, set} items (and an empty condition for version 2).
  void Send(const std::vector<std::pair<uint64_t, uint32_t>>& items) {
    CPacket p;
    p.U32(static_cast<uint32_t>(items.size()));
    for (const auto& item : items) {
      p.U64(item.first).U32(item.second);
      // The extra length word makes an item 16 bytes instead of 12; without it the next address
      // would be read from the wrong place.
      if (g_BreakpointConditions) p.U32(0);
    }
    const std::vector<uint8_t> bytes = p.Command(9);
    Debug_SetBreakpoints(bytes.data(), static_cast<int64_t>(bytes.size()));
  }

  std::vector<uint8_t> m_code;
  CCode* m_entry = nullptr;
  ScopedSwitch<CDebuggerLink> m_debuggerLink{g_DebuggerLink};
  ScopedSwitch<bool> m_breakpointConditions{g_BreakpointConditions};
};

// The block is 303 words long. Offset 2 is inside a word, 1204 and 1208 are the two halves of the
// f64 operand, and 1212 is one past the end.
TEST_F(BreakpointTest, AnAddressMustBeAnInstructionStartInsideLoadedCode) {
  const struct {
    uint64_t address;
    bool found;
  } cases[] = {
      {At(0), true},        {At(4), true},     {At(1200), true},  {At(2), false},  {At(1204), false},
      {At(1208), false},    {At(1212), false}, {0, false},        {1, false},      {~uint64_t(0), false},
      {At(0) - 4, false},
  };
  for (const auto& c : cases) {
    uint8_t* found = Debug_FindInstructionStart(c.address);
    EXPECT_EQ(found != nullptr, c.found) << std::hex << c.address - At(0);
    if (found) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(found), c.address);
    }
  }
}

TEST_F(BreakpointTest, SettingArmsAndDisarmsTheWordAndClearingPutsTheInstructionBack) {
  ScopedSwitch breakpointsSuspendedSwitch(g_DebuggerLink.breakpointsSuspended);
  const uint32_t original = WordAt(m_code, 8);
  // Only the first item can count: At(2) is no instruction start and 12345 lies outside the block.
  Send({{At(8), 1}, {At(2), 1}, {12345, 1}});
  EXPECT_TRUE(g_DebuggerLink.breakpointsReceived);
  EXPECT_EQ(VMDebug_BreakpointCount(), 1);
  VMDebug_ArmBreakpoints();
  EXPECT_EQ(WordAt(m_code, 8), DEBUG_BREAKPOINT_WORD);
  VMDebug_DisarmBreakpoints();
  EXPECT_EQ(WordAt(m_code, 8), original);
  // Armed again so that the removal below meets a break word in memory, not the original
  // instruction.
  VMDebug_ArmBreakpoints();
  Send({{At(8), 0}});  // removed while armed: no break word is left behind
  EXPECT_EQ(VMDebug_BreakpointCount(), 0);
  EXPECT_EQ(WordAt(m_code, 8), original);
  breakpointsSuspendedSwitch.Set(true);
  Send({{At(12), 1}});
  VMDebug_ArmBreakpoints();
  EXPECT_EQ(WordAt(m_code, 12), 0x840F0003u) << "suspended breakpoints are not written";
}

TEST_F(BreakpointTest, The256thBreakpointIsStoredAndThe257thIsNot) {
  std::vector<std::pair<uint64_t, uint32_t>> items;
  // The last two items are offsets 1020 and 1024, both valid instruction starts, so only the limit
  // can refuse the second.
  for (size_t i = 0; i < 257; ++i) items.push_back({At(4 * i), 1});
  Send(items);
  EXPECT_EQ(VMDebug_BreakpointCount(), 256);
  EXPECT_NE(VMDebug_FindBreakpoint(m_code.data() + 4 * 255), nullptr);
  EXPECT_EQ(VMDebug_FindBreakpoint(m_code.data() + 4 * 256), nullptr);
  VMDebug_ArmBreakpoints();
  VMDebug_ClearBreakpoints();  // the disconnection: every word back
  for (size_t i = 0; i < 257; ++i) ASSERT_EQ(WordAt(m_code, 4 * i), 0x840F0000u | i) << i;
}

TEST_F(BreakpointTest, ABreakpointSetTwiceKeepsItsFirstCondition) {
  auto condition = [](uint8_t fill) {
    auto* block = static_cast<uint8_t*>(QZ_ALLOC(8));
    std::memset(block, fill, 8);
    return block;
  };
  // The fill bytes 1 and 2 tell the two conditions apart in the check below.
  VMDebug_SetBreakpoint(m_code.data() + 16, 8, condition(1));
  VMDebug_SetBreakpoint(m_code.data() + 16, 8, condition(2));
  const CBreakpoint* b = VMDebug_FindBreakpoint(m_code.data() + 16);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->condition[0], 1);
  EXPECT_EQ(b->savedWord, 0x840F0004u);
}

TEST_F(BreakpointTest, ATruncatedBreakpointListSetsOnlyTheItemsPresent) {
  ScopedSwitch breakpointConditions(g_BreakpointConditions, true);
  CPacket p;
  // The list claims 3 items but holds one whole item and a second whose 4000-byte condition is not
  // there.
  p.U32(3).U64(At(20)).U32(1).U32(0).U64(At(24)).U32(1).U32(4000);  // a condition longer than the packet
  std::vector<uint8_t> bytes = p.Command(9);
  Debug_SetBreakpoints(bytes.data(), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(VMDebug_BreakpointCount(), 1);
  EXPECT_NE(VMDebug_FindBreakpoint(m_code.data() + 20), nullptr);
  // Each shorter prefix, from 0 bytes up to one less than the whole, only has to return; nothing
  // is checked afterwards.
  for (size_t cut = 0; cut < bytes.size(); ++cut) Debug_SetBreakpoints(bytes.data(), static_cast<int64_t>(cut));
}

}  // namespace
