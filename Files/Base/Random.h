// The runner's one pseudo-random generator: a 16-word WELL512 whose state a
// linear congruential step fills from a 32-bit seed. Every random decision
// of the runner and of the game's scripts draws from it, so a fixed seed
// replays the same numbers. Main thread only; there is no lock.
#pragma once

#include <cstdint>

inline constexpr int RANDOM_STATE_WORDS = 16;

// The whole generator state, in the order input recordings store it.
struct RandomState {
  uint32_t seed;
  uint32_t index;  // 0..15
  uint32_t words[RANDOM_STATE_WORDS];
};

// Refills the words from the seed, restarts at word 0, keeps the seed;
// returns it. The program starts as if seeded with 0.
uint32_t Random_SetSeed(uint32_t seed);
uint32_t Random_GetSeed();
// The next 32-bit output.
uint32_t Random_Next();
// One draw: 0 .. |n| - 1.
uint32_t Random_Int(int32_t n);
// One draw: [0, x) for x > 0 (the draw times 2^-32, times x unless x is 1).
double Random_Real(double x);
// Two draws: magnitude below |n|, with the sign of n.
int64_t Random_Int64(int64_t n);
// A new seed from the clock.
uint32_t Random_SeedFromClock();
// The seed randomize takes: the clock's, unless a fixed one was set (the
// test switch QUILLORY_TEST_SEED); fixed false goes back to the clock.
void Random_SetRandomizeSeed(bool fixed, uint32_t seed);
uint32_t Random_RandomizeSeed();

void Random_GetState(RandomState* out);
void Random_SetState(const RandomState* state);
