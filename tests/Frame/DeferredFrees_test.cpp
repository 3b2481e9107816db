// The frame's idle time deletes the collector's recycled objects, within
// the wait: the clock is read after every eighth deletion only.
#include "FrameTest.h"
#include "Files/GC/GC.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Run/Run_Pacing.h"

namespace {

// A recycled object whose deletion takes a millisecond of the fake clock.
class CSlowObject : public QZObjectBase {
 public:
  static inline int deleted = 0;
  CSlowObject() : QZObjectBase(0, RVK_UNSET) { GCObjectTable_Add(this); }
  ~CSlowObject() override {
    FakeTime::now += 1000;
    ++deleted;
  }
};

// count objects of the kind put on its recycle list.
void Recycle(int count, uint32_t kind) {
  for (int i = 0; i < count; ++i) {
    auto* object = new CSlowObject;
    object->m_objectKind = kind;
    ASSERT_TRUE(GC_FreeObjectNow(object, false));
  }
}

int DeleteAllRecycled() {
  int left = 0;
  for (uint32_t kind = 0; kind < OBJECT_KIND_COUNT; ++kind)
    while (QZObjectBase* object = GC_TakeRecycled(kind)) {
      delete object;
      ++left;
    }
  return left;
}

class DeferredFreesTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    GC_DeleteRecycledObjects();
    CSlowObject::deleted = 0;
  }
  void TearDown() override {
    DeleteAllRecycled();
    EXPECT_EQ(GC_GetRegisteredCount(), 0);
    FrameTest::TearDown();
  }
};

TEST_F(DeferredFreesTest, DeletionsStopAtTheFirstClockReadingPastTheBudget) {
  const struct {
    int64_t budget;
    int deleted;
    int64_t left;
    int reads;
  } cases[] = {
      {2500, 8, 0, 2},       // 8 ms at the first reading
      {20000, 24, 0, 4},     // 16 ms is within, 24 ms is not: at most 7 deletions more than the budget
      {100000, 40, 60000, 7},  // all of them: readings after 8, 16, 24, 32, 40 and the last
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.budget);
    Recycle(40, OBJECT_KIND_STRUCT);
    CSlowObject::deleted = 0;
    FakeTime::reads = 0;
    EXPECT_EQ(Run_ProcessDeferredFrees(c.budget), c.left);
    EXPECT_EQ(CSlowObject::deleted, c.deleted);
    EXPECT_EQ(FakeTime::reads, c.reads);
    // What is left is still a well-formed list.
    EXPECT_EQ(DeleteAllRecycled(), 40 - c.deleted);
  }
}

TEST_F(DeferredFreesTest, EveryKindsListIsWalked) {
  Recycle(3, OBJECT_KIND_STRUCT);
  Recycle(2, OBJECT_KIND_ACCESSOR);
  Recycle(4, OBJECT_KIND_PROPERTY);
  EXPECT_EQ(Run_ProcessDeferredFrees(1000000), 1000000 - 9000);
  EXPECT_EQ(CSlowObject::deleted, 9);
  EXPECT_EQ(DeleteAllRecycled(), 0);
}

TEST_F(DeferredFreesTest, TheFramesWaitIsSpentOnDeletionsFirst) {
  m_room.speed = 25;
  FrameCalls::stepCost = 5000;
  StartRun();
  Run_Frame();
  Recycle(10, OBJECT_KIND_STRUCT);
  FakeTime::loopSleeps.clear();
  const int64_t started = FakeTime::now;
  Run_Frame();
  EXPECT_EQ(CSlowObject::deleted, 10);
  ASSERT_EQ(FakeTime::loopSleeps.size(), 1u);
  EXPECT_EQ(FakeTime::loopSleeps[0], 40000 - 5000 - 10000);
  EXPECT_EQ(FakeTime::now - started, 40000);
}

TEST_F(DeferredFreesTest, DeletionsLongerThanTheWaitLeaveNoSleep) {
  m_room.speed = 200;  // 5 ms a frame, paced by the loop at 60 Hz
  StartRun();
  Recycle(30, OBJECT_KIND_STRUCT);
  Run_Frame();
  EXPECT_EQ(CSlowObject::deleted, 8);
  EXPECT_TRUE(FakeTime::loopSleeps.empty());
}

TEST_F(DeferredFreesTest, TheDisplaysWaitSpendsItsSleepTheSameWay) {
  // As the shell sets the display up: its pacing hands its sleep budget to
  // the deletions too.
  GR_D3D_SetPacingHooks({&FakeTime::Now, &FakeTime::DisplaySleep, &Run_ProcessDeferredFrees, &FakeTime::Compositor});
  m_room.speed = 30;  // paced by the display at 60 Hz
  FrameCalls::stepCost = 5000;
  StartRun();
  Run_Frame();
  Run_Frame();
  Recycle(4, OBJECT_KIND_STRUCT);
  FakeTime::displaySleeps.clear();
  Run_Frame();
  EXPECT_EQ(CSlowObject::deleted, 4);
  EXPECT_TRUE(FakeTime::loopSleeps.empty());
  EXPECT_EQ(FakeTime::displaySleeps.size(), 1u);
}

}  // namespace
