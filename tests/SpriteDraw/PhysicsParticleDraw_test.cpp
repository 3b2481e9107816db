// The physics world's particles drawn with a sprite frame: two triangles a
// particle in one triangle-list batch, corners from the frame's crop and the
// sprite's origin, texture coordinates from the page entry, and the
// particles chosen by type mask and category.
#include <cmath>

#include "Common/RunnerState.h"
#include "Files/Function/Function_Physics.h"
#include "Files/Graphics/Shared/Graphics_TexturePage.h"
#include "Files/Physics/Physics_Main.h"
#include "Files/Room/Room_Class.h"
#include "SpriteDraw/SpriteDrawTest.h"

namespace {

class PhysicsParticleDrawTest : public SpriteDrawTest {
 protected:
  void SetUp() override {
    SpriteDrawTest::SetUp();
    InitPhysicsFunctions();
    m_room.physicsWorld = PhysicsWorld_Create(0.5f, 60);  // exact in binary: corners are hand-computed
    m_currentRoom.Set(&m_room);
    // Frame 1 of sprThree is cropped: its 8 x 8 stored rectangle sits at
    // (1, 2) of the frame.
    TPageEntry* e = Three()->GetTPE(1);
    e->targetX = 1;
    e->targetY = 2;
  }
  void TearDown() override {
    m_currentRoom.Set(nullptr);
    PhysicsWorld_Destroy(m_room.physicsWorld);
    m_room.physicsWorld = nullptr;
    SpriteDrawTest::TearDown();
  }
  static RValue N(double v) { return RValue_MakeReal(v); }
  // A particle at (x, y) pixels; colour red in the low byte.
  static void Particle(uint32_t flags, double x, double y, uint32_t colour, double alpha, int32_t category) {
    ASSERT_EQ(CallAs(nullptr, "physics_particle_create",
                     {N(flags), N(x), N(y), N(0), N(0), N(colour), N(alpha), N(category)}),
              "");
  }
  CRoomDef m_room;
  ScopedSwitch<CRoomDef*> m_currentRoom{g_CurrentRoom};
};

struct Corner {
  float x, y, u, v;
};

// Each quad's six vertices are TL, TR, BR, BR, BL, TL.
void ExpectQuad(const std::vector<TexturedVertex>& v, size_t first, const Corner (&c)[4], uint32_t colour) {
  static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
  for (int k = 0; k < 6; ++k) {
    const TexturedVertex& got = v[first + size_t(k)];
    const Corner& want = c[kOrder[k]];
    SCOPED_TRACE(testing::Message() << "vertex " << first + size_t(k));
    EXPECT_NEAR(got.x, want.x, 1e-5);
    EXPECT_NEAR(got.y, want.y, 1e-5);
    EXPECT_EQ(got.u, want.u);
    EXPECT_EQ(got.v, want.v);
    EXPECT_EQ(got.colour, colour);
    EXPECT_EQ(got.z, 0.0f);
  }
}
}  // namespace

TEST_F(PhysicsParticleDrawTest, QuadsFollowTheFrameTheOriginAndTheParticles) {
  Particle(0, 10, 20, 0x332211, 1.0, 0);     // water, category 0
  Particle(4, 30, 40, 0x0000FF, 0.5, 0);     // wall
  Particle(0, 50, 60, 0x00FF00, 0.25, 7);    // water, category 7
  // sprThree: origin (4, 4); frame 1 at u 8/64..16/64, cropped at (1, 2).
  const float u0 = 8.0f / 64, u1 = 16.0f / 64, v1 = 8.0f / 64;
  // Plain: the crop offset minus the origin, each particle's own colour.
  const Corner at10[4] = {{7, 18, u0, 0}, {15, 18, u1, 0}, {15, 26, u1, v1}, {7, 26, u0, v1}};
  const Corner at30[4] = {{27, 38, u0, 0}, {35, 38, u1, 0}, {35, 46, u1, v1}, {27, 46, u0, v1}};
  const Corner at50[4] = {{47, 58, u0, 0}, {55, 58, u1, 0}, {55, 66, u1, v1}, {47, 66, u0, v1}};
  // Extended at x scale 2, y scale 0.5: left (1 - 4) x 2, right + 8 x 2.
  const Corner wide10[4] = {{4, 19, u0, 0}, {20, 19, u1, 0}, {20, 23, u1, v1}, {4, 23, u0, v1}};
  // Turned 90 degrees: an offset (dx, dy) becomes (dy, -dx).
  const Corner turned10[4] = {{8, 23, u0, 0}, {8, 15, u1, 0}, {16, 15, u1, v1}, {16, 23, u0, v1}};

  struct Case {
    const char* what;
    std::vector<RValue> args;  // physics_particle_draw, or _ext with 9
    std::vector<const Corner (*)[4]> quads;
    std::vector<uint32_t> colours;
  };
  const Case cases[] = {
      {"type mask 0: water only", {N(0), N(0), N(kThree), N(1)}, {&at10, &at50}, {0xFF332211u, 0x3F00FF00u}},
      {"the wall's flag", {N(4), N(0), N(kThree), N(4)}, {&at10, &at30, &at50},
       {0xFF332211u, 0x7F0000FFu, 0x3F00FF00u}},
      {"category 7", {N(4), N(7), N(kThree), N(-2)}, {&at50}, {0x3F00FF00u}},
      {"no match", {N(4), N(9), N(kThree), N(1)}, {}, {}},
      {"scaled, one colour", {N(0), N(0), N(kThree), N(1), N(2), N(0.5), N(0), N(0x123456), N(0.5)},
       {&wide10, nullptr}, {0x7F123456u, 0x7F123456u}},
      {"turned", {N(0), N(0), N(kThree), N(1), N(1), N(1), N(90), N(0xFFFFFF), N(2)}, {&turned10, nullptr},
       {0xFFFFFFFFu, 0xFFFFFFFFu}},
      {"no sprite", {N(0), N(0), N(99), N(0)}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* name = c.args.size() == 9 ? "physics_particle_draw_ext" : "physics_particle_draw";
    ASSERT_EQ(CallAs(nullptr, name, c.args), "");
    const std::vector<TexturedVertex> v = Drawn();
    ASSERT_EQ(v.size(), 6 * c.quads.size());
    for (size_t q = 0; q < c.quads.size(); ++q)
      if (c.quads[q]) ExpectQuad(v, 6 * q, *c.quads[q], c.colours[q]);
  }
}

// Many particles are asked for in runs of whole quads within the batch's
// limit; every one is drawn.
TEST_F(PhysicsParticleDrawTest, LargeCountsGoInRunsOfWholeQuads) {
  CPhysicsParticles& p = m_room.physicsWorld->particles;
  const int32_t perRun = GR_Batch_MaxVerts() / 6;
  for (int32_t i = 0; i < perRun + 1; ++i) p.Create(0, b2Vec2(float(i % 100), float(i / 100)), b2Vec2(0, 0), 0, 0);
  const int32_t before = GR_Batch_GetStats().requests;
  ASSERT_EQ(CallAs(nullptr, "physics_particle_draw", {N(0), N(0), N(kThree), N(0)}), "");
  EXPECT_EQ(GR_Batch_GetStats().requests - before, 2);
  const std::vector<TexturedVertex> v = Drawn();
  ASSERT_EQ(v.size(), size_t(6 * (perRun + 1)));
  const TexturedVertex& last = v[v.size() - 6];  // the last particle's top-left corner
  EXPECT_EQ(last.x, float(perRun % 100) * 2 - 4);
  EXPECT_EQ(last.y, float(perRun / 100) * 2 - 4);
}

TEST_F(PhysicsParticleDrawTest, WithoutAWorldBothFormsReportIt) {
  ScopedSwitch currentRoom(g_CurrentRoom, nullptr);
  for (const char* name : {"physics_particle_draw", "physics_particle_draw_ext"})
    EXPECT_EQ(CallAs(nullptr, name, std::vector<RValue>(9, N(0))),
              "physics_particles_draw() The current room does not have a physics world representation")
        << name;
}
