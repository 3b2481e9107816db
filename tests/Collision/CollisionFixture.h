// A game for the collision tests, loaded through the real loader, whose
// room is entered before each test: objA has collision events with objB,
// objWall (solid) and objParent (so with objChild too); objAnim (a
// two-frame precise mask) with objB; objDots (a precise mask of two corner
// pixels) with itself; objPlain has nothing. Sprites are 16 x 16 with the
// origin at the top left. Handlers log their calls.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/HandlerLog.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Object/Object_Collision.h"
#include "Files/Object/World/Object_CollisionQuery.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Rooms/RoomsFixture.h"

inline constexpr int32_t kObjA = 0, kObjB = 1, kObjWall = 2, kObjParent = 3, kObjChild = 4, kObjAnim = 5,
                         kObjDots = 6, kObjPlain = 7;
inline constexpr int32_t kFirstId = 100001;

class CollisionGame : public RoomFileTest {
 protected:
  void SetUp() override {
    RoomFileTest::SetUp();
    Handlers_Reset();
    std::vector<uint32_t> opaque(32 * 16, 0xFFFFFFFFu), dots(16 * 16, 0);
    dots.front() = dots.back() = 0xFFFFFFFFu;
    MakeSprite(0, opaque.data(), 16, 1, false);
    MakeSprite(1, opaque.data(), 32, 2, true);
    MakeSprite(2, dots.data(), 16, 1, true);
  }

  void TearDown() override {
    ResetRunState();
    for (int32_t i = 0; i < 3; ++i) Sprite_Register(i, nullptr);
    RoomFileTest::TearDown();
  }

  // Loads the game with these instance records (GameJson_Instance) and
  // enters its room.
  void Start(const std::vector<std::string>& instances) {
    std::string records;
    for (const std::string& i : instances) records += (records.empty() ? "" : ", ") + i;
    const std::string objects =
        R"([{"name": "objA", "sprite": 0, )" +
        GameJson_Events({{4, GameJson_Event(kObjB, "objA_Collision_1")},
                         {4, GameJson_Event(kObjWall, "objA_Collision_2")},
                         {4, GameJson_Event(kObjParent, "objA_Collision_3")}}) +
        R"(}, {"name": "objB", "sprite": 0}, {"name": "objWall", "sprite": 0, "solid": true},
           {"name": "objParent", "sprite": 0}, {"name": "objChild", "sprite": 0, "parent": 3},
           {"name": "objAnim", "sprite": 1, )" +
        GameJson_Events({{4, GameJson_Event(kObjB, "objAnim_Collision_1")}}) + R"(},
           {"name": "objDots", "sprite": 2, )" +
        GameJson_Events({{4, GameJson_Event(kObjDots, "objDots_Collision_6")}}) + R"(},
           {"name": "objPlain", "sprite": 0}])";
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0, 1],
                          "last_instance_id": 100100},
                         {"tag": "OBJT", "objects": )" + objects + R"(},
                         {"tag": "ROOM", "rooms": [{"name": "arena", "width": 640, "height": 480,
                          "instances": [)" + records + R"(]}, {"name": "other"}]}]})"));
    for (int32_t i = 0; i < 3; ++i) Sprite_Register(i, m_sprites[i].get());
    Run_StartFirstRoom();
    g_HandlerCalls.clear();
  }

  static std::string At(int32_t object, int32_t id, int x, int y, const std::string& extra = "") {
    return GameJson_Instance(object, id, R"(, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + extra);
  }

  static CInstance* Find(int32_t id) { return Instance_Find(id); }

  // A builtin's numeric answer for self, NaN when it answers nothing
  // (fails the test on an error).
  static double Call(const char* name, std::vector<RValue> args, QZObjectBase* self = nullptr) {
    ScopedRValue result;
    const std::string error = Test_CallBuiltin(name, std::move(args), result.value(), self);
    EXPECT_EQ(error, "") << name;
    const uint32_t kind = RValue_Kind(result.value());
    if (kind == RVK_UNSET || kind == RVK_UNDEFINED) return std::nan("");
    return RValue_ToReal(result.value());
  }

 private:
  void MakeSprite(int32_t index, const uint32_t* pixels, int32_t width, int32_t frames, bool precise) {
    m_sprites[index] = std::make_unique<CSprite>();
    m_sprites[index]->LoadFromPixels(pixels, width, 16, frames, precise, precise, false, 0, 0, true);
  }

  std::unique_ptr<CSprite> m_sprites[3];
};

inline RValue Real(double v) { return RValue_MakeReal(v); }
