// The generator's sequence for fixed seeds and the draws each random
// builtin takes.
#include <cstdint>
#include <set>

#include "BuiltinTest.h"
#include "Files/Base/Random.h"

namespace {

// The first outputs after seeding, as an independent implementation of the
// generator gives them.
struct SeedSequence {
  uint32_t seed;
  uint32_t outputs[8];
};
const SeedSequence kSequences[] = {
    {0, {3473694700u, 3873705934u, 1301109006u, 3997463045u, 2359719656u, 1407885186u, 2011538702u, 2704849725u}},
    {12345, {2670599112u, 3933051648u, 907064960u, 1467223935u, 2237601355u, 2090021961u, 3069104401u, 3968898321u}},
    {4294967295u, {19489714u, 3579840736u, 2750223300u, 3331136406u, 234409894u, 2175217896u, 437087214u, 1304813120u}},
};

TEST(Random, FixedSeedsReproduceTheSequence) {
  for (const SeedSequence& s : kSequences) {
    // Setting a seed hands it back, and reading it afterwards must agree before anything is drawn,
    // so the outputs compared next surely belong to this row's seed.
    EXPECT_EQ(Random_SetSeed(s.seed), s.seed);
    EXPECT_EQ(Random_GetSeed(), s.seed);
    for (uint32_t expected : s.outputs) EXPECT_EQ(Random_Next(), expected) << "seed " << s.seed;
  }
  // Well past the state's 16 words the sequence still repeats exactly.
  Random_SetSeed(77);
  std::vector<uint32_t> first;
  for (int i = 0; i < 1000; ++i) first.push_back(Random_Next());
  Random_SetSeed(77);
  // ASSERT ends the test at the first difference; after one wrong output the rest would differ as
  // well.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Random_Next(), first[size_t(i)]);
}

TEST(Random, StateRoundTripsAndSeedingFillsSixteenBitWords) {
  Random_SetSeed(99);
  RandomState state;
  Random_GetState(&state);
  for (uint32_t w : state.words) EXPECT_LT(w, 65536u);
  EXPECT_EQ(state.index, 0u);
  uint32_t a = Random_Next(), b = Random_Next();
  Random_SetState(&state);
  EXPECT_EQ(Random_Next(), a);
  EXPECT_EQ(Random_Next(), b);
}

TEST(Random, DrawsAndRanges) {
  Random_SetSeed(0);
  double r = Random_Real(1.0);
  // The factor is 2^-32, so a 32-bit output lands in [0, 1): 3473694700 becomes about 0.80878.
  // Scaling by a power of two loses no bits, which is why exact equality of doubles can be asked
  // for.
  EXPECT_EQ(r, kSequences[0].outputs[0] * 2.3283064365386963e-10);
  // The sign of the bound is dropped: 3873705934 % 10 gives 4, not -4. The 64-bit draw below does
  // keep the sign.
  EXPECT_EQ(Random_Int(-10), kSequences[0].outputs[1] % 10);
  uint64_t r1 = kSequences[0].outputs[2], r2 = kSequences[0].outputs[3];
  // The first draw supplies the low 32 bits and the second the upper 31. Masking off the top bit
  // keeps the value non-negative, so its remainder is too, and negating it suits the negative
  // bound.
  int64_t big = static_cast<int64_t>(((r2 & 0x7FFFFFFF) << 32) | r1);
  EXPECT_EQ(Random_Int64(-1000000007), -(big % 1000000007));
  EXPECT_EQ(Random_Int64(INT64_MIN) <= 0, true) << "the most negative bound has a magnitude";
}

// How many outputs each builtin takes: the next output after the call is
// the one that many places further on.
TEST_F(BuiltinTest, EveryRandomBuiltinTakesItsDraws) {
  const struct {
    const char* call;
    int draws;
  } cases[] = {
      {"random(1)", 1},         {"random(-5)", 1},        {"random_range(2, 5)", 1},
      {"irandom(10)", 2},       {"irandom(0)", 2},        {"irandom(-3)", 2},
      {"irandom_range(3, 3)", 2}, {"irandom_range(5, 2)", 2}, {"choose(1, 2, 3)", 1},
      {"choose('a')", 1},       {"choose()", 0},          {"random_get_seed()", 0},
  };
  for (const auto& c : cases) {
    Random_SetSeed(12345);
    Text(c.call);
    // Row 1 holds the outputs for seed 12345, and reseeding before each call makes the draw count
    // an index into it. irandom(0) can only answer 0 yet uses two outputs, so 907064960 must
    // follow.
    EXPECT_EQ(Random_Next(), kSequences[1].outputs[c.draws]) << c.call;
  }
}

TEST_F(BuiltinTest, RandomBuiltinResults) {
  Random_SetSeed(0);
  EXPECT_EQ(Real("random(1)"), kSequences[0].outputs[0] * 2.3283064365386963e-10);
  Random_SetSeed(0);
  // Swapped ends give the same result as ordered ones: 0.80878 * 3 + 2 is about 4.426 for both
  // calls.
  EXPECT_EQ(Real("random_range(5, 2)"), kSequences[0].outputs[0] * 2.3283064365386963e-10 * 3 + 2);
  Random_SetSeed(0);
  EXPECT_EQ(Real("random_range(2, 5)"), kSequences[0].outputs[0] * 2.3283064365386963e-10 * 3 + 2);
  Random_SetSeed(0);
  // 3473694700 % 3 is 1, which picks the second argument, 20.
  EXPECT_EQ(Real("choose(10, 20, 30)"), (kSequences[0].outputs[0] % 3 + 1) * 10.0);
  EXPECT_EQ(Kind("choose('a', 'a')"), "string");
  EXPECT_EQ(Real("choose()"), 0);

  std::set<double> seen;
  for (int i = 0; i < 400; ++i) {
    double v = Real("irandom(-3)");
    EXPECT_TRUE(v == -3 || v == -2 || v == -1 || v == 0) << v;
    seen.insert(v);
    double w = Real("irandom_range(5, 2)");
    EXPECT_TRUE(w >= 2 && w <= 5 && w == static_cast<int>(w)) << w;
    EXPECT_EQ(Real("irandom(0)"), 0);
    EXPECT_EQ(Real("irandom_range(3, 3)"), 3);
    double x = Real("random(-2)");
    EXPECT_TRUE(x > -2 && x <= 0) << x;
    EXPECT_LT(Real("random(1)"), 1.0);
  }
  EXPECT_EQ(seen.size(), 4u);
  // The ends of the 64-bit range wrap instead of overflowing.
  Real("irandom_range(-9223372036854775807, 9223372036854775807)");
  Real("irandom(9223372036854775807)");
}

TEST_F(BuiltinTest, SeedsAsScriptsSetThem) {
  // The seed is kept as an unsigned 32-bit number, so -1 reads back as 4294967295.
  EXPECT_EQ(Real("random_set_seed(-1)"), 0);
  EXPECT_EQ(Real("random_get_seed()"), 4294967295.0);
  Text("random_set_seed(0)");
  EXPECT_EQ(Random_Next(), kSequences[0].outputs[0]) << "seed 0 is the program's start";
  EXPECT_EQ(Real("random_get_seed()"), 0);
  double seed = Real("randomize()");
  EXPECT_EQ(seed, Random_GetSeed());
  Real("randomise()");
}

}  // namespace
