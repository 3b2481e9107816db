// Cosine and sine for the per-step motion. The motion rounds the library's
// double results to single precision, so any double within a small
// distance of them rounds the same unless a single-precision rounding
// boundary lies within that distance; that is tested on every answer, and
// the library answers those (about one in tens of thousands) and the
// arguments past the short range reduction.
#include "Files/Particle/Particle_Trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Files/Particle/Particle_Math.h"

namespace {

// pi/2 in three parts of 33 bits or fewer: k * part is exact for |k| < 2^20.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kLargestReduced = 1e6;  // |k| stays well below 2^20
constexpr double kRoundingShift = 0x1.8p52;

// Taylor series on |r| <= pi/4 + a little, summed in Estrin's order (short
// chains of dependent operations): the truncation is below 3e-14 of the
// value for the sine and 2e-15 for the cosine, far inside the margin below.
template <typename T>
T SinNear(T r) {
  const T z = r * r, z2 = z * z, z4 = z2 * z2;
  const T p = (-1.0 / 6.0 + z * (1.0 / 120.0)) + z2 * (-1.0 / 5040.0 + z * (1.0 / 362880.0)) +
                   z4 * (-1.0 / 39916800.0 + z * (1.0 / 6227020800.0));
  return r + r * z * p;
}
template <typename T>
T CosNear(T r) {
  const T z = r * r, z2 = z * z, z4 = z2 * z2;
  const T p = (0.5 - z * (1.0 / 24.0)) + z2 * (1.0 / 720.0 - z * (1.0 / 40320.0)) +
                   z4 * ((1.0 / 3628800.0 - z * (1.0 / 479001600.0)) + z2 * (1.0 / 87178291200.0));
  return 1.0 - z * p;
}

// Single precision keeps 24 of the 53 bits and rounds by the 29 it drops:
// the rounding is beyond doubt unless they lie within kMargin units of the
// last place of half way (0x10000000), or the value is too small for the
// rule (single precision's subnormals). The evaluation's error (about 2^7
// units for the sine's truncation, a few for the roundings) and the
// library's (under one) are far inside 2^13 units; about one value in
// 32,768 goes to the library.
constexpr uint64_t kDropped = (uint64_t(1) << 29) - 1;
constexpr uint64_t kHalfWay = uint64_t(1) << 28;
constexpr uint64_t kMargin = uint64_t(1) << 13;
constexpr uint64_t kSmallestExponent = 1023 - 125;

uint64_t Bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}
double FromBits(uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}
bool RoundsSurely(uint64_t bits) {
  return (bits & kDropped) - (kHalfWay - kMargin) > 2 * kMargin && ((bits >> 52) & 0x7FF) >= kSmallestExponent;
}

// Two angles' worth of the same steps, in the two lanes of a vector.
typedef double PairOfDoubles __attribute__((vector_size(16)));

template <typename T>
T Reduce(T x, T* k) {
  // Adding and taking away 1.5 * 2^52 rounds to the nearest integer (ties
  // to even) in two additions, without a call into the C library.
  *k = (x * kTwoOverPi + kRoundingShift) - kRoundingShift;
  return ((x - *k * kHalfPi1) - *k * kHalfPi2) - *k * kHalfPi3;
}

// The quadrant's order and signs chosen without a branch (the quadrants
// of successive particles follow no pattern), then the rounding, else the
// library.
ParticleCosSin Settle(double x, double k, double sr, double cr) {
  const uint64_t q = static_cast<uint64_t>(static_cast<int64_t>(k)) & 3;
  const uint64_t swap = uint64_t(0) - (q & 1);
  const uint64_t srBits = Bits(sr), crBits = Bits(cr);
  const uint64_t c = ((crBits & ~swap) | (srBits & swap)) ^ (((q + 1) & 2) << 62);
  const uint64_t s = ((srBits & ~swap) | (crBits & swap)) ^ ((q & 2) << 62);
  if (RoundsSurely(c) && RoundsSurely(s)) return {static_cast<float>(FromBits(c)), static_cast<float>(FromBits(s))};
  return {static_cast<float>(std::cos(x)), static_cast<float>(std::sin(x))};
}

ParticleCosSin Library(double x) { return {static_cast<float>(std::cos(x)), static_cast<float>(std::sin(x))}; }

}  // namespace

ParticleCosSin Particle_CosSin(float degrees) {
  const double x = static_cast<double>(degrees * PARTICLE_RADIANS);
  if (!(std::fabs(x) <= kLargestReduced)) return Library(x);
  double k;
  const double r = Reduce(x, &k);
  return Settle(x, k, SinNear(r), CosNear(r));
}

void Particle_CosSinPair(float first, float second, ParticleCosSin* out) {
  const double x0 = static_cast<double>(first * PARTICLE_RADIANS);
  const double x1 = static_cast<double>(second * PARTICLE_RADIANS);
  if (!(std::fabs(x0) <= kLargestReduced && std::fabs(x1) <= kLargestReduced)) {
    out[0] = Particle_CosSin(first);
    out[1] = Particle_CosSin(second);
    return;
  }
  PairOfDoubles k;
  const PairOfDoubles r = Reduce(PairOfDoubles{x0, x1}, &k);
  const PairOfDoubles sr = SinNear(r), cr = CosNear(r);
  out[0] = Settle(x0, k[0], sr[0], cr[0]);
  out[1] = Settle(x1, k[1], sr[1], cr[1]);
}
