// The collector as the loader leaves it, for tests whose builtins make
// structs and arrays: the global object and the root container in the
// oldest generation. Stopping runs the shutdown sequence, which must leave
// nothing registered. The switches it sets are put back when it goes.
#pragma once

#include <gtest/gtest.h>

#include "Common/RunnerState.h"
#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_Generation.h"
#include "Files/GC/GCObjectContainer.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Core/Runner_State.h"

// The collector's shutdown sequence, which frees every object. The shared
// instance prototype was in the root container: it is forgotten too, or
// the next test's instances would take the freed one.
inline void TestCollector_Shutdown() {
  GC_Finish();
  GC_Shutdown();
  GC_CollectAll();
  GC_Reset();
  GC_CollectAll();  // frees what the first one only disposed
  GC_DeleteRecycledObjects();
  Instance_ResetPrototype();
}

class CTestCollector {
 public:
  void Start() {
    m_scriptObjectMode.Set(true);
    m_bytecodeV15.Set(true);  // struct member names come from the instance-variable table
    GC_SetMultithreaded(false);
    GC_SetEnabled(true);
    GlobalObject_Create(0, true);
    GC_SetCreationGeneration(0);
  }

  void Stop() {
    TestCollector_Shutdown();
    EXPECT_EQ(GC_GetRegisteredCount(), 0);
    m_scriptObjectMode.Set(false);
    m_bytecodeV15.Set(false);
  }

 private:
  ScopedSwitch<bool> m_scriptObjectMode{g_ScriptObjectMode};
  ScopedSwitch<bool> m_bytecodeV15{g_BytecodeV15};
};
