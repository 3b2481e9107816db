// The IDE's requests over a socket pair: data-structure pages and setters,
// buffer pages, batches, truncated and unknown packets.
#include <string>
#include <vector>

#include "DataStructures/DSTestUtil.h"
#include "DebugLink/DebugLinkTest.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Function/Function_Buffer.h"
#include "Files/Networking/Debug_Link.h"
#include "Common/RunnerState.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

using debuglink_test::CKeptConsole;
using debuglink_test::CPacket;
using debuglink_test::CPairLink;
using debuglink_test::CReplyReader;
using ds_test::Call;

// Each test builds real data structures or buffers through the runner's own functions, sends a
// request packet over the socket pair and decodes the answer word by word. The fixture's List
// makes lists whose contents are known in advance, and Contents wraps the page request and checks
// the echoed part, leaving the reader at the size. The later tests turn to the transport itself:
// memory figures, several requests in one packet, counts that promise too much, and packets cut at
// each possible byte.
class RequestTest : public ds_test::DSTest {
 protected:
  void TearDown() override {
    // A test puts the ids of the buffers it creates in m_buffers, and they are freed here even
    // when the test stops early.
    for (int32_t id : m_buffers) Buffer_Free(id);
    ds_test::DSTest::TearDown();
  }
  int32_t List(int n) {
    const int32_t id = static_cast<int32_t>(Call("ds_list_create", {}).Real());
    // Element i holds the number i, so a page that starts at 100 must begin with the value 100.
    for (int i = 0; i < n; ++i) Call("ds_list_add", {id, i});
    return id;
  }
  // Request 13 for one structure; the reader after the echoed kind, id and start.
  CReplyReader Contents(int32_t kind, int32_t id, int32_t start) {
    CPacket p;
    p.U32(1).S32(kind).S32(id).S32(start);
    CReplyReader r(m_link.Answer(13, p));
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(kind));
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(id));
    // A negative start asks for the whole structure and is echoed as 0.
    EXPECT_EQ(r.S32(), start < 0 ? 0 : start);
    return r;
  }
  CKeptConsole m_console;
  CPairLink m_link;
  std::vector<int32_t> m_buffers;
};

TEST_F(RequestTest, AListIsPagedFiftyAtATimeAndAWholeSmallOneFromAStartOfMinusOne) {
  const int32_t big = List(120), small = List(30);
  // The count is what is left, at most 50: from 100 there are 120 - 100 = 20 items. From 130 the
  // subtraction gives -10, sent as 0xFFFFFFF6, and no values follow it. A start of -1 sends all 30
  // items of the small list but none of the 120.
  const struct {
    int32_t id, start;
    uint32_t size, count;
    int first;
  } cases[] = {{big, -1, 120, 0, -1}, {big, 100, 120, 20, 100}, {big, 0, 120, 50, 0},
               {big, 130, 120, 0xFFFFFFF6u, -1}, {small, -1, 30, 30, 0}};
  for (const auto& c : cases) {
    CReplyReader r = Contents(0, c.id, c.start);
    EXPECT_EQ(r.U32(), c.size) << c.start;
    EXPECT_EQ(r.U32(), c.count) << c.start;
    // A first of -1 marks a reply without values. Otherwise the first value is checked and the
    // others are read away, so that Left can prove the count.
    if (c.first >= 0) {
      EXPECT_EQ(r.Value(), "r:" + std::to_string(c.first));
      for (uint32_t i = 1; i < c.count; ++i) r.Value();
    }
    EXPECT_EQ(r.Left(), 0u) << c.start;
  }
  CReplyReader missing = Contents(0, 999, 0);
  // An id without a list still gets its echo, then all ones in place of the size.
  EXPECT_EQ(missing.U32(), 0xFFFFFFFFu);
}

TEST_F(RequestTest, AGridIsPagedByColumnsAndAColumnPastTheWidthHasNoCells) {
  const int32_t square = static_cast<int32_t>(Call("ds_grid_create", {20, 20}).Real());
  const int32_t wide = static_cast<int32_t>(Call("ds_grid_create", {21, 20}).Real());
  Call("ds_grid_set", {square, 3, 4, 7.0});
  // The start is a column number. 20 x 20 = 400 cells still go out whole, while 21 x 20 = 420 give
  // no columns. A column past the width is still announced as 1 column but brings no cells.
  // INT32_MAX covers a start to which 1 cannot be added in 32 bits.
  const struct {
    int32_t id, start;
    uint32_t columns;
    size_t cells;
  } cases[] = {{square, -1, 20, 400}, {wide, -1, 0, 0}, {square, 3, 1, 20}, {square, 25, 1, 0}, {square, INT32_MAX, 1, 0}};
  for (const auto& c : cases) {
    CReplyReader r = Contents(5, c.id, c.start);
    r.U32();
    r.U32();
    EXPECT_EQ(r.U32(), c.columns) << c.start;
    std::vector<std::string> cells;
    for (size_t i = 0; i < c.cells; ++i) cells.push_back(r.Value());
    EXPECT_EQ(r.Left(), 0u) << c.start;
    if (c.start == 3) {
      // Column 3 is sent from its top cell down, so the 7 stored in row 4 is the fifth value.
      EXPECT_EQ(cells[4], "r:7");
    }
  }
}

TEST_F(RequestTest, SettingAnElementStoresTextsAndRealsAndRefusesPlacesOutsideTheStructure) {
  const int32_t list = List(3);
  const int32_t queue = static_cast<int32_t>(Call("ds_queue_create", {}).Real());
  Call("ds_queue_enqueue", {queue, 1});
  Call("ds_queue_enqueue", {queue, 2});
  const int32_t stack = static_cast<int32_t>(Call("ds_stack_create", {}).Real());
  Call("ds_stack_push", {stack, 1});
  Call("ds_stack_push", {stack, 2});
  const int32_t grid = static_cast<int32_t>(Call("ds_grid_create", {2, 3}).Real());
  // Builds request 17: kind, id, two indices, a text flag and then either a text or a 64-bit real.
  // The reply word is 1 when the value was stored and 0 when it was refused.
  auto set = [&](int32_t kind, int32_t id, int32_t index, int32_t index2, bool text) {
    CPacket p;
    p.S32(kind).S32(id).S32(index).S32(index2).U32(text ? 1 : 0);
    if (text)
      p.Text("changed");
    else
      p.F64(9.5);
    CReplyReader r(m_link.Answer(17, p));
    return r.U32();
  };
  EXPECT_EQ(set(0, list, 1, 0, true), 1u);
  EXPECT_EQ(Call("ds_list_find_value", {list, 1}).Text(), "changed");
  // The valid indices of 3 elements are 0 to 2, so 3 is the first one refused.
  EXPECT_EQ(set(0, list, 3, 0, false), 0u);
  EXPECT_EQ(set(3, queue, 2, 0, false), 0u) << "an index equal to the queue's size";
  EXPECT_EQ(set(3, queue, 0, 0, false), 1u);
  EXPECT_EQ(Call("ds_queue_head", {queue}).Real(), 9.5);
  // Index 0 of a stack is its top, the value pushed last, just as index 0 of a queue is its head.
  EXPECT_EQ(set(2, stack, 0, 0, false), 1u);
  EXPECT_EQ(Call("ds_stack_top", {stack}).Real(), 9.5);
  // (1, 2) is the last cell of a 2 x 3 grid. The two refusals further down go one past it, in the
  // column and then in the row.
  EXPECT_EQ(set(5, grid, 1, 2, false), 1u);
  EXPECT_EQ(Call("ds_grid_get", {grid, 1, 2}).Real(), 9.5);
  EXPECT_EQ(set(5, grid, 2, 0, false), 0u);
  EXPECT_EQ(set(5, grid, 0, 3, false), 0u);
  // An id that names nothing and a kind that does not exist are refused with 0; both still get a
  // reply.
  EXPECT_EQ(set(0, -1, 0, 0, false), 0u);
  EXPECT_EQ(set(9, list, 0, 0, false), 0u);
  CReplyReader r = Contents(0, list, 0);
  r.U32();
  r.U32();
  r.Value();
  EXPECT_EQ(r.Value(), "s:changed");
}

TEST_F(RequestTest, ABufferPageHoldsTheBytesAndAPagePastTheEndGivesTheLastOne) {
  const int32_t id = Buffer_Create(3000, BUFFER_KIND_FIXED, 1);
  const int32_t empty = Buffer_Create(1, BUFFER_KIND_GROW, 1);
  m_buffers = {id, empty};
  IBuffer* b = Buffer_Get(id);
  for (int i = 0; i < 3000; ++i) b->Data()[i] = static_cast<uint8_t>(i * 7);
  // The buffer is created with one byte and then shrunk, which gives a live buffer of size 0. Its
  // page must be empty and start at 0.
  Buffer_Get(empty)->Resize(0);
  // A page has 1024 bytes, so 3000 bytes make two full pages and a last one from 2048 with 3000 -
  // 2048 = 952. Page 0x7FFFFFFF times 1024 would not fit in 32 bits, yet it must also end at the
  // last page.
  const struct {
    int32_t id;
    uint32_t page, start, count;
  } cases[] = {{id, 0, 0, 1024}, {id, 2, 2048, 952}, {id, 9, 2048, 952}, {id, 0x7FFFFFFF, 2048, 952},
               {empty, 0, 0, 0}, {empty, 5, 0, 0}};
  for (const auto& c : cases) {
    CPacket p;
    p.S32(1).S32(c.id).U32(c.page);
    CReplyReader r(m_link.Answer(16, p));
    EXPECT_EQ(r.U32(), 1u);
    const uint32_t size = r.U32();
    r.U32();
    r.U32();
    r.U32();
    EXPECT_EQ(r.U32(), c.start) << c.page;
    EXPECT_EQ(r.U32(), c.count) << c.page;
    const std::string bytes = r.Bytes(c.count);
    // Every 97th byte is compared with the pattern written above; for instance, byte 97 holds 679
    // modulo 256, which is 167.
    for (uint32_t i = 0; i < c.count; i += 97)
      ASSERT_EQ(static_cast<uint8_t>(bytes[i]), static_cast<uint8_t>((c.start + i) * 7)) << c.page << " " << i;
    EXPECT_EQ(size, c.id == id ? 3000u : 0u);
  }
  CPacket p;
  p.S32(1).S32(4242).U32(0);
  CReplyReader r(m_link.Answer(16, p));
  r.U32();
  EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
}

// The free pooled bytes the game status and the paused state report count
// the free variable cells with the allocator's pools.
TEST_F(RequestTest, TheFreeFigureOfTheStatusAndThePausedStateCountsFreeVariableCells) {
  // The whole link state is saved because pausedFree sets the paused flag and leaves it set.
  const ScopedSwitch<CDebuggerLink> link(g_DebuggerLink);
  const ScopedSwitch<bool> version1(g_BreakpointConditions, false);
  const auto statusFree = [this] {
    CReplyReader r(m_link.Answer(1, CPacket().U32(7).S32(0)));
    r.U32();  // paused
    EXPECT_EQ(r.U32(), 7u);
    r.S32();  // frame rate
    r.U32();  // in use
    return static_cast<int64_t>(r.U64());
  };
  const auto pausedFree = [this] {
    // The free figure is part of this reply only while the game is paused.
    g_DebuggerLink.paused = true;
    CReplyReader r(m_link.Answer(11, CPacket().S32(0)));
    EXPECT_EQ(r.U32(), 1u);
    r.U32();
    return static_cast<int64_t>(r.U64());
  };
  constexpr int kCells = 4096;
  statusFree();
  pausedFree();  // the replies' own first allocations are made
  std::vector<void*> cells;
  // The vector grows here, before the first measurement. Between the two measurements only the
  // cells change hands.
  for (int i = 0; i < kCells; ++i) cells.push_back(RValueCell_Alloc());
  const int64_t statusHeld = statusFree(), pausedHeld = pausedFree();
  for (void* cell : cells) RValueCell_Recycle(cell, nullptr);
  const int64_t statusGiven = statusFree(), pausedGiven = pausedFree();
  // Each cell returned should add 16 bytes: 4096 * 16 = 65536. The tolerance of 4 bytes per cell,
  // 16384, leaves room for what else the pools do meanwhile.
  EXPECT_NEAR(statusGiven - statusHeld, kCells * 16, kCells * 4);
  EXPECT_NEAR(pausedGiven - pausedHeld, kCells * 16, kCells * 4);
}

TEST_F(RequestTest, ABatchAnswersEachItemAfterItsKindAndAnEmptyBatchIsItsHeaderAndZero) {
  CReplyReader none(m_link.Answer(19, CPacket().S32(0)));
  EXPECT_EQ(none.U32(), 0u);
  EXPECT_EQ(none.Left(), 0u);
  const int32_t list = List(2);
  CPacket p;
  // Two items: request 15, which has no data of its own, and request 13 with the same fields it
  // has when sent alone.
  p.S32(2).S32(15).S32(13).U32(1).S32(0).S32(list).S32(0);
  CReplyReader r(m_link.Answer(19, p));
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.U32(), 15u);
  EXPECT_EQ(r.U32(), 0xFFFFFFFFu) << "nothing under the cursor";
  EXPECT_EQ(r.U32(), 13u);
  EXPECT_EQ(r.U32(), 1u);
  // These 12 bytes are the echoed kind, id and start of the list; its size and count follow, both
  // 2.
  r.Bytes(12);
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.Value(), "r:0");
  EXPECT_EQ(r.Value(), "r:1");
  EXPECT_EQ(r.Left(), 0u);
}

TEST_F(RequestTest, CountsLargerThanThePacketAreCutAndShortOrUnknownPacketsGetNoReply) {
  CPacket p;
  // The count promises a million entries but the bytes hold one, and the reply's count is the
  // number answered.
  p.U32(1000000).S32(0).S32(List(1)).S32(0);  // one item present
  CReplyReader r(m_link.Answer(13, p));
  EXPECT_EQ(r.U32(), 1u);
  const std::vector<uint8_t> full = CPacket().Command(1);
  // A command without data needs 16 bytes, so each shorter piece, down to none, must stay
  // unanswered.
  for (size_t cut = 0; cut < 16; ++cut) {
    m_link.Send(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(cut)));
    EXPECT_TRUE(m_link.Silent()) << cut;
  }
  for (uint32_t command : {0u, 5u, 22u, 0xFFFFFFFFu}) {
    m_link.Send(CPacket().Command(command));
    EXPECT_TRUE(m_link.Silent()) << command;
  }
  EXPECT_NE(m_console.Text().find("ProcessDebugPacket called with unknown command 5\n"), std::string::npos);
  // Every cut of a request answers from the bytes present, never past them.
  CPacket batch;
  batch.S32(3).S32(13).U32(2).S32(0).S32(0).S32(0).S32(16).S32(1).S32(0).U32(0).S32(99);
  const std::vector<uint8_t> whole = batch.Command(19);
  // Cuts begin at 16 bytes, where the packet's command is complete. From there on some reply must
  // come, even when the cut falls inside a word.
  for (size_t cut = 16; cut < whole.size(); ++cut) {
    m_link.Send(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    EXPECT_FALSE(m_link.Reply().empty()) << cut;
  }
}

}  // namespace
