// A game of three rooms for the saved-game tests, loaded through the real
// loader and started in its first room, with a save area of its own in a
// temporary folder: objSave logs its creation, room-start and Clean Up
// events; objOther has none. Its sprite is 16 x 16.
#pragma once

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/HandlerLog.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Run/Run_GameSave.h"
#include "Files/Run/Run_State.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Linux/Linux_Paths.h"
#include "Rooms/RoomsFixture.h"

inline constexpr int32_t kObjSave = 0, kObjOther = 1;
inline constexpr int32_t kFirstId = 100001;

class SaveLoadGame : public RoomFileTest {
 protected:
  void SetUp() override {
    RoomFileTest::SetUp();
    Handlers_Reset();
    char folder[] = "/tmp/quillory-saves-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
    std::vector<uint32_t> opaque(16 * 16, 0xFFFFFFFFu);
    m_sprite = std::make_unique<CSprite>();
    m_sprite->LoadFromPixels(opaque.data(), 16, 16, 1, false, false, false, 0, 0, true);
  }

  void TearDown() override {
    GameLoad_Reset();
    ResetRunState();
    Sprite_Register(0, nullptr);
    RoomFileTest::TearDown();
    SetSavePrePend("");
    std::system(("rm -rf '" + m_folder + "'").c_str());
  }

  // Loads the game with these instance records in the first two rooms and
  // starts the first.
  void Start(const std::string& first, const std::string& second) {
    const std::string objects =
        R"([{"name": "objSave", "sprite": 0, )" +
        GameJson_Events({{0, GameJson_Event(0, "objSave_Create_0")},
                         {7, GameJson_Event(4, "objSave_Other_4")},
                         {12, GameJson_Event(0, "objSave_CleanUp_0")}}) +
        R"(}, {"name": "objOther", "sprite": 0}])";
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0, 1, 2],
                          "last_instance_id": 100100},
                         {"tag": "OBJT", "objects": )" + objects + R"(},
                         {"tag": "ROOM", "rooms": [{"name": "first", "instances": [)" + first + R"(]},
                          {"name": "second", "instances": [)" + second + R"(]}, {"name": "third"}]}]})"));
    Sprite_Register(0, m_sprite.get());
    SetSavePrePend((m_folder + "/").c_str());
    Run_StartFirstRoom();
    g_HandlerCalls.clear();
  }

  static std::string At(int32_t object, int32_t id, int x, int y) {
    return GameJson_Instance(object, id, R"(, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y));
  }
  static CInstance* Find(int32_t id) { return Instance_Find(id); }

  // A builtin's answer (NaN for none); fails the test on an error.
  static double Call(const char* name, std::vector<RValue> args) {
    ScopedRValue result;
    EXPECT_EQ(Test_CallBuiltin(name, args, result.value()), "") << name;
    for (RValue& a : args) RValue_Release(&a);
    const uint32_t kind = RValue_Kind(result.value());
    if (kind == RVK_UNSET || kind == RVK_UNDEFINED) return std::nan("");
    return RValue_ToReal(result.value());
  }
  static RValue Text(const char* text) {
    RValue v = RValue_MakeUnset();
    RValue_CreateString(&v, text);
    return v;
  }

  std::string m_folder;
  std::unique_ptr<CSprite> m_sprite;
};

inline RValue Real(double v) { return RValue_MakeReal(v); }
