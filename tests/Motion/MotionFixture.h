// A room for the planners and for grids filled from instances, read by
// the real loader and entered before each test: objWall (solid), objMover,
// objDot (a precise mask of two corner pixels) and objTurned (a mask kind
// of rotated rectangle). Sprites are 16 x 16 with the origin at the top left.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Motion/Motion_Grid.h"
#include "Files/Motion/Motion_Planner.h"
#include "Files/Path/Path_Main.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Rooms/RoomsFixture.h"

inline constexpr int32_t kObjWall = 0, kObjMover = 1, kObjDot = 2, kObjTurned = 3;

class MotionGame : public RoomFileTest {
 protected:
  void SetUp() override {
    RoomFileTest::SetUp();
    std::vector<uint32_t> opaque(16 * 16, 0xFFFFFFFFu), dot(16 * 16, 0);
    dot.front() = dot.back() = 0xFFFFFFFFu;
    MakeSprite(0, opaque.data(), false);
    MakeSprite(1, dot.data(), true);
    MakeSprite(2, opaque.data(), false);
    m_sprites[2]->collisionKind = SPRITE_COLLISION_ROTATED;
  }

  void TearDown() override {
    ResetRunState();
    MPGrid_FreeAll();
    m_potential.reset();
    for (int32_t i = 0; i < 3; ++i) Sprite_Register(i, nullptr);
    RoomFileTest::TearDown();
  }

  // Loads the game with these instance records and enters its room.
  void Start(const std::vector<std::string>& instances) {
    std::string records;
    for (const std::string& i : instances) records += (records.empty() ? "" : ", ") + i;
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0],
                          "last_instance_id": 100200},
                         {"tag": "OBJT", "objects": [{"name": "objWall", "sprite": 0, "solid": true},
                           {"name": "objMover", "sprite": 0}, {"name": "objDot", "sprite": 1},
                           {"name": "objTurned", "sprite": 2}]},
                         {"tag": "ROOM", "rooms": [{"name": "field", "width": 640, "height": 480,
                          "instances": [)" + records + R"(]}]}]})"));
    for (int32_t i = 0; i < 3; ++i) Sprite_Register(i, m_sprites[i].get());
    Run_StartFirstRoom();
    m_potential = std::make_unique<CSettingsKept>();
  }

  static std::string At(int32_t object, int32_t id, int x, int y) {
    return GameJson_Instance(object, id, R"(, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y));
  }

  static CInstance* Find(int32_t id) { return Instance_Find(id); }
  static CQueryCaller Caller(CInstance* self) { return {self, self}; }

  // A builtin's numeric answer (NaN for none) or its error.
  static double Call(const char* name, std::vector<RValue> args, QZObjectBase* self, std::string* error = nullptr) {
    ScopedRValue result;
    const std::string raised = Test_CallBuiltin(name, std::move(args), result.value(), self);
    if (error) *error = raised;
    const uint32_t kind = RValue_Kind(result.value());
    if (kind == RVK_UNSET || kind == RVK_UNDEFINED) return std::nan("");
    return RValue_ToReal(result.value());
  }

 private:
  // The potential planner's settings are the run's: put back after each test.
  struct CSettingsKept {
    MPPotentialSettings saved = g_MPPotentialSettings;
    ~CSettingsKept() { g_MPPotentialSettings = saved; }
  };

  void MakeSprite(int32_t index, const uint32_t* pixels, bool precise) {
    m_sprites[index] = std::make_unique<CSprite>();
    m_sprites[index]->LoadFromPixels(pixels, 16, 16, 1, precise, precise, false, 0, 0, true);
  }

  std::unique_ptr<CSprite> m_sprites[3];
  std::unique_ptr<CSettingsKept> m_potential;
};

inline RValue Real(double v) { return RValue_MakeReal(v); }
