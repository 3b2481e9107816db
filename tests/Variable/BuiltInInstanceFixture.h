// Instances with the built-in variable table filled: reads and writes by
// name through the table, and run-time errors caught as their message.
#pragma once

#include <string>

#include "Common/ErrorText.h"
#include "Files/Code/Array.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_State.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "Instance/InstanceFixture.h"

class BuiltInInstanceTest : public InstanceTest {
 protected:
  void SetUp() override {
    // The base comes first and the table second; Id can find names only once the table is filled.
    InstanceTest::SetUp();
    Variable_BuiltIn_Init();
  }
  void TearDown() override {
    // m_room is a member of the fixture, so the global pointer to it must be dropped before the
    // fixture goes away.
    Common_SetCurrentRoom(nullptr);
    Variable_BuiltIn_Free();
    InstanceTest::TearDown();
  }

  static int Id(const char* name) {
    int id = Variable_BuiltIn_Find(name);
    // An unknown name fails the test but does not stop it, so the negative id is still returned.
    EXPECT_GE(id, 0) << name;
    return id;
  }
  static RValue Read(CInstance* self, const char* name, int32_t index = ARRAY_INDEX_NONE, bool* ok = nullptr) {
    // Starts unset, so a getter that stores nothing is not mistaken for a number.
    RValue out = RValue_MakeUnset();
    bool result = Variable_BuiltIn_Get(self, Id(name), index, &out);
    if (ok) *ok = result;
    return out;
  }
  static double ReadReal(CInstance* self, const char* name, int32_t index = ARRAY_INDEX_NONE) {
    RValue out = Read(self, name, index);
    EXPECT_EQ(RValue_Kind(&out), uint32_t(RVK_REAL)) << name;
    return out.real;
  }
  static bool Write(CInstance* self, const char* name, double value, int32_t index = ARRAY_INDEX_NONE) {
    RValue v = RValue_MakeReal(value);
    return Variable_BuiltIn_Set(self, Id(name), index, &v);
  }

  // Not the current room until a test passes it to Common_SetCurrentRoom.
  CRoomDef m_room{};
};
