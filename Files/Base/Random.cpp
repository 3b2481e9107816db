#include "Files/Base/Random.h"

#include "Files/Support/Timing.h"

namespace {
constexpr uint32_t kLcgMultiplier = 214013;
constexpr uint32_t kLcgIncrement = 2531011;
constexpr double kTwoToMinus32 = 2.3283064365386963e-10;

RandomState s_state;

void Fill(uint32_t seed) {
  uint32_t y = seed;
  for (uint32_t& w : s_state.words) {
    y = (y * kLcgMultiplier + kLcgIncrement) >> 16;
    w = y;
  }
  s_state.index = 0;
  s_state.seed = seed;
}

// The state is ready before any static constructor can draw from it.
[[maybe_unused]] const bool s_seeded = (Fill(0), true);
}  // namespace

uint32_t Random_SetSeed(uint32_t seed) {
  Fill(seed);
  return seed;
}

uint32_t Random_GetSeed() { return s_state.seed; }

uint32_t Random_Next() {
  uint32_t* w = s_state.words;
  uint32_t i = s_state.index;
  uint32_t a = w[i];
  uint32_t c = w[(i + 13) & 15];
  uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
  c = w[(i + 9) & 15];
  c ^= c >> 11;
  a = b ^ c;
  w[i] = a;
  uint32_t d = a ^ ((a << 5) & 0xDA442D24u);
  i = (i + 15) & 15;
  s_state.index = i;
  a = w[i];
  w[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
  return w[i];
}

uint32_t Random_Int(int32_t n) {
  uint32_t r = Random_Next();
  uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  return m ? r % m : 0;
}

double Random_Real(double x) {
  double r = static_cast<double>(Random_Next()) * kTwoToMinus32;
  return x == 1.0 ? r : r * x;
}

int64_t Random_Int64(int64_t n) {
  uint64_t r1 = Random_Next();
  uint64_t r2 = Random_Next();
  auto r = static_cast<int64_t>(((r2 & 0x7FFFFFFFu) << 32) | r1);
  if (n == 0) return 0;
  // The magnitude in unsigned arithmetic: |INT64_MIN| has no signed form.
  uint64_t m = n < 0 ? 0u - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  auto v = static_cast<int64_t>(static_cast<uint64_t>(r) % m);
  return n < 0 ? -v : v;
}

uint32_t Random_SeedFromClock() {
  uint64_t t = static_cast<uint64_t>(Timing_GetMicroseconds()) + static_cast<uint64_t>(Timing_GetStartReading());
  auto lo = static_cast<uint32_t>(t);
  auto hi = static_cast<uint32_t>(t >> 32);
  return (lo + hi) ^ (lo >> 16) ^ (lo << 16);
}

namespace {
bool s_fixedRandomize = false;
uint32_t s_randomizeSeed = 0;
}  // namespace

void Random_SetRandomizeSeed(bool fixed, uint32_t seed) {
  s_fixedRandomize = fixed;
  s_randomizeSeed = seed;
}

uint32_t Random_RandomizeSeed() { return s_fixedRandomize ? s_randomizeSeed : Random_SeedFromClock(); }

void Random_GetState(RandomState* out) { *out = s_state; }

void Random_SetState(const RandomState* state) {
  s_state = *state;
  s_state.index &= 15;
}
