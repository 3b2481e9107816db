// The physics builtins through the builtin table, in a room with a world:
// their messages, joints by id and value code, overlap, fixture removal and
// particle data copies (read back by python3's struct).
#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "Common/AddressSpaceCap.h"
#include "Common/CallBuiltin.h"
#include "Common/CaptureConsole.h"
#include "Common/Command.h"
#include "Common/Requires.h"
#include "Common/RunnerState.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Array.h"
#include "Files/Function/Function_Physics.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Networking/Debug_Packet.h"
#include "Files/Object/Object_Collision.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Run/Run_FrameTimer.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"
#include "Objects/ObjectsFixture.h"

namespace {

// Calls the physics builtins by name, the way a script reaches them, and checks their answers,
// their error texts and the bodies, joints and particles they leave in the room's world. SetUp
// registers the builtins, loads objA with physics and objB without, and gives the room a world of
// 0.1 metres per pixel at room speed 30. Call runs one builtin, and Box uses it to give a new objA
// instance a body. Instances entered in the id table are noted in m_listed, because TearDown has
// to take them out again before the base fixture lets the instances go.
class PhysicsBuiltinsTest : public ObjectsTest {
 protected:
  void SetUp() override {
    // The base SetUp comes first because it makes the room current, and the builtins work on the
    // current room's world.
    ObjectsTest::SetUp();
    InitPhysicsFunctions();
    ASSERT_TRUE(LoadObjects(R"([{"name": "objA", "physics": {"uses": true}}, {"name": "objB"}])"));
    // At 0.1 metres per pixel a distance of 100 pixels is 10 metres in the library; the unit
    // checks below rest on this factor.
    room.physicsWorld = PhysicsWorld_Create(0.1f, 60);
    room.speed = 30;
  }
  void TearDown() override {
    // This runs while the instances still exist; the base teardown ends their life, and the table
    // would otherwise keep pointers to them.
    for (CInstance* inst : m_listed) Room_RemoveFromIdTable(inst);
    PhysicsWorld_Destroy(room.physicsWorld);
    room.physicsWorld = nullptr;
    Buffer_FreeAll();
    Function_Free();
    ObjectsTest::TearDown();
  }

  struct Answer {
    // Stays at -999 when the builtin gives no real, which keeps "no answer" apart from the -1 that
    // many builtins answer on failure.
    double value = -999;
    std::string error;
  };
  // The builtin's real result and the error it raised ("" for none).
  static Answer Call(const char* name, std::vector<double> numbers, CInstance* self = nullptr) {
    std::vector<RValue> args;
    for (double n : numbers) args.push_back(RValue_MakeReal(n));
    ScopedRValue result;
    // The same marker is put in the result beforehand, so a builtin that leaves its result alone
    // shows up as -999 as well.
    RValue_SetReal(result.value(), -999);
    Answer a;
    a.error = Test_CallBuiltin(name, std::move(args), result.value(), self);
    if (RValue_Kind(result.value()) == RVK_REAL) a.value = result->real;
    return a;
  }

  // A box fixture of the half sizes (pixels) bound to a new instance of objA.
  CInstance* Box(float x, float y, float half, float density) {
    CInstance* inst = Place(0, x, y);
    // The joint builtins are given instance ids, and an id is found only once the instance is in
    // this table.
    Room_AddToIdTable(inst);
    m_listed.push_back(inst);
    const double f = Call("physics_fixture_create", {}).value;
    EXPECT_EQ(Call("physics_fixture_set_box_shape", {f, half, half}).error, "");
    Call("physics_fixture_set_density", {f, density});
    // Target -1 means the calling instance, here inst. The answer is the index of the fixture on
    // its body, so 0 says that this is the body's first.
    EXPECT_EQ(Call("physics_fixture_bind", {f, -1}, inst).value, 0);
    // The definition can go at once: the body keeps what was bound to it. A density of 0 makes
    // that body static, a positive one dynamic.
    Call("physics_fixture_delete", {f});
    return inst;
  }
  std::vector<CInstance*> m_listed;
};

TEST_F(PhysicsBuiltinsTest, MessagesOfTheSharedChecks) {
  // objB has no physics and nothing is bound here, so this instance reaches the checks for a
  // missing body.
  CInstance* bare = Place(1);
  struct Case {
    const char* name;
    std::vector<double> args;
    const char* error;
  } cases[] = {
      {"physics_fixture_set_density", {12345, 1}, "The physics fixture does not exist"},
      {"physics_joint_get_value", {12345, 0}, "A joint does not exist"},
      {"physics_apply_force", {0, 0, 1, 1}, "The instance does not have an associated physics representation"},
      {"physics_get_density", {0}, "The instance does not have an associated physics representation"},
      {"physics_joint_distance_create", {-3, -1, 0, 0, 0, 0, 0}, "Unable to find instance: -3"},
      {"physics_joint_rope_create", {-1, -1, 0, 0, 0, 0, 10, 0},
       "physics_rope_distance_create: An instance does not have an associated physics representation"},
      {"physics_joint_weld_create", {-1, -1, 0, 0, 0, 0, 0, 0},
       "physics_joint_weld_create: An instance does not have an associated physics representation"},
  };
  // Target -1 resolves to the caller, which exists but has no body, while -3 resolves to no
  // instance; the two cases give different texts. Texts are compared whole, including the function
  // name some of them open with.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Call(c.name, c.args, bare).error, c.error);
  }
  EXPECT_EQ(Call("physics_get_density", {0}, bare).value, -1);
  // From here the room has no world. The pointer is cleared along with the destruction, since the
  // builtins tell a missing world by it.
  PhysicsWorld_Destroy(room.physicsWorld);
  room.physicsWorld = nullptr;
  EXPECT_EQ(Call("physics_pause_enable", {1}).error,
            "physics_pause_enable() The current room does not have a physics world representation");
  EXPECT_EQ(Call("physics_particle_get_radius", {}).error,
            "physics_particle_radius() The current room does not have a physics world representation");
  EXPECT_EQ(Call("physics_particle_get_radius", {}).value, -1);
  // The inner call runs first and makes a real fixture, so the world is the one thing missing when
  // the bind is refused.
  EXPECT_EQ(Call("physics_fixture_bind", {Call("physics_fixture_create", {}).value, -1}, bare).error,
            "Cannot bind a fixture if no physics world exists for the current room");
  // The shapes measured in pixels ask for the world before the fixture.
  const struct {
    // Fixture 12345 does not exist and there is no world either, so both errors apply and the text
    // shows which check runs first.
    const char* name;
    std::vector<double> args;
  } shapes[] = {{"physics_fixture_set_circle_shape", {12345, 4}},
                {"physics_fixture_set_box_shape", {12345, 4, 4}},
                {"physics_fixture_set_edge_shape", {12345, 0, 0, 4, 4}},
                {"physics_fixture_add_point", {12345, 4, 4}}};
  for (const auto& s : shapes) EXPECT_EQ(Call(s.name, s.args).error, "The current room does not have a physics world representation") << s.name;
  EXPECT_EQ(Call("physics_fixture_set_density", {12345, 1}).error, "The physics fixture does not exist")
      << "a setter that needs no world";
  // The builtin attaches its new world to the current room, and TearDown destroys that one in
  // place of the world destroyed above.
  EXPECT_EQ(Call("physics_world_create", {0.05}).error, "");
  ASSERT_NE(room.physicsWorld, nullptr);
  EXPECT_EQ(room.physicsWorld->pixelToMetreScale, 0.05f);
}

// The debugger's instance record carries the body as the physics variables
// read it (its 57th to 74th items); an instance without a body writes 18
// zero words there.
TEST_F(PhysicsBuiltinsTest, TheDebuggerRecordCarriesTheBodyAsThePhysicsVariablesReadIt) {
  // The variable table has to be filled before names can be looked up in it.
  Variable_BuiltIn_Init();
  CInstance* inst = Box(100, 50, 8, 1.0f);
  const auto set = [inst](const char* name, double value) {
    RValue v = RValue_MakeReal(value);
    EXPECT_TRUE(Variable_BuiltIn_Set(inst, Variable_BuiltIn_Find(name), ARRAY_INDEX_NONE, &v)) << name;
  };
  set("phy_linear_velocity_x", 30);
  set("phy_linear_velocity_y", -12);
  set("phy_angular_velocity", 90);
  set("phy_rotation", 45);
  set("phy_bullet", 1);
  // The rows stand in the order of the record: row i describes the 4 bytes at offset 4 * i of the
  // cut-out part. A row moved here compares a variable with another one's bytes.
  const struct {
    const char* name;
    bool word;  // u32, else f32
  } rows[] = {{"phy_active", true},           {"phy_fixed_rotation", true},   {"phy_angular_velocity", false},
              {"phy_linear_velocity_x", false}, {"phy_linear_velocity_y", false}, {"phy_speed_x", false},
              {"phy_speed_y", false},          {"phy_position_x", false},      {"phy_position_y", false},
              {"phy_rotation", false},         {"phy_bullet", true},           {"phy_com_x", false},
              {"phy_com_y", false},            {"phy_dynamic", true},          {"phy_kinematic", true},
              {"phy_inertia", false},          {"phy_mass", false},            {"phy_sleeping", true}};
  const auto record = [](CInstance* instance) {
    Buffer_Standard b(1024, BUFFER_KIND_GROW, 1);
    Debug_WriteInstance(&b, instance);
    // Items are 4 bytes each, so the 57th begins at byte 224 and the 74th ends before byte 296: 72
    // bytes, or 18 words.
    return std::vector<uint8_t>(b.Data() + 56 * 4, b.Data() + 74 * 4);
  };
  const std::vector<uint8_t> body = record(inst);
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    // Starting from an unset value means the check for a real proves that the getter wrote one.
    RValue v = RValue_MakeUnset();
    ASSERT_TRUE(Variable_BuiltIn_Get(inst, Variable_BuiltIn_Find(rows[i].name), ARRAY_INDEX_NONE, &v));
    ASSERT_EQ(RValue_Kind(&v), static_cast<uint32_t>(RVK_REAL)) << rows[i].name;
    if (rows[i].word) {
      uint32_t w;
      // The bytes are copied out because a byte vector promises no alignment for wider types.
      std::memcpy(&w, body.data() + 4 * i, 4);
      EXPECT_EQ(w, static_cast<uint32_t>(v.real)) << rows[i].name;
    } else {
      float f;
      std::memcpy(&f, body.data() + 4 * i, 4);
      EXPECT_FLOAT_EQ(f, static_cast<float>(v.real)) << rows[i].name;
    }
  }
  float mass;
  // Row 16 is phy_mass. A record and a getter that both gave zeros would agree in the loop above,
  // so one value is also required to be positive.
  std::memcpy(&mass, body.data() + 16 * 4, 4);
  EXPECT_GT(mass, 0.0f) << "a body of density 1";
  EXPECT_EQ(record(Place(1)), std::vector<uint8_t>(18 * 4, 0)) << "no body";
}

// What the phy_ variables read and write on bodies bound by the fixture
// builtins: the angle negated, speeds per frame at the room's speed, a
// static body that takes a velocity turning kinematic, and a written
// velocity waking a sleeping body even when it is zero.
TEST_F(PhysicsBuiltinsTest, BodyVariablesFollowTheBinding) {
  Variable_BuiltIn_Init();
  const auto get = [](CInstance* inst, const char* name) {
    RValue v = RValue_MakeUnset();
    EXPECT_TRUE(Variable_BuiltIn_Get(inst, Variable_BuiltIn_Find(name), ARRAY_INDEX_NONE, &v)) << name;
    return v.real;
  };
  const auto set = [](CInstance* inst, const char* name, double value) {
    RValue v = RValue_MakeReal(value);
    EXPECT_TRUE(Variable_BuiltIn_Set(inst, Variable_BuiltIn_Find(name), ARRAY_INDEX_NONE, &v)) << name;
  };

  // Built by hand instead of with Box, because the image angle has to be set before the bind: the
  // body takes its angle from the instance when it is made.
  CInstance* turned = Place(0, 40, 60);
  Room_AddToIdTable(turned);
  m_listed.push_back(turned);
  turned->image_angle = 30;
  const double f = Call("physics_fixture_create", {}).value;
  Call("physics_fixture_set_box_shape", {f, 4, 4});
  Call("physics_fixture_set_density", {f, 1});
  ASSERT_EQ(Call("physics_fixture_bind", {f, double(turned->id)}, turned).value, 0);
  EXPECT_NEAR(get(turned, "phy_rotation"), -30, 1e-4) << "the body's angle is the image angle negated";
  set(turned, "phy_linear_velocity_x", 90);
  {
    ScopedSwitch dataVersion2(g_DataVersion2, false);
    // The velocity is 90 pixels a second, and 90 / 30 gives 3 pixels per frame.
    EXPECT_NEAR(get(turned, "phy_speed_x"), 3, 1e-4) << "a thirtieth at room speed 30";
    dataVersion2.Set(true);
    // The game speed is shared by the whole process, so the old one is kept and put back. At 45
    // frames a second the same velocity reads 90 / 45 = 2.
    const double fps = FrameTimer::GetFPS();
    FrameTimer::SetFPS(45);
    EXPECT_NEAR(get(turned, "phy_speed_x"), 2, 1e-4) << "with a game speed, per frame of the game";
    FrameTimer::SetFPS(fps);
  }

  CInstance* wall = Box(200, 0, 5, 0);
  // Density 0 made the body static; reading 0 first shows that the velocity write below causes the
  // change.
  EXPECT_EQ(get(wall, "phy_kinematic"), 0);
  set(wall, "phy_linear_velocity_x", 30);
  EXPECT_EQ(get(wall, "phy_kinematic"), 1) << "a static body given a velocity turns kinematic";
  EXPECT_NEAR(get(wall, "phy_linear_velocity_x"), 30, 1e-4);

  CInstance* sleeper = Box(400, 0, 5, 1);
  // Put to sleep directly on the library's body. The next check has to hold, or a body that was
  // awake all along would pass the last one.
  Physics_ObjectOf(sleeper)->body->SetAwake(false);
  ASSERT_EQ(get(sleeper, "phy_sleeping"), 1);
  set(sleeper, "phy_linear_velocity_x", 0);
  EXPECT_EQ(get(sleeper, "phy_sleeping"), 0) << "every velocity write wakes the body";
  Call("physics_fixture_delete", {f});
}

// A fixture bound with an offset is moved by the offset turned by the
// body's angle, and the body turns it once more: at image angle 90 the
// offset (16, 0) puts it 16 pixels left of a new static body, and the
// instance keeps its place through the update.
TEST_F(PhysicsBuiltinsTest, AnOffsetFixtureTurnsWithTheOffsetAndAgainWithTheBody) {
  CInstance* inst = Place(0, 100, 100);
  Room_AddToIdTable(inst);
  m_listed.push_back(inst);
  // Set before the bind, so that the body is created already turned.
  inst->image_angle = 90;
  const double f = Call("physics_fixture_create", {}).value;
  // No density is given, which leaves the body static, and the circle's centre m_p gives the
  // offset as the body stores it.
  Call("physics_fixture_set_circle_shape", {f, 2});
  EXPECT_EQ(Call("physics_fixture_bind_ext", {f, double(inst->id), 16, 0}, inst).value, 0);
  Call("physics_fixture_delete", {f});
  const b2Body* b = Physics_ObjectOf(inst)->body;
  EXPECT_EQ(b->GetType(), b2_staticBody) << "density 0";
  const float scale = room.physicsWorld->pixelToMetreScale;
  EXPECT_NEAR(b->GetPosition().x / scale, 100, 1e-3);
  EXPECT_NEAR(b->GetPosition().y / scale, 100, 1e-3);
  // m_p is in the body's own frame, and GetWorldPoint applies the body's angle to it. The bind
  // turned the offset by 90 degrees and this turns it by 90 more, 180 in all: (16, 0) becomes
  // (-16, 0), and 100 - 16 = 84.
  const b2Vec2 centre = b->GetWorldPoint(static_cast<const b2CircleShape*>(b->GetFixtureList()->GetShape())->m_p);
  EXPECT_NEAR(centre.x / scale, 84, 1e-3);
  EXPECT_NEAR(centre.y / scale, 100, 1e-3);
  // The update carries body positions back to the instances. The instance has to follow the body's
  // origin at 100, not the fixture's centre at 84.
  PhysicsWorldUpdate(room.physicsWorld, 60, false);
  EXPECT_NEAR(inst->x, 100, 1e-3);
  EXPECT_NEAR(inst->y, 100, 1e-3);
}

// A box's half sizes count by their size whatever their sign: a box of
// negative half sizes binds as the box of positive ones.
TEST_F(PhysicsBuiltinsTest, ABoxOfNegativeHalfSizesIsTheSameBox) {
  // Gives mass and moment of inertia, or -1 for both when no body was made.
  const auto bodyMass = [this](double halfWidth, double halfHeight) {
    CInstance* inst = Place(0, 0, 0);
    Room_AddToIdTable(inst);
    m_listed.push_back(inst);
    const double f = Call("physics_fixture_create", {}).value;
    Call("physics_fixture_set_box_shape", {f, halfWidth, halfHeight});
    Call("physics_fixture_set_density", {f, 1});
    EXPECT_EQ(Call("physics_fixture_bind", {f, double(inst->id)}, inst).error, "");
    Call("physics_fixture_delete", {f});
    const PhysicsObject* o = Physics_ObjectOf(inst);
    return o ? std::pair{o->body->GetMass(), o->body->GetInertia()} : std::pair{-1.0f, -1.0f};
  };
  const auto plain = bodyMass(10, 5);
  // Without this, two failed binds would compare equal at -1 and the loop would prove nothing.
  ASSERT_GT(plain.first, 0);
  // Width alone, height alone and both together negative. The inertia is compared too, since it
  // depends on how the area lies and not just on how much of it there is.
  for (const auto& [w, h] : {std::pair{-10.0, 5.0}, {10.0, -5.0}, {-10.0, -5.0}}) {
    const auto mirrored = bodyMass(w, h);
    EXPECT_FLOAT_EQ(mirrored.first, plain.first) << w << " x " << h;
    EXPECT_FLOAT_EQ(mirrored.second, plain.second) << w << " x " << h;
  }
}

TEST_F(PhysicsBuiltinsTest, JointValueCodesAndGears) {
  // The ground is static through density 0 and the wheel is dynamic. Their centres are 100 pixels
  // apart.
  CInstance* ground = Box(0, 0, 5, 0);
  CInstance* wheel = Box(0, 100, 5, 1);
  // After the two ids come the anchor (0, 100) and the limits -45 and 45 in degrees; the motor
  // speed is the 2 that code 7 reads back.
  const double rev = Call("physics_joint_revolute_create",
                          {double(ground->id), double(wheel->id), 0, 100, -45, 45, 1, 10, 2, 1, 0})
                         .value;
  ASSERT_GE(rev, 1);
  EXPECT_NEAR(Call("physics_joint_get_value", {rev, 19}).value, -45, 1e-4) << "degrees";
  EXPECT_NEAR(Call("physics_joint_get_value", {rev, 20}).value, 45, 1e-4);
  EXPECT_EQ(Call("physics_joint_get_value", {rev, 21}).value, 1);
  EXPECT_EQ(Call("physics_joint_get_value", {rev, 7}).value, 2) << "motor speed as stored";
  EXPECT_EQ(Call("physics_joint_get_value", {rev, 99}).value, 0) << "an unknown code";
  // The angle limits are written in degrees as they are read, so 90 comes back as 90.
  Call("physics_joint_set_value", {rev, 20, 90});
  EXPECT_NEAR(Call("physics_joint_get_value", {rev, 20}).value, 90, 1e-4);
  EXPECT_NEAR(Call("physics_joint_get_value", {rev, 0}).value, 0, 1e-4) << "anchor in pixels";
  EXPECT_NEAR(Call("physics_joint_get_value", {rev, 1}).value, 100, 1e-4);

  const double dist = Call("physics_joint_distance_create",
                           {double(ground->id), double(wheel->id), 0, 0, 0, 100, 0})
                          .value;
  // The revolute joint would do, but the distance joint is of the wrong kind, so the gear is
  // refused with -1.
  EXPECT_EQ(Call("physics_joint_gear_create", {double(ground->id), double(wheel->id), rev, dist, 1}).value, -1)
      << "a gear needs revolute or prismatic joints";
  EXPECT_NEAR(Call("physics_joint_get_value", {dist, 15}).value, 100, 1e-3) << "read in pixels";
  // Code 15 reads and writes in different units: 5 metres at 0.1 metres per pixel read back as 50.
  // Writing back a value just read does not keep the length, since 100 pixels read would be set as
  // 100 metres.
  Call("physics_joint_set_value", {dist, 15, 5});
  EXPECT_NEAR(Call("physics_joint_get_value", {dist, 15}).value, 50, 1e-3) << "written in metres";

  CInstance* plate = Box(50, 0, 5, 1);
  // The reference angle goes in as 90 degrees and code 8 gives it back negated and in radians,
  // unlike codes 19 and 20, which stay in degrees.
  const double weld = Call("physics_joint_weld_create", {double(ground->id), double(plate->id), 25, 0, 90, 0, 0, 0}).value;
  EXPECT_NEAR(Call("physics_joint_get_value", {weld, 8}).value, -kPhysicsPi / 2, 1e-6);
  // The longest length, 80, goes in as pixels and comes back as pixels, although the anchors are
  // only 50 apart.
  const double rope = Call("physics_joint_rope_create",
                           {double(ground->id), double(plate->id), 0, 0, 50, 0, 80, 0})
                          .value;
  EXPECT_NEAR(Call("physics_joint_get_value", {rope, 22}).value, 80, 1e-3);

  EXPECT_EQ(Call("physics_joint_delete", {rev}).error, "");
  EXPECT_EQ(Call("physics_joint_get_value", {rev, 0}).error, "A joint does not exist");
  // The library destroys a body's joints together with the body, so the distance joint's id has to
  // stop resolving here; a kept id would lead to freed memory.
  wheel->DestroyPhysicsObject();
  EXPECT_EQ(Call("physics_joint_get_value", {dist, 0}).error, "A joint does not exist")
      << "the body's joints went with it";
}

// Joint arguments the library would end the process on make no joint: the
// builtin answers -1, silently, or with the refused check's text as the
// run-time error while debugging is on; a refused value set on a joint
// changes nothing.
TEST_F(PhysicsBuiltinsTest, JointArgumentsTheLibraryRefusesMakeNoJoint) {
  // The hook is global and the second pass installs another one, so it is held here for the length
  // of the test.
  ScopedSwitch physicsCheckHook(g_PhysicsCheckHook);
  const PhysicsCheckHook quiet = g_PhysicsCheckHook;
  // The ids are taken once, and each case joins the same static ground and dynamic wheel, or the
  // ground to itself.
  const double g = Box(0, 0, 5, 0)->id, w = Box(0, 100, 5, 1)->id;
  struct Case {
    const char* what;
    const char* name;
    std::vector<double> args;
    // The condition as the library words it, which is also the text the debugging pass expects.
    const char* check;
  } const cases[] = {
      {"a body joined to itself", "physics_joint_revolute_create", {g, g, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "def->bodyA != def->bodyB"},
      {"a lower angle above the upper", "physics_joint_revolute_create", {g, w, 0, 100, 45, -45, 1, 10, 2, 1, 0},
       "lower <= upper"},
      {"a zero prismatic axis", "physics_joint_prismatic_create", {g, w, 0, 100, 0, 0, 0, 10, 1, 0, 0, 0, 0},
       "axis != b2Vec2_zero"},
      {"a lower translation above the upper", "physics_joint_prismatic_create",
       {g, w, 0, 100, 1, 0, 10, 0, 1, 0, 0, 0, 0}, "lower <= upper"},
      {"a zero wheel axis", "physics_joint_wheel_create", {g, w, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0},
       "axis != b2Vec2_zero"},
      {"a pulley ratio of 0", "physics_joint_pulley_create", {g, w, 0, -50, 50, -50, 0, 0, 0, 0, 0, 0},
       "ratio > b2_epsilon"},
      {"a negative pulley ratio", "physics_joint_pulley_create", {g, w, 0, -50, 50, -50, 0, 0, 0, 0, -1, 0},
       "ratio > b2_epsilon"},
      {"a negative friction force", "physics_joint_friction_create", {g, w, 0, 50, -1, 0, 0},
       "b2IsValid(force) && force >= 0.0f"},
      {"a negative friction torque", "physics_joint_friction_create", {g, w, 0, 50, 0, -1, 0},
       "b2IsValid(force) && force >= 0.0f"},
  };
  const int32_t joints = room.physicsWorld->world->GetJointCount();
  // The quiet pass has to come first: installing the error hook changes what a refused check does
  // for everything after it.
  for (bool debugging : {false, true}) {
    if (debugging) ErrorHook_Install();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (debugging ? ", debugging" : ""));
      const Answer a = Call(c.name, c.args);
      EXPECT_EQ(a.value, -1);
      // The reported text ends in a space after the condition, so the comparison adds one.
      EXPECT_EQ(a.error, debugging ? std::string(c.check) + " " : "");
    }
  }
  EXPECT_EQ(room.physicsWorld->world->GetJointCount(), joints) << "nothing reached the library";

  const double rev = Call("physics_joint_revolute_create", {g, w, 0, 100, -45, 45, 1, 10, 2, 1, 0}).value;
  // Still with the error hook installed. A lower limit of 90 lies above the upper limit of 45, so
  // the pair is refused and the joint keeps -45.
  EXPECT_EQ(Call("physics_joint_set_value", {rev, 19, 90}).error, "lower <= upper ");
  EXPECT_NEAR(Call("physics_joint_get_value", {rev, 19}).value, -45, 1e-4) << "the limits as they were";
  const double friction = Call("physics_joint_friction_create", {g, w, 0, 50, 2, 3, 0}).value;
  // The joint was made with force 2 and torque 3; code 23 is the torque and code 24 the force. A
  // negative value for either is dropped without an error, even while debugging, and the old
  // values are read below.
  EXPECT_EQ(Call("physics_joint_set_value", {friction, 23, -1}).error, "");
  EXPECT_EQ(Call("physics_joint_set_value", {friction, 24, -1}).error, "");
  EXPECT_EQ(Call("physics_joint_get_value", {friction, 23}).value, 3);
  EXPECT_EQ(Call("physics_joint_get_value", {friction, 24}).value, 2);
  physicsCheckHook.Set(quiet);
}

TEST_F(PhysicsBuiltinsTest, OverlapAndFixtureRemoval) {
  CInstance* a = Box(0, 0, 5, 0);
  CInstance* b = Box(100, 0, 5, 0);
  // The position and angle are tried for the caller's shape, and the instance itself stays at (0,
  // 0).
  EXPECT_EQ(Call("physics_test_overlap", {100, 0, 0, -1}, a).value, 1) << "placed on b, an instance of its object";
  // At x 50 the box covers 45 to 55, clear of a at -5 to 5 and of b's own place at 95 to 105.
  EXPECT_EQ(Call("physics_test_overlap", {50, 0, 0, -1}, b).value, 0);
  EXPECT_EQ(Call("physics_test_overlap", {0, 0, 0, -1}, a).value, 1) << "the caller itself counts";
  const double f = Call("physics_fixture_create", {}).value;
  Call("physics_fixture_set_circle_shape", {f, 3});
  EXPECT_EQ(Call("physics_fixture_bind_ext", {f, double(a->id), 10, 0}, a).value, 1) << "the body's second fixture";
  // The first argument can be an instance id or an object index. The answer is 1 for a fixture
  // removed, 0 when the index is no longer there and -1 when no instance matches.
  EXPECT_EQ(Call("physics_remove_fixture", {double(a->id), 0}).value, 1);
  EXPECT_EQ(Call("physics_remove_fixture", {double(a->id), 0}).value, 0) << "gone already";
  EXPECT_EQ(Call("physics_remove_fixture", {1, 0}).value, -1) << "objB has no instance";
}

TEST_F(PhysicsBuiltinsTest, ParticleDataReadBackByPython) {
  int status = 0;
  QZ_SKIP_UNLESS(!Test_CommandOutput("command -v python3", &status).empty(), "python3 is needed");
  // The arguments are flags, position, velocity, colour, alpha and category. Particles are
  // numbered from 0 in the order they are made.
  const double first = Call("physics_particle_create", {0, 10, 20, 30, -40, 0x332211, 0.5, 7}).value;
  const double second = Call("physics_particle_create", {4, -5, 6, 0, 0, 0xFF, 1, -2}).value;
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  const int32_t buffer = Buffer_Create(256, 1, 1);
  IBuffer* b = Buffer_Get(buffer);
  // Starting at byte 3 shows that the data goes to the current position, with no rounding up to an
  // aligned one.
  b->Seek(0, 3);
  // The five bits ask for all the fields: flags, position, velocity, colour and category, 4 + 8 +
  // 8 + 4 + 4 = 28 bytes a particle.
  EXPECT_EQ(Call("physics_particle_get_data", {double(buffer), 1 | 2 | 4 | 8 | 16}).value, -1);
  EXPECT_EQ(b->Position(), 3) << "the position is put back";
  // The process id keeps test runs going on at the same time out of each other's file.
  const std::string path = "/tmp/quillory-physics-" + std::to_string(getpid()) + ".bin";
  {
    std::ofstream out(path, std::ios::binary);
    // 3 skipped bytes and two records of 28 make 59 bytes.
    out.write(reinterpret_cast<const char*>(b->Data()), 3 + 2 * 28);
  }
  const std::string text = Test_CommandOutput(
      "python3 -c \"import struct; d=open('" + path + "','rb').read()[3:]\n"
      "for i in range(2): print(*[round(v, 3) if isinstance(v, float) else v for v in "
      "struct.unpack_from('<IffffIi', d, i * 28)])\"",
      &status);
  std::remove(path.c_str());
  EXPECT_EQ(status, 0);
  // The colour is packed with alpha on top and the red and blue bytes swapped: 0x332211 at alpha
  // 0.5 gives 0x7F112233, which is 2131829299, with 127.5 cut to 0x7F. 0xFF at alpha 1 gives
  // 0xFFFF0000, which is 4294901760.
  EXPECT_EQ(text, "0 10.0 20.0 30.0 -40.0 2131829299 7\n4 -5.0 6.0 0.0 0.0 4294901760 -2\n");
  // Two particles exist, numbered 0 and 1, so index 2 is the first one past the end.
  EXPECT_EQ(Call("physics_particle_get_data_particle", {2, double(buffer), 1}).error, "") << "past the end: nothing";
  EXPECT_EQ(Call("physics_particle_get_data", {99, 1}).error, "Illegal Buffer Index");

  // Called with the two arguments it is registered with, it reads no third
  // (the sanitizer build sees a read past the two) and writes nothing.
  b->Seek(0, 0);
  const uint8_t before = b->Data()[0];
  int index = -1;
  ASSERT_TRUE(Function_Find("physics_particle_get_data_particle", &index));
  // Allocated at exactly two values, so that a read of a third leaves the allocation.
  auto* two = new RValue[2]{RValue_MakeReal(1), RValue_MakeReal(buffer)};
  RValue result = RValue_MakeReal(0);
  // Called straight from the table record, with the count and array under the test's control. The
  // result starts at 0, so the -1 below has to come from the builtin.
  g_BuiltinFunctions.records[index].function(result, nullptr, nullptr, 2, two);
  delete[] two;
  EXPECT_EQ(result.real, -1);
  EXPECT_EQ(b->Position(), 0);
  EXPECT_EQ(b->Data()[0], before);
}

TEST_F(PhysicsBuiltinsTest, GroupSlotsAreReusedAndJoinFreesOne) {
  // Begin, box and end have to run in this order: the first two describe the group, and end makes
  // it and answers its slot.
  auto group = [&](double x) {
    Call("physics_particle_group_begin", {0, 0, x, 0, 90, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
    Call("physics_particle_group_box", {0, 0});
    return Call("physics_particle_group_end", {}).value;
  };
  // The radius is set before any group, because it decides how densely a shape is filled and so
  // the particle counts compared below.
  Call("physics_particle_set_radius", {1});
  EXPECT_EQ(group(0), 0);
  EXPECT_EQ(group(100), 1);
  // The group was begun with angle 90 and reads back negated, as body angles do.
  EXPECT_NEAR(Call("physics_particle_group_get_angle", {0}).value, -90, 1e-4);
  const double count = Call("physics_particle_group_count", {1}).value;
  ASSERT_GT(count, 0);
  // The particles of group 1 move into group 0. Both were made from the same shape, so group 0
  // then holds twice the count.
  Call("physics_particle_group_join", {0, 1});
  EXPECT_EQ(Call("physics_particle_group_count", {0}).value, 2 * count);
  EXPECT_EQ(Call("physics_particle_group_count", {1}).value, 0) << "slot 1 is free";
  EXPECT_EQ(group(200), 1) << "and taken again";
  // Deleting frees slot 0 at once, and the next group takes it while slot 1 is still in use.
  Call("physics_particle_group_delete", {0});
  EXPECT_EQ(group(300), 0);
  // Handled as a move, a self-join could empty or free the group; the count has to stay as it was.
  Call("physics_particle_group_join", {1, 1});
  EXPECT_EQ(Call("physics_particle_group_count", {1}).value, count) << "joining a group with itself does nothing";
}

#ifndef QZ_SANITIZER_BUILD
// A particle group of more particles than an address space held short of
// them holds (Common/AddressSpaceCap.h): the allocator's report, -1, and a
// group of a size that fits is made afterwards.
TEST_F(PhysicsBuiltinsTest, AParticleGroupThatCannotBeHadReportsAndAnswersMinusOne) {
  // Describes the group and stops short of the end call, so that the allocation happens under the
  // cap.
  const auto group = [](double half) {
    Call("physics_particle_group_begin", {0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
    Call("physics_particle_group_box", {half, half});
  };
  Call("physics_particle_set_radius", {1});
  group(1200);  // about 2.6 million particles of 29 bytes, past 48 MiB
  // 2.6 million times 29 is about 75 million bytes, against a cap of 48 MiB, or 50331648 bytes.
  const CCappedCall got = Test_CallUnderCap("physics_particle_group_end()", uint64_t(48) << 20);
  // If the cap was not in force, the answers below would say nothing about running out of memory.
  ASSERT_TRUE(got.capped);
  // A report of at least 1 MiB shows that the particle storage was refused, and not some small
  // allocation on the way.
  EXPECT_GE(Test_ReportedBytes(got.error), uint64_t(1) << 20) << got.error;
  EXPECT_EQ(got.answer, "-1");
  EXPECT_TRUE(got.raised);
  group(10);
  // Any slot number will do; what counts is that groups can still be made after the failure.
  EXPECT_GE(Call("physics_particle_group_end", {}).value, 0);
}
#endif  // QZ_SANITIZER_BUILD

}  // namespace
