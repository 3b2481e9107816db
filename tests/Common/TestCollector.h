// The collector as the loader leaves it, for tests whose builtins make
// structs and arrays: the global object and the root container in the
// oldest generation. Stopping runs the shutdown sequence, which must leave
// nothing registered.
#pragma once

#include <gtest/gtest.h>

#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_Generation.h"
#include "Files/GC/GCObjectContainer.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Core/Runner_State.h"

inline void TestCollector_Start() {
  g_ScriptObjectMode = true;
  g_BytecodeV15 = true;  // struct member names come from the instance-variable table
  GC_SetMultithreaded(false);
  GC_SetEnabled(true);
  GlobalObject_Create(0, true);
  GC_SetCreationGeneration(0);
}

inline void TestCollector_Stop() {
  GC_Finish();
  GC_Shutdown();
  GC_CollectAll();
  GC_Reset();
  GC_CollectAll();
  GC_DeleteRecycledObjects();
  EXPECT_EQ(GC_GetRegisteredCount(), 0);
  g_ScriptObjectMode = false;
  g_BytecodeV15 = false;
}
