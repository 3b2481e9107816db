// The records of instances, structs, arrays, globals and the paused state,
// decoded field by field; addresses that are not live objects answer absent.
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "DebugLink/DebugLinkTest.h"
#include "Files/Code/Array.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Room/Room_IdTable.h"
#include "Instance/InstanceFixture.h"

namespace {

using debuglink_test::CKeptConsole;
using debuglink_test::CPacket;
using debuglink_test::CPairLink;
using debuglink_test::CReplyReader;

// Requests go out over a linked pair and come back as records of live objects. Each test reads its
// reply strictly in order, because the fields carry no tags and one wrong width shifts everything
// after it. RecordTest supplies the link and puts the debugger globals back; FrameTest adds two
// fake code runs for the paused state and for stepping. Ids and raw addresses are repeated in the
// reply, followed by a word that is 0 when no such object is found. Address gives a pointer the
// 64-bit form used in the packets.
uint64_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

class RecordTest : public InstanceTest {
 protected:
  // The link state and the condition switch go back to plain values before the base fixture tears
  // down, so a paused flag left by a test is not in force there. The ScopedSwitch members restore
  // the earlier values later, when the fixture object is destroyed.
  void TearDown() override {
    m_debuggerLink.Set(CDebuggerLink{});
    m_breakpointConditions.Set(false);
    InstanceTest::TearDown();
  }
  CKeptConsole m_console;
  CPairLink m_link;
  ScopedSwitch<CDebuggerLink> m_debuggerLink{g_DebuggerLink};
  ScopedSwitch<bool> m_breakpointConditions{g_BreakpointConditions};
};

TEST_F(RecordTest, AnInstanceIsWrittenAsItsEightyOneItemsInTheirOrderAndWidths) {
  ScopedSwitch breakpointConditions(g_BreakpointConditions, true);  // version 2: the layer item is there
  CSprite& sprite = NewSprite(2);
  // Size and origin are chosen so that scaling shows in the derived items: with scales 2 and 0.5,
  // width 8 gives 16, height 4 gives 2, and origin 3, 1 gives 6 and 0.5.
  sprite.width = 8;
  sprite.height = 4;
  sprite.xOrigin = 3;
  sprite.yOrigin = 1;
  CInstance* in = NewInstance(12.5f, -3.0f);
  in->sprite_index = 2;
  in->image_xscale = 2;
  in->image_yscale = 0.5f;
  in->image_blend = 0x123456;
  in->hspeed = 1.5f;
  in->depth = -40;
  in->layerId = 9;
  in->SetAlarm(3, 17);
  in->flags |= INSTANCE_SOLID;
  in->AddReal("score", 5, 0);
  // Request 7 finds instances by id, so the instance has to be in the id table before the packet
  // is answered.
  Room_AddToIdTable(in);
  // A failing ASSERT leaves the test body at once. The destructor takes the instance out of the id
  // table on that path too, so no entry stays behind.
  struct CUnlisted {
    CInstance* in;
    ~CUnlisted() { Room_RemoveFromIdTable(in); }
  } unlisted{in};
  CPacket p;
  // One live id and two that name no instance: the answer must keep the order asked and go on
  // after an absent one.
  p.U32(3).S32(in->id).S32(-5).S32(424242);
  CReplyReader r(m_link.Answer(7, p));
  ASSERT_EQ(r.U32(), 3u);
  // The id appears twice: first as the echo of the request, then, after the present word 1, as
  // item 1 of the record itself.
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(in->id));
  ASSERT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(in->id));  // 1 id
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(in->object_index));
  EXPECT_EQ(r.F32(), 12.5f);  // 3 x
  EXPECT_EQ(r.F32(), -3.0f);  // 4 y
  // Items that are not checked are still read, since reading is what moves on to the next one.
  for (int item = 5; item <= 8; ++item) r.F32();
  EXPECT_EQ(r.F32(), 1.5f);  // 9 hspeed
  for (int item = 10; item <= 13; ++item) r.F32();
  EXPECT_EQ(r.U32(), 2u);  // 14 sprite_index
  r.F32();
  r.F32();
  EXPECT_EQ(r.U32(), 0x123456u);  // 17 image_blend
  for (int item = 18; item <= 20; ++item) r.U32();
  EXPECT_EQ(r.F32(), 2.0f);   // 21 image_xscale
  EXPECT_EQ(r.F32(), 0.5f);   // 22 image_yscale
  // An alarm that is not set is written as -1, so only alarm 3 differs.
  for (int alarm = 0; alarm < 12; ++alarm) EXPECT_EQ(r.S32(), alarm == 3 ? 17 : -1) << alarm;  // 23-34
  EXPECT_EQ(r.U32(), 0xFFFFFFFFu);  // 35 no path
  for (int item = 36; item <= 41; ++item) EXPECT_EQ(r.U32(), 0u) << item;
  EXPECT_EQ(r.F32(), 12.5f);  // 42 xstart
  EXPECT_EQ(r.F32(), -3.0f);  // 43 ystart
  EXPECT_EQ(r.U32(), 0u);     // 44 persistent
  EXPECT_EQ(r.F32(), -40.0f);  // 45 depth
  r.U32();                     // 46 visible
  EXPECT_EQ(r.S32(), -1);      // 47 mask_index
  EXPECT_EQ(r.U32(), 1u);      // 48 solid
  for (int item = 49; item <= 52; ++item) r.S32();
  // Items 53 to 56 are the scaled sizes, not the sprite's own: 8 * 2, 4 * 0.5, 3 * 2 and 1 * 0.5.
  EXPECT_EQ(r.F32(), 16.0f);  // 53 sprite_width
  EXPECT_EQ(r.F32(), 2.0f);   // 54 sprite_height
  EXPECT_EQ(r.F32(), 6.0f);   // 55 sprite_xoffset
  EXPECT_EQ(r.F32(), 0.5f);   // 56 sprite_yoffset
  for (int item = 57; item <= 74; ++item) EXPECT_EQ(r.U32(), 0u) << item;  // no physics body
  EXPECT_EQ(r.U32(), 0xFFFFFFFFu);  // 75 no time line
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.F32(), -1.0f);
  EXPECT_EQ(r.F32(), -1.0f);
  EXPECT_EQ(r.U32(), 0u);
  // The layer id 9 is an integer in the instance but travels as a float, like the depth above.
  EXPECT_EQ(r.F32(), 9.0f);  // 80 layer
  ASSERT_EQ(r.U32(), 1u);    // 81 own variables
  r.S32();
  EXPECT_EQ(r.Value(), "r:5");
  // An absent id is just two words, the id as asked and 0, with no record behind it. -5 comes back
  // as its unsigned 32-bit pattern.
  EXPECT_EQ(r.U32(), static_cast<uint32_t>(-5));
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 424242u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.Left(), 0u);
}

// An instance asked for as a struct lists its own variables; the prototype
// that all instances share is not walked.
TEST_F(RecordTest, AnInstanceAskedForAsAStructListsOnlyItsOwnVariables) {
  CInstance* in = NewInstance(0, 0);
  in->AddReal("hp", 3, 0);
  CPacket p;
  p.U32(1).U64(Address(in));
  CReplyReader r(m_link.Answer(8, p));
  ASSERT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U64(), Address(in));
  ASSERT_EQ(r.U32(), 1u);
  const uint32_t n = r.U32();
  std::vector<std::string> names;
  // The count comes from the reply, so the loop also stops when the bytes run out; a wrong count
  // then fails the comparison instead of looping on.
  for (uint32_t i = 0; i < n && r.Left() > 0; ++i) {
    // Here a variable is a name text and a value, unlike request 7, where a 32-bit word stands in
    // place of the name.
    names.push_back(r.Text());
    r.Value();
  }
  EXPECT_EQ(names, std::vector<std::string>{"hp"});
  EXPECT_EQ(r.Left(), 0u);
}

TEST_F(RecordTest, StructAndArrayAddressesAreLookedUpAndOthersAnswerAbsent) {
  auto* s = QZObjectBase::Alloc(0, RVK_UNSET, OBJECT_KIND_STRUCT, false);
  // Only a local pointer refers to the struct, so it is made a root to keep the collector from
  // taking it while its address is in use.
  GC_AddRoot(s);
  s->AddReal("hp", 3, 0);
  s->AddString("name", "crate", 0);
  RefDynamicArrayOfRValue* a = Array_Create();
  RValue held = RValue_MakeUnset();
  RValue_SetArray(&held, a);
  s->AddRValue("items", &held, 0);
  // The struct's variable keeps the array alive from here on, which is why a can still be resized
  // and filled after this release.
  RValue_Release(&held);
  Array_SetLength(a, 2);
  RValue_SetReal(Array_GetItem(a, 1), 4.0);
  // Null, a small number, an arbitrary one, an address 8 bytes inside a live struct and all ones.
  // The inner address matters most: it points at real memory but is not the start of an object.
  const uint64_t bogus[] = {0, 8, 0xDEADBEEF, Address(s) + 8, ~uint64_t(0)};
  CPacket structs;
  structs.U32(1 + 5).U64(Address(s));
  for (uint64_t b : bogus) structs.U64(b);
  CReplyReader r(m_link.Answer(8, structs));
  ASSERT_EQ(r.U32(), 6u);
  EXPECT_EQ(r.U64(), Address(s));
  ASSERT_EQ(r.U32(), 1u);
  ASSERT_EQ(r.U32(), 3u);
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    names.push_back(r.Text());
    r.Value();
  }
  // The names are counted rather than compared in sequence, so the test does not depend on the
  // order in which a struct lists its variables.
  EXPECT_EQ(std::count(names.begin(), names.end(), "hp"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "name"), 1);
  for (uint64_t b : bogus) {
    EXPECT_EQ(r.U64(), b);
    EXPECT_EQ(r.U32(), 0u) << std::hex << b;
  }
  EXPECT_EQ(r.Left(), 0u);
  CPacket arrays;
  // Each entry is an address and a start. The first start, 7, lies beyond the array's 2 items; the
  // other two addresses are a live struct and no object at all.
  arrays.U32(3).U64(Address(a)).S32(7).U64(Address(s)).S32(0).U64(0xDEADBEEF).S32(0);
  CReplyReader ar(m_link.Answer(12, arrays));
  ASSERT_EQ(ar.U32(), 3u);
  EXPECT_EQ(ar.U64(), Address(a));
  EXPECT_EQ(ar.U32(), 2u);
  EXPECT_EQ(ar.U32(), 0u);
  EXPECT_EQ(ar.U32(), 2u);
  // Item 0 was never assigned. It reads as the real 0 that Array_SetLength left there.
  EXPECT_EQ(ar.Value(), "r:0");
  EXPECT_EQ(ar.Value(), "r:4") << "the start asked is ignored";
  for (int i = 0; i < 2; ++i) {
    // An entry that is not an array keeps its full width: the address and three words, the first
    // of them 0.
    ar.U64();
    EXPECT_EQ(ar.U32(), 0u) << "a struct is not an array";
    ar.U32();
    ar.U32();
  }
  EXPECT_EQ(ar.Left(), 0u);
}

TEST_F(RecordTest, WithoutAFrameThePausedStateStartsWithAllOnesAndThenTheGlobals) {
  ScopedSwitch hasPendingErrorSwitch(g_DebuggerLink.hasPendingError);
  ScopedSwitch pendingErrorSwitch(g_DebuggerLink.pendingError);
  ScopedSwitch pausedSwitch(g_DebuggerLink.paused, true);
  // The flag and the text go together: a pending error is reported at the end of the paused state
  // and the flag is cleared by that reply.
  hasPendingErrorSwitch.Set(true);
  pendingErrorSwitch.Set("ERROR in action");
  CPacket p;
  p.S32(0);  // no part asked for
  CReplyReader r(m_link.Answer(11, p));
  EXPECT_EQ(r.U32(), 1u);
  r.U32();
  r.U64();
  // This place holds the code address of the current run. All ones says there is none, and the
  // fields of a frame are then left out, so the globals follow directly.
  EXPECT_EQ(r.U64(), ~uint64_t(0));
  EXPECT_EQ(r.U32(), 0u);   // globals not asked
  EXPECT_EQ(r.Text(), "");  // capture
  for (int i = 0; i < 6; ++i) r.U32();
  EXPECT_EQ(r.U32(), 0u);  // room instances
  EXPECT_EQ(r.U32(), 0u);  // render state
  EXPECT_EQ(r.U32(), 0u);  // surfaces
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.Text(), "ERROR in action");
  EXPECT_EQ(r.Left(), 0u);
  EXPECT_FALSE(g_DebuggerLink.hasPendingError) << "the error is sent once";
  pausedSwitch.Set(false);
  // The same request to a running game gets a shorter reply: it starts with 0 and has no frame
  // part and no error text, nine 32-bit words in all.
  CReplyReader running(m_link.Answer(11, p));
  EXPECT_EQ(running.U32(), 0u);
  EXPECT_EQ(running.U32(), 0u);
  for (int i = 0; i < 6; ++i) running.U32();
  EXPECT_EQ(running.U32(), 0u);
  EXPECT_EQ(running.Left(), 0u);
}

TEST_F(RecordTest, AValueIsItsKindWordAndThePayloadItsKindCarries) {
  auto* s = QZObjectBase::Alloc(0, RVK_UNSET, OBJECT_KIND_STRUCT, false);
  GC_AddRoot(s);
  // The setters release what a value held: each starts as a value that
  // holds nothing, never as the stack's leftovers.
  RValue values[6];
  for (RValue& v : values) v = RValue_MakeUnset();
  RValue_SetReal(&values[0], 2.5);
  RValue_SetString(&values[1], "hi");
  values[2] = RValue_MakeInt32(-7);
  RValue_SetObject(&values[3], s);
  RValue_SetObject(&values[4], nullptr);
  values[5] = RValue_MakeUnset();
  Buffer_Standard b(16, BUFFER_KIND_GROW, 1);
  for (const RValue& v : values) Debug_WriteRValue(&v, &b);
  RValue str = RValue_MakeUnset();
  RValue_SetString(&str, "x");
  RefCountedString* record = str.str;
  char* kept = record->text;
  // The pointer is only borrowed away: it has to be back in the record before RValue_Release,
  // which must find the string as it was made.
  record->text = nullptr;  // a record without a text
  Debug_WriteRValue(&str, &b);
  record->text = kept;
  RValue_Release(&str);
  // The string can go before the reply is decoded, because the buffer already holds the bytes of
  // its text.
  RValue_Release(&values[1]);
  CReplyReader r(debuglink_test::Written(&b));
  // The null entry stands for the unset value, which is its kind word alone with no payload. Value
  // is not used on it.
  const char* expected[] = {"r:2.5", "s:hi", "i:-7", "o:1:", "o:0:0", nullptr, "s:<null>"};
  for (const char* e : expected) {
    if (!e) {
      EXPECT_EQ(r.U32(), static_cast<uint32_t>(RVK_UNSET));
      continue;
    }
    const std::string v = r.Value();
    // Only the expected beginning is compared, so "o:1:" matches a live object whatever the rest
    // of its text is.
    EXPECT_EQ(v.substr(0, std::strlen(e)), e);
  }
  EXPECT_EQ(r.Left(), 0u);
}

}  // namespace

namespace {

// Two hand-made runs: the current one two calls deep inside its parent.
class FrameTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    m_scriptObjectMode.Set(false);  // self and other as instance ids (the fixture's own setting is put back by it)
    // With this switch off, self and other are written as instance ids, which is the form the
    // frame tests read.
    m_parent.bytecode = m_parentCode;
    m_parent.currentOffset = 8;
    m_current.parent = &m_parent;
    m_current.bytecode = m_code;
    m_current.currentOffset = 12;
    m_current.callDepth = 2;
    m_current.source = "a\nb\nc\n";
    const int32_t lines[] = {0, 1, 8, 2, 12, 3};  // {code offset, line}
    std::memcpy(m_lineWords, lines, sizeof lines);
    m_lines = new VMBuffer(reinterpret_cast<const uint8_t*>(m_lineWords), sizeof m_lineWords, 0, 0, false);
    m_current.lineBuffer = m_lines;
    // The real frame is read before the fake one replaces it, so TearDown can put it back.
    m_saved = g_VMFrame;
    m_vmFrame.Set(&m_current);
  }
  void TearDown() override {
    // The order matters: the global must stop pointing at m_current before the line buffer that
    // frame uses is deleted, and before the base fixture tears down.
    m_vmFrame.Set(m_saved);
    delete m_lines;
    RecordTest::TearDown();
  }
  uint8_t m_code[16] = {};
  uint8_t m_parentCode[16] = {};
  int32_t m_lineWords[6] = {};
  VMBuffer* m_lines = nullptr;
  VMFrame m_parent{};
  VMFrame m_current{};
  VMFrame* m_saved = nullptr;
  ScopedSwitch<bool> m_scriptObjectMode{g_ScriptObjectMode};
  ScopedSwitch<VMFrame*> m_vmFrame{g_VMFrame};
};

TEST_F(FrameTest, ThePausedStateWalksTheFramesFromTheCurrentOneOutwards) {
  ScopedSwitch pausedSwitch(g_DebuggerLink.paused, true);
  CReplyReader r(m_link.Answer(11, CPacket().S32(64 | 16)));
  EXPECT_EQ(r.U32(), 1u);
  r.U32();
  r.U64();
  EXPECT_EQ(r.U64(), Address(m_code));
  EXPECT_EQ(r.U32(), 12u);
  // Both are -1 as an id, followed by the kind word of an unset value.
  for (int i = 0; i < 2; ++i) {  // self and other: no instance
    EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
    EXPECT_EQ(r.U32(), static_cast<uint32_t>(RVK_UNSET));
  }
  EXPECT_EQ(r.U32(), 0u);  // locals: none
  EXPECT_EQ(r.U32(), 0u);  // no self instance
  EXPECT_EQ(r.U32(), 0u);  // the call's arguments
  // The current run was written in full above, so the list holds just the runs outside it; here
  // that is m_parent at offset 8.
  ASSERT_EQ(r.U32(), 1u);  // one entry: the parent run
  EXPECT_EQ(r.U64(), Address(m_parentCode));
  EXPECT_EQ(r.U32(), 8u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
    r.U32();
  }
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0u);  // globals not asked
  r.Text();
  for (int i = 0; i < 6; ++i) r.U32();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.U32(), 0u);
  // No error is pending in this test, so the closing text is empty but still present.
  EXPECT_EQ(r.Text(), "");
  EXPECT_EQ(r.Left(), 0u);
}

TEST_F(FrameTest, AStepStartsFromTheFramesLineSourceAndDepthAndResumes) {
  // This inner switch puts the fixture's frame back when the test ends, after the null set further
  // down.
  ScopedSwitch vmFrame(g_VMFrame);
  ScopedSwitch pausedSwitch(g_DebuggerLink.paused, true);
  Debug_Step(1);
  EXPECT_EQ(g_DebuggerLink.stepMode, 1);
  EXPECT_EQ(g_DebuggerLink.stepLine, 3);
  EXPECT_EQ(g_DebuggerLink.stepSource, m_current.source);
  // The current run counts 2 + 1 and its parent 0 + 1, which makes 4.
  EXPECT_EQ(g_DebuggerLink.stepDepth, 4) << "each run's nesting plus one";
  EXPECT_FALSE(g_DebuggerLink.paused);
  // Without a frame there is no line, source or depth to compare with, so the step is stored with
  // -1, null and 0.
  vmFrame.Set(nullptr);
  Debug_Step(0);
  EXPECT_EQ(g_DebuggerLink.stepLine, -1);
  EXPECT_EQ(g_DebuggerLink.stepSource, nullptr);
  EXPECT_EQ(g_DebuggerLink.stepDepth, 0);
}

}  // namespace
