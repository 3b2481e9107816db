// The save record (layout, round trip, damaged records) and the copy.
#include <cstring>

#include "Files/Buffer/Buffer_Memory.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Instance/InstanceFixture.h"

namespace {
constexpr int32_t kPathFlagOffset = 172;  // the fixed fields before the path record
// After the path flag at 172 come layerId at 176 and the member count at 180, 4 bytes each, so the
// shortest record ends at 184.
constexpr int32_t kRecordWithoutPath = 184;

// The bytes are copied out instead of read through a cast pointer, so any offset works whatever
// its alignment.
int32_t S32At(const Buffer_Memory& b, int32_t at) {
  int32_t v;
  std::memcpy(&v, b.Data() + at, 4);
  return v;
}

float F32At(const Buffer_Memory& b, int32_t at) {
  float v;
  std::memcpy(&v, b.Data() + at, 4);
  return v;
}
}  // namespace

TEST_F(InstanceTest, SaveRecordLayoutWithoutPathOrMembers) {
  CInstance* inst = NewInstance(3.5f, -2);
  inst->image_alpha = 0.25f;
  inst->SetAlarm(0, 7);
  inst->flags &= ~INSTANCE_BBOX_DIRTY;
  // The buffer starts at a single byte, so writing the record also makes it grow.
  Buffer_Memory b(1, BUFFER_KIND_GROW, 1);
  inst->SaveToBuffer(&b);
  ASSERT_EQ(b.Position(), kRecordWithoutPath);
  EXPECT_EQ(S32At(b, 0), inst->id);
  EXPECT_EQ(S32At(b, 12), -1) << "sprite_index";
  // The floats start at offset 16 and this is the sixth, at 36.
  EXPECT_EQ(F32At(b, 16 + 5 * 4), 0.25f) << "image_alpha";
  EXPECT_EQ(S32At(b, 40), 0xFFFFFF) << "image_blend";
  EXPECT_EQ(F32At(b, 52), 3.5f) << "x";
  // Thirteen floats from 52 end at 104, the box takes 16 bytes and persistent 4, which puts alarm
  // 0 at 124. Twelve alarms of 4 bytes then end at 172, the path flag.
  EXPECT_EQ(S32At(b, 52 + 13 * 4 + 16 + 4), 7) << "alarm 0 after the box and persistent";
  EXPECT_EQ(S32At(b, kPathFlagOffset), 0) << "no path record: a single 0";
  EXPECT_EQ(S32At(b, kPathFlagOffset + 4), -1) << "layerId";
  EXPECT_EQ(S32At(b, kPathFlagOffset + 8), 0) << "no members";

  CInstance* loaded = NewInstance();
  // The reader gets the position as its length, which is the part really written, and not the
  // capacity of the grown buffer.
  Buffer_Memory in(b.Data(), b.Position(), 1);
  EXPECT_TRUE(loaded->LoadFromBuffer(&in, true));
  EXPECT_EQ(loaded->pathRec, nullptr);
  EXPECT_EQ(loaded->x, 3.5f);
  EXPECT_EQ(loaded->GetAlarm(0), 7);
  // The id comes from the record too, so the loaded instance gives up the one it was made with.
  EXPECT_EQ(loaded->id, inst->id);
}

TEST_F(InstanceTest, SaveRecordRoundTripsPathMembersAndFlags) {
  CObjectDef& def = NewObject(5);
  def.flags = OBJECTDEF_VISIBLE;
  CInstance* inst = NewInstance(10, 20, 5);
  inst->SetHSpeed(2);
  inst->SetPathIndex(3);
  inst->SetPathPosition(0.75f);
  inst->SetPathEndAction(2);
  inst->SetTimelineIndex(4);
  inst->AddReal("hp", 12.5, 0);
  inst->AddString("name", "ogre", 0);
  inst->flags |= INSTANCE_TIMELINE_LOOP;
  Buffer_Memory b(1, BUFFER_KIND_GROW, 1);
  inst->SaveToBuffer(&b);

  CInstance* loaded = NewInstance();
  // The record was saved without this flag, so a load that replaced all the flags would lose it.
  // The timeline flag is the opposite case: it is in the record but not in the receiver.
  loaded->flags |= INSTANCE_ON_LAYER;  // kept from the receiver, not the record
  Buffer_Memory in(b.Data(), b.Position(), 1);
  ASSERT_TRUE(loaded->LoadFromBuffer(&in, true));
  EXPECT_EQ(loaded->objectDef, &def);
  // Loading binds the receiver to object 5, whose list now holds both instances.
  EXPECT_EQ(def.ownInstances.count, 2);
  EXPECT_TRUE(loaded->flags & INSTANCE_TIMELINE_LOOP);
  EXPECT_TRUE(loaded->flags & INSTANCE_ON_LAYER);
  EXPECT_EQ(loaded->hspeed, 2);
  ASSERT_NE(loaded->pathRec, nullptr);
  EXPECT_EQ(loaded->pathRec->pathIndex, 3);
  EXPECT_EQ(loaded->pathRec->position, 0.75f);
  EXPECT_EQ(loaded->pathRec->endAction, 2);
  EXPECT_EQ(loaded->pathRec->timelineIndex, 4);
  // The timeline speed was not set above, so the record carries the default of a new path record.
  EXPECT_EQ(loaded->pathRec->timelineSpeed, 1.0f);
  RValue* hp = loaded->FindSlotByName("hp");
  ASSERT_NE(hp, nullptr);
  EXPECT_EQ(RValue_ToReal(hp), 12.5);
  RValue* name = loaded->FindSlotByName("name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(RValue_GetKind(name), uint32_t(RVK_STRING));
}

// Loading rebinds the object, which sets solid, visible and persistent from
// it: with flags that agree, a reloaded instance writes the same bytes.
TEST_F(InstanceTest, SaveLoadSaveIsByteIdentical) {
  CObjectDef& def = NewObject(6);
  // The instance has the same two flags from its own binding, so the rebinding during the load
  // changes no bit of them.
  def.flags = OBJECTDEF_SOLID | OBJECTDEF_VISIBLE;
  CInstance* inst = NewInstance(-4.25f, 9, 6);
  inst->SetSpeed(3);
  // At 30 degrees the horizontal and vertical parts of the speed are not round numbers, so a
  // rounding difference after the load would show up in the bytes.
  inst->SetDirection(30);
  inst->image_xscale = -2;
  inst->SetAlarm(11, 3);
  inst->SetPathIndex(1);
  inst->SetPathSpeed(0.5f);
  inst->AddReal("hp", 7, 0);
  inst->AddString("tag", "x", 0);
  Buffer_Memory first(1, BUFFER_KIND_GROW, 1);
  inst->SaveToBuffer(&first);

  CInstance* loaded = NewInstance();
  Buffer_Memory in(first.Data(), first.Position(), 1);
  ASSERT_TRUE(loaded->LoadFromBuffer(&in, true));
  Buffer_Memory second(1, BUFFER_KIND_GROW, 1);
  loaded->SaveToBuffer(&second);
  // The lengths must match first, as the comparison below reads the first record's length from
  // both buffers.
  ASSERT_EQ(second.Position(), first.Position());
  EXPECT_EQ(std::memcmp(first.Data(), second.Data(), size_t(first.Position())), 0);
}

TEST_F(InstanceTest, DamagedSaveRecordsAreRefused) {
  CInstance* inst = NewInstance(1, 2);
  inst->AddReal("a", 1, 0);
  Buffer_Memory b(1, BUFFER_KIND_GROW, 1);
  inst->SaveToBuffer(&b);
  const int32_t size = b.Position();
  struct Case {
    const char* name;
    int32_t length;
    int32_t countPatch;  // written over the member count, or 0
  } cases[] = {
      {"cut inside the fixed fields", 60, 0},
      {"cut inside the member id", size - 14, 0},
      {"member count beyond the bytes left", size, 0x7FFFFFFF},
      {"negative member count", size, -5},
  };
  // A record of 60 bytes ends after two of the thirteen floats that start at 52. The two patched
  // counts keep the full length, so they are refused for the count itself: one asks for more
  // members than the bytes can hold, the other is negative.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages its own copy, so the saved record stays whole for the next one.
    std::vector<uint8_t> bytes(b.Data(), b.Data() + c.length);
    // The member count is at 172 + 8 = 180, behind the path flag and layerId. This holds because
    // the instance has no path record.
    if (c.countPatch) std::memcpy(bytes.data() + kPathFlagOffset + 8, &c.countPatch, 4);
    Buffer_Memory in(bytes.data(), c.length, 1);
    EXPECT_FALSE(NewInstance()->LoadFromBuffer(&in, false));
  }
}

TEST_F(InstanceTest, CopyTakesStateMembersAndPath) {
  CObjectDef& def = NewObject(6);
  CInstance* source = NewInstance(4, 5, 6);
  source->SetSpeed(3);
  source->SetAlarm(2, 9);
  source->AddReal("score", 40, 0);
  source->SetPathPosition(0.5f);
  source->SetPathSpeed(2);
  source->flags |= INSTANCE_VISIBLE;
  CInstance* copy = NewInstance();
  copy->CopyFrom(source, true);
  // The copy takes over the id as well, so two live instances now share it.
  EXPECT_EQ(copy->id, source->id);
  EXPECT_EQ(copy->x, 4);
  // The direction is still 0, so the speed of 3 is all horizontal.
  EXPECT_EQ(copy->hspeed, 3);
  EXPECT_EQ(copy->GetAlarm(2), 9);
  EXPECT_EQ(copy->flags, source->flags);
  EXPECT_EQ(copy->objectDef, &def);
  EXPECT_EQ(def.ownInstances.count, 2);
  ASSERT_NE(copy->pathRec, nullptr);
  // The values match but the record is the copy's own. With a shared one, moving either instance
  // would move the other along its path and both would free it.
  EXPECT_NE(copy->pathRec, source->pathRec);
  EXPECT_EQ(copy->pathRec->position, 0.5f);
  EXPECT_EQ(copy->pathRec->speed, 2);
  RValue* score = copy->FindSlotByName("score");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(RValue_ToReal(score), 40);
}
