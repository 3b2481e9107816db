// Cameras over a room in memory and a live collector: the camera and view
// builtins registered alone, a script table holding this binary's listed
// camera script, and calls written as text or made with the test's values.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Debug_Eval.h"
#include "Files/Event/Event_State.h"
#include "Files/Function/Function_Camera.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Script/Table/Script_Main.h"
#include "Rooms/RoomsFixture.h"
#include "Script/GameDataBuilder.h"

// What the listed script saw, per call.
struct CameraScriptCall {
  QZObjectBase* self;
  QZObjectBase* other;
  int32_t eventObject;
};
extern std::vector<CameraScriptCall> g_CameraScriptCalls;
// Runs inside the script after its call is noted.
extern std::function<void()> g_CameraScriptHook;
// The listed script's function, for method values.
RValue* vrs_Script_CameraNote(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args);

class CameraTest : public RoomMemoryTest {
 protected:
  void SetUp() override {
    RoomMemoryTest::SetUp();
    m_scriptObjectMode.Set(false);
    m_dataVersion2.Set(true);
    Function_Free();
    InitCameraFunctions();
  }

  void TearDown() override {
    CameraManager_Reset();
    Function_Free();
    Script_Free();
    Code_Listing_Free();
    g_CameraScriptCalls.clear();
    g_CameraScriptHook = nullptr;
    RoomMemoryTest::TearDown();
  }

  // The script table: slot 0 empty, slot 1 the camera script.
  void LoadScripts() {
    Runner_TakeLinkRecord();
    m_data.SetScripts({{"", 0}, {"vrs_Script_CameraNote", uint32_t(Code_Listing_Find("vrs_Script_CameraNote"))}});
    ASSERT_TRUE(Script_Load(m_data.Scpt().data(), m_data.Scpt().size(), m_data.Image(), m_data.Size()));
    ASSERT_TRUE(Script_Prepare());
  }

  // The result's value as a real (NaN for a result of another kind), or the
  // error raised, through the text evaluator.
  static double Real(const std::string& call) {
    ScopedRValue result;
    std::string error;
    if (!Debug_Evaluate(call, result.value(), &error)) {
      ADD_FAILURE() << call << ": " << error;
      return -12345.678;
    }
    const uint32_t kind = RValue_Kind(result.value());
    return kind == RVK_REAL || kind == RVK_BOOL ? result->real : NAN;
  }
  static std::string Error(const std::string& call) {
    ScopedRValue result;
    std::string error;
    return Debug_Evaluate(call, result.value(), &error) ? "" : error;
  }
  // A call with the test's own values and self; the error raised, or "".
  static std::string Call(const char* name, std::vector<RValue> args, RValue* result, QZObjectBase* self = nullptr) {
    return Test_CallBuiltin(name, std::move(args), result, self);
  }

  static std::string Id(const CViewCamera* camera) { return std::to_string(camera->id); }

  GameDataBuilder m_data;
  ConsoleCapture m_console;  // the script table's lines
  ScopedSwitch<bool> m_scriptObjectMode{g_ScriptObjectMode};
  ScopedSwitch<bool> m_dataVersion2{g_DataVersion2};
};
