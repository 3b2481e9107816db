// A collector set up as the loader leaves it: the global object and the
// root container in generation 4, the global object remembered there. Each
// test ends with the shutdown sequence, which must leave nothing registered.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Common/RunnerState.h"
#include "Common/TestCollector.h"
#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_Generation.h"
#include "Files/Code/CScriptRef.h"
#include "Files/GC/GCObjectContainer.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/Timing.h"

class GCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GC_GetRegisteredCount(), 0) << "a previous test left objects behind";
    GC_SetMultithreaded(false);
    GC_SetEnabled(true);
    GC_SetTargetFrameTime(100);
    GC_SetMinimumBatch(0.0);
    m_scriptObjectMode.Set(true);
    m_bytecodeV15.Set(true);  // member names come from the instance-variable table
    GlobalObject_Create(0, true);
    GC_SetCreationGeneration(0);
  }

  void TearDown() override {
    TestCollector_Shutdown();
    JS_ResetGlobals();  // the standard objects went with the collector
    EXPECT_EQ(GC_GetRegisteredCount(), 0);
    for (QZObjectBase* o : LiveObjects())
      ADD_FAILURE() << "left: kind " << o->m_objectKind << " generation " << o->m_generation << " flags " << o->m_flags
                    << " stamp " << o->m_creationStamp << "/" << GC_GetMarkStamp();
    m_scriptObjectMode.Set(false);
    m_bytecodeV15.Set(false);
    GC_SetTargetFrameTime(100);
  }

 public:
  static QZObjectBase* NewStruct() { return QZObjectBase::Alloc(0, RVK_UNSET, OBJECT_KIND_STRUCT, false); }

  // Looks the pointer up without touching it: a freed object may be gone.
  static bool Registered(const void* object) {
    for (int32_t i = 0; i < GC_GetTableCapacity(); ++i)
      if (GC_GetTableEntry(i) == object) return true;
    return false;
  }

  static std::vector<QZObjectBase*> LiveObjects() {
    std::vector<QZObjectBase*> live;
    for (int32_t i = 0; i < GC_GetTableCapacity(); ++i)
      if (QZObjectBase* o = GC_GetTableEntry(i)) live.push_back(o);
    return live;
  }

  // Every registered object knows its slot, and its generation's range covers it.
  static void ExpectTableConsistent() {
    int32_t count = 0;
    for (int32_t i = 0; i < GC_GetTableCapacity(); ++i) {
      QZObjectBase* o = GC_GetTableEntry(i);
      if (!o) continue;
      ++count;
      ASSERT_EQ(o->m_tableIndex, i);
      ASSERT_GE(o->m_generation, 0);
      ASSERT_LT(o->m_generation, GC_GENERATION_COUNT);
      const GCGeneration* g = GC_GetGeneration(o->m_generation);
      ASSERT_LE(g->m_lowestIndex, i);
      ASSERT_GE(g->m_highestIndex, i);
    }
    ASSERT_EQ(count, GC_GetRegisteredCount());
  }

  // Steps an automatic collection until its cycle completes.
  static int StepUntilDone(int limit = 100000) {
    int steps = 0;
    do {
      GC_Collect(-1);
      ++steps;
    } while (GC_IsCycleInProgress() && steps < limit);
    return steps;
  }
  ScopedSwitch<bool> m_scriptObjectMode{g_ScriptObjectMode};
  ScopedSwitch<bool> m_bytecodeV15{g_BytecodeV15};
};
