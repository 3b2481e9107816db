// Types, systems and emitters: slots handed out and reused, defaults and
// what a clear keeps, the answers for bad indices, the two stream messages,
// the depth-change queue, and the registrations with and without layers.
#include <cstring>

#include "Common/RunnerState.h"
#include "Files/Code/Code_Function.h"
#include "Files/Particle/Particle_Draw.h"
#include "Particles/ParticleFixture.h"

namespace {

TEST_F(ParticleTest, TablesHandOutTheLowestEmptySlotAndGrowByOne) {
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ParticleType_Create(), i);
  // Freeing slot 2 leaves a hole between live types, so the count falls to 3. The next create
  // fills the hole and answers 2. With slots 0 to 3 taken again, the one after it has to extend
  // the table and answers 4.
  ParticleType_Destroy(2);
  EXPECT_FALSE(ParticleType_Exists(2));
  EXPECT_EQ(ParticleType_CountUsed(), 3);
  EXPECT_EQ(ParticleType_Create(), 2);
  EXPECT_EQ(ParticleType_Create(), 4);

  EXPECT_EQ(ParticleSystem_Create(-1, true), 0);
  EXPECT_EQ(ParticleSystem_Create(-1, true), 1);
  // Systems follow the same rule. The used count leaves out the freed slot 0, and the next create
  // takes it again, so the table still has two entries at the end instead of three.
  ParticleSystem_Destroy(0);
  EXPECT_EQ(ParticleSystem_CountUsed(), 1);
  EXPECT_EQ(ParticleSystem_Create(-1, true), 0);
  EXPECT_EQ(ParticleSystem_TableSize(), 2);
}

TEST_F(ParticleTest, EmitterSlotsAreReusedEmptyAndCountedOverAllSystems) {
  int32_t a = ParticleSystem_Create(-1, true), b = ParticleSystem_Create(-1, true);
  EXPECT_EQ(ParticleEmitter_Create(a), 0);
  EXPECT_EQ(ParticleEmitter_Create(a), 1);
  EXPECT_EQ(ParticleEmitter_Create(b), 0);
  // Values other than zero are stored in emitter 0 here so that the checks after its slot is
  // reused can tell an emptied record from a leftover one: xmax is 2 and the stream number 5
  // before the destroy.
  ParticleEmitter_SetRegion(a, 0, 1, 2, 3, 4, PS_SHAPE_ELLIPSE, PT_DISTR_GAUSSIAN);
  ParticleEmitter_SetStream(a, 0, 0, 5);
  EXPECT_EQ(ParticleEmitter_CountUsed(), 3);
  ParticleEmitter_Destroy(a, 0);
  ParticleEmitter_Destroy(a, 0);  // not in use any more: counted once
  EXPECT_EQ(ParticleEmitter_CountUsed(), 2);
  EXPECT_FALSE(ParticleEmitter_Exists(a, 0));
  EXPECT_EQ(ParticleEmitter_Create(a), 0);
  const PartEmitter* e = ParticleEmitter_Get(a, 0);
  EXPECT_EQ(e->xmax, 0);
  EXPECT_EQ(e->streamNumber, 0);
  EXPECT_EQ(e->shape, 0);
  // System a owns emitter 0, created for the second time, and emitter 1. Losing both leaves the
  // single emitter of b, and destroying b itself takes that one out of the total too.
  ParticleSystem_Reset(a, false);  // its two emitters go
  EXPECT_EQ(ParticleEmitter_CountUsed(), 1);
  ParticleSystem_Destroy(b);
  EXPECT_EQ(ParticleEmitter_CountUsed(), 0);
}

TEST_F(ParticleTest, ClearStoresTheDefaultsButKeepsAdditiveAndColourWordsFourToSix) {
  int32_t t = ParticleType_Create();
  // The reference is taken once and read again after each setter and after the clear, so it relies
  // on those calls changing the record in place.
  const PartType& r = *ParticleType_Get(t);
  EXPECT_EQ(r.sprite, -1);
  EXPECT_EQ(r.animate, 1);
  EXPECT_EQ(r.lifeMin, 100);
  EXPECT_EQ(r.gravityDirection, 270);
  EXPECT_EQ(r.colour[0], 0xFFFFFF);
  EXPECT_EQ(r.colour[3], 0);
  EXPECT_EQ(r.additive, 0);
  // The six arguments land in colour words 0 to 5. The clear sets words 0 to 2 back to white and
  // leaves 4, 5 and 6 in words 3 to 5, which is why colour[3] reads 4 afterwards and not the 0 of
  // a new type.
  ParticleType_SetColourRGB(t, 1, 2, 3, 4, 5, 6);
  ParticleType_SetBlend(t, true);
  ParticleType_SetLife(t, 5, 7);
  ParticleType_Clear(t);
  EXPECT_EQ(r.colourMode, 0);
  EXPECT_EQ(r.colour[0], 0xFFFFFF);
  EXPECT_EQ(r.colour[2], 0xFFFFFF);
  EXPECT_EQ(r.colour[3], 4);
  EXPECT_EQ(r.colour[5], 6);
  EXPECT_EQ(r.additive, 1);
  EXPECT_EQ(r.lifeMin, 100);

  // With two alphas given, the middle one is filled in as their mean: (1 + 0) / 2 = 0.5.
  ParticleType_SetAlpha2(t, 1, 0);
  EXPECT_FLOAT_EQ(r.alpha2, 0.5f);
  // A sprite and a shape exclude each other here: setting shape 4 puts the sprite index 3 back to
  // -1.
  ParticleType_SetSprite(t, 3, false, true, true);
  ParticleType_SetShape(t, 4);
  EXPECT_EQ(r.sprite, -1);
  EXPECT_EQ(r.shape, 4);
}

TEST_F(ParticleTest, BadIndicesAnswerTheirNeutralValues) {
  // Both records get index 0 and are destroyed again, so the cases meet a slot that was used and
  // emptied as well as indices that were never handed out, such as -1, -3 and 7.
  int32_t t = ParticleType_Create();
  int32_t s = ParticleSystem_Create(-1, true);
  ParticleType_Destroy(t);
  ParticleSystem_Destroy(s);
  const struct {
    const char* name;
    std::vector<double> args;
    double answer;
  } kCases[] = {
      {"part_type_exists", {0}, 0},      {"part_type_exists", {-1}, 0},       {"part_system_exists", {0}, 0},
      {"part_system_exists", {7}, 0},    {"part_particles_count", {0}, 0},    {"part_emitter_create", {0}, -1},
      {"part_emitter_exists", {0, 0}, 0}, {"part_emitter_exists", {-3, 0}, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(Call(c.name, c.args), c.answer) << c.name;
  // Setters on missing records change nothing and raise nothing.
  EXPECT_EQ(Call("part_type_life", {0, 3, 3}), -999);
  // The depth setter must not queue a change for a system that does not exist, so the pending
  // count below stays 0.
  EXPECT_EQ(Call("part_system_depth", {0, 10}), -999);
  EXPECT_EQ(ParticleSystem_PendingDepthChangeCount(), 0);
  EXPECT_EQ(ParticleType_CountUsed(), 0);
}

TEST_F(ParticleTest, StreamAndCreationOnMissingRecordsWriteTheirMessages) {
  const struct {
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    void (*call)();
    const char* message;
  } kCases[] = {
      {[] { ParticleEmitter_SetStream(5, 0, 0, 1); }, "part_emitter_stream :: particle system does not exist!\n"},
      {[] { ParticleEmitter_SetStream(0, 3, 0, 1); }, "part_emitter_stream :: specified emitter does not exist\n"},
      {[] { ParticleSystem_CreateParticles(5, 0, 0, 0, 1); },
       "part_particles_create :: particle system does not exist!\n"},
      {[] { ParticleSystem_CreateParticles(0, 0, 0, 9, 1); },
       "part_particles_create :: particle type does not exist!\n"},
  };
  // System 0 exists but has no emitters, and there are no types. Index 5 therefore fails on the
  // system, while index 0 gets past that check and fails on emitter 3 or type 9. Type 0 is missing
  // in the third case as well, yet the message names the system, so that check comes first.
  ParticleSystem_Create(-1, true);
  for (const auto& c : kCases) {
    // The comparison is with the whole console text, so each case has to start from an empty one.
    m_console.text.clear();
    c.call();
    EXPECT_EQ(m_console.text, c.message);
  }
  EXPECT_EQ(ParticleSystem_CountParticles(0), 0);
}

TEST_F(ParticleTest, SetStreamIgnoresWhetherTheEmitterIsInUse) {
  int32_t s = ParticleSystem_Create(-1, true);
  int32_t e = ParticleEmitter_Create(s);
  ParticleEmitter_Destroy(s, e);
  // A destroyed emitter keeps its record in the list of its system, so the stream number can still
  // be stored there. Type 2 does not exist either, and that raises no message.
  ParticleEmitter_SetStream(s, e, 2, 7);
  EXPECT_EQ(ParticleSystem_Get(s)->emitters[e]->streamNumber, 7);
  EXPECT_EQ(m_console.text, "");
}

TEST_F(ParticleTest, DepthChangesQueueOncePerSystemAndDrain) {
  for (int i = 0; i < 40; ++i) ParticleSystem_Create(-1, true);
  // The second round sets every depth again. The 80 calls leave 40 entries, because a system
  // already waiting in the queue is not added twice.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 40; ++i) ParticleSystem_SetDepth(i, static_cast<float>(i));
  EXPECT_EQ(ParticleSystem_PendingDepthChangeCount(), 40);
  // The new depth is in the record before the queue is processed, so a reader does not have to
  // wait for the drain.
  EXPECT_EQ(ParticleSystem_Get(39)->depth, 39);
  ParticleSystem_ProcessDepthChanges();
  EXPECT_EQ(ParticleSystem_PendingDepthChangeCount(), 0);
}

TEST_F(ParticleTest, ResetKeepsTheSystemAndRestoresItsSettings) {
  int32_t s = ParticleSystem_Create(-1, true);
  int32_t t = ParticleType_Create();
  ParticleSystem_CreateParticles(s, 0, 0, t, 3);
  ParticleSystem_SetPosition(s, 5, 6);
  ParticleSystem_SetDrawOrder(s, false);
  ParticleSystem_SetAutomaticDraw(s, false);
  EXPECT_EQ(Call("part_system_clear", {double(s)}), -999);
  const PartSystem& r = *ParticleSystem_Get(s);
  EXPECT_EQ(r.count, 0);
  // A capacity of 0 shows that the particle array itself is given up, not just its count set back.
  EXPECT_EQ(r.capacity, 0);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.oldToNew, 1);
  EXPECT_EQ(r.automaticDraw, 1);
  EXPECT_EQ(r.depth, 0);
}

// The registrations: 61 with the layer model, 58 without; each
// color/colour pair shares one body.
TEST_F(ParticleTest, RegistrationsWithAndWithoutTheLayerModel) {
  ScopedSwitch dataVersion2(g_DataVersion2);
  for (bool layers : {false, true}) {
    // Registrations add to one shared table, so it has to be emptied before each round, or the
    // count and the first and last records would include the round before.
    Function_Free();
    // The switch must be set before the registration, which decides by it whether the layer
    // functions go in.
    dataVersion2.Set(layers);
    InitParticleFunctions();
    EXPECT_EQ(g_BuiltinFunctions.count, layers ? 61 : 58);
    int index = -1;
    EXPECT_EQ(Function_Find("part_system_layer", &index), layers);
    EXPECT_STREQ(g_BuiltinFunctions.records[0].name, "part_type_create");
    EXPECT_STREQ(g_BuiltinFunctions.records[g_BuiltinFunctions.count - 1].name, "effect_clear");
  }
  const char* kPairs[][2] = {{"part_type_color_mix", "part_type_colour_mix"},
                             {"part_type_color_rgb", "part_type_colour_rgb"},
                             {"part_type_color_hsv", "part_type_colour_hsv"},
                             {"part_type_color1", "part_type_colour1"},
                             {"part_type_color2", "part_type_colour2"},
                             {"part_type_color3", "part_type_colour3"},
                             {"part_particles_create_color", "part_particles_create_colour"}};
  for (const auto& pair : kPairs) {
    int a = -1, b = -1;
    // The assertion stops the test when a name is missing, since an index left at -1 would be used
    // on the records below.
    ASSERT_TRUE(Function_Find(pair[0], &a) && Function_Find(pair[1], &b)) << pair[0];
    EXPECT_EQ(g_BuiltinFunctions.records[a].function, g_BuiltinFunctions.records[b].function) << pair[0];
  }
}

}  // namespace

namespace {

// The depth walk of rooms without layers takes systems from the highest
// depth down; systems drawn only by script are passed over.
TEST_F(ParticleTest, TheDepthWalkVisitsAutomaticallyDrawnSystemsFromTheHighestDepth) {
  // With no systems the walk starts at the same value that ends it, so a loop over the depths does
  // nothing.
  EXPECT_EQ(ParticleSystem_GetMaxDepth(), PARTICLE_NO_DEPTH);
  const float kDepths[] = {10, -5, 300, 10.005f, 50};
  for (float d : kDepths) ParticleSystem_SetDepth(ParticleSystem_Create(-1, true), d);
  // Systems were created in the order of the depths, so index 4 is the fifth one.
  ParticleSystem_SetAutomaticDraw(4, false);  // depth 50
  std::vector<float> walk;
  // Each call answers the next depth strictly below d. Depths as close as 10.005 and 10 are still
  // separate stops, and the walk leaves out 50.
  for (float d = ParticleSystem_GetMaxDepth(); d > -1e8f; d = ParticleSystem_GetNextDepth(d)) walk.push_back(d);
  EXPECT_EQ(walk, (std::vector<float>{300, 10.005f, 10, -5}));
  EXPECT_EQ(ParticleSystem_GetNextDepth(-5), PARTICLE_NO_DEPTH);
}

}  // namespace
