/*
 * Reduces an image's colours to 256 entries and then maps any colour to its nearest entry. The
 * constructor lays out a ramp of greys, Run pulls it towards sampled pixels in Learn, rounds it to
 * bytes and has BuildIndex sort it by green, and Nearest searches that order. Colour and Nearest
 * give results only after Run. The pixels are not copied, so they must stay in place until Run
 * returns.
 */
#include "Files/Support/NeuQuant.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {
constexpr int kCycles = 100;
constexpr int kSpecials = 3;  // black, white, background
constexpr int kBackground = kSpecials - 1;
constexpr int kMaxEntry = CNeuQuant::kNetSize - 1;
constexpr int kInitRadius = CNeuQuant::kNetSize >> 3;  // 32
// The radius is decayed with 6 extra fraction bits, so that small decreases are not lost to
// whole-number rounding.
constexpr int kRadiusBiasShift = 6;
constexpr int kInitBiasRadius = kInitRadius << kRadiusBiasShift;
constexpr int kRadiusDecrement = 30;
constexpr int kAlphaBiasShift = 10;
constexpr int kInitAlpha = 1 << kAlphaBiasShift;  // 1024
constexpr int kRadBias = 1 << 8;
constexpr double kAlphaRadBias = double(kInitAlpha) * kRadBias;
constexpr double kBeta = 1.0 / 1024.0;
constexpr double kBetaGamma = kBeta * 1024.0;  // beta x gamma
constexpr int kPrimes[] = {499, 491, 487};
constexpr int kLastPrime = 503;

int Red(uint32_t p) { return int(p & 0xFF); }
int Green(uint32_t p) { return int(p >> 8 & 0xFF); }
int Blue(uint32_t p) { return int(p >> 16 & 0xFF); }

uint8_t Rounded(double v) { return uint8_t(std::clamp(int(v + 0.5), 0, 255)); }

// A step through the pixels that visits them out of their order: a prime
// that does not divide the count.
int64_t SampleStep(int64_t count) {
  // A prime that does not divide the count shares no factor with it, so the walk reaches each
  // pixel before it repeats one. A count of 998 is 2 x 499, so it gets 491.
  for (int prime : kPrimes)
    if (count % prime != 0) return prime;
  return kLastPrime;
}
}  // namespace

CNeuQuant::CNeuQuant(const uint32_t* pixels, int64_t count, int sampleFactor)
    : m_pixels(pixels), m_count(count), m_sampleFactor(std::clamp(sampleFactor, 1, 30)) {
  m_network[0] = {0, 0, 0};
  m_network[1] = {255, 255, 255};
  m_network[2] = {0, 0, 0};
  for (int i = kSpecials; i < kNetSize; ++i) {
    // Entry 3 starts at 0 and entry 255 at 252 * 255 / 253, about 254.
    const double grey = double(i - kSpecials) * 255.0 / double(kNetSize - kSpecials);
    m_network[i] = {grey, grey, grey};
  }
  for (int i = 0; i < kNetSize; ++i) {
    m_freq[i] = 1.0 / kNetSize;
    m_bias[i] = 0;
  }
}

void CNeuQuant::Run() {
  // With no pixels, or fewer than the sample factor, the starting greys become the palette.
  if (m_count > 0) Learn();
  for (int i = 0; i < kNetSize; ++i) {
    const CNeuron& n = m_network[i];
    m_colours[i] = {Rounded(n.r), Rounded(n.g), Rounded(n.b)};
  }
  BuildIndex();
}

int CNeuQuant::SpecialFind(double r, double g, double b) const {
  for (int i = 0; i < kSpecials; ++i) {
    const CNeuron& n = m_network[i];
    // Exact comparison works because the reserved entries are never moved and so hold whole
    // numbers, as the pixels do. A match lets Learn skip the training for that pixel.
    if (n.r == r && n.g == g && n.b == b) return i;
  }
  return -1;
}

// The winner by distance less bias; every entry's frequency decays and the
// nearest one's grows, so rarely winning entries get a head start.
int CNeuQuant::Contest(double r, double g, double b) {
  double best = 1e30, bestBiased = 1e30;
  int bestEntry = -1, bestBiasedEntry = -1;
  for (int i = kSpecials; i < kNetSize; ++i) {
    const CNeuron& n = m_network[i];
    const double distance = std::fabs(n.r - r) + std::fabs(n.g - g) + std::fabs(n.b - b);
    if (distance < best) {
      best = distance;
      bestEntry = i;
    }
    const double biased = distance - m_bias[i];
    if (biased < bestBiased) {
      bestBiased = biased;
      bestBiasedEntry = i;
    }
    // A bias grows by the entry's frequency at each contest and drops by 1 when that entry is
    // nearest, so one that seldom wins slowly gains an advantage.
    m_freq[i] -= kBeta * m_freq[i];
    m_bias[i] += kBetaGamma * m_freq[i];
  }
  // The nearest entry pays for the win even when the biased one is returned to be moved.
  m_freq[bestEntry] += kBeta;
  m_bias[bestEntry] -= kBetaGamma;
  return bestBiasedEntry;
}

void CNeuQuant::AlterSingle(double alpha, int i, double r, double g, double b) {
  CNeuron& n = m_network[i];
  n.r -= alpha * (n.r - r);
  n.g -= alpha * (n.g - g);
  n.b -= alpha * (n.b - b);
}

// The entries within the radius move towards the colour, less the further
// they are; the reserved ones below the background stay.
void CNeuQuant::AlterNeighbours(int radius, int i, double r, double g, double b) {
  const int lo = std::max(i - radius, kSpecials - 1);
  const int hi = std::min(i + radius, kNetSize);
  // Both ends are exclusive, so a radius of 32 reaches 31 entries each way and q stays within
  // m_radPower. Slot 0 is passed over because the winner itself is moved by AlterSingle in Learn.
  int j = i + 1, k = i - 1, q = 0;
  while (j < hi || k > lo) {
    const double a = m_radPower[++q] / kAlphaRadBias;
    if (j < hi) AlterSingle(a, j++, r, g, b);
    if (k > lo) AlterSingle(a, k--, r, g, b);
  }
}

void CNeuQuant::Learn() {
  const int alphaDecrement = 30 + (m_sampleFactor - 1) / 3;
  const int64_t samples = m_count / m_sampleFactor;
  // At least one sample per cycle: a small image has fewer than 100 x the
  // factor pixels, and the interval would be 0.
  const int64_t interval = std::max<int64_t>(1, samples / kCycles);
  int alpha = kInitAlpha;
  int biasRadius = kInitBiasRadius;
  int radius = biasRadius >> kRadiusBiasShift;
  // A radius of 1 has no neighbours; 0 turns them off and keeps setRadPower from dividing.
  if (radius <= 1) radius = 0;
  // Weights fall with the square of the distance. At alpha 1024 and radius 32, distance 16 gives
  // 1024 * 192, which AlterNeighbours divides by 262144 to get 0.75. They depend on alpha and
  // radius, so they are rebuilt after each change of these.
  auto setRadPower = [&] {
    for (int i = 0; i < radius; ++i)
      m_radPower[i] = double(alpha * (((radius * radius - i * i) * kRadBias) / (radius * radius)));
  };
  setRadPower();
  const int64_t step = SampleStep(m_count);
  int64_t position = 0;
  for (int64_t i = 0; i < samples;) {
    const uint32_t p = m_pixels[position];
    const double r = Red(p), g = Green(p), b = Blue(p);
    // Set before the search, so the first pixel always matches a reserved entry and trains
    // nothing.
    if (i == 0) m_network[kBackground] = {r, g, b};
    int j = SpecialFind(r, g, b);
    if (j < 0) j = Contest(r, g, b);
    if (j >= kSpecials) {
      AlterSingle(double(alpha) / kInitAlpha, j, r, g, b);
      if (radius) AlterNeighbours(radius, j, r, g, b);
    }
    position = (position + step) % m_count;
    if (++i % interval == 0) {
      // With factor 1 the first cycle takes alpha from 1024 to 990 and the biased radius from 2048
      // to 1980, a radius of 30.
      alpha -= alpha / alphaDecrement;
      biasRadius -= biasRadius / kRadiusDecrement;
      radius = biasRadius >> kRadiusBiasShift;
      if (radius <= 1) radius = 0;
      setRadPower();
    }
  }
}

// Sorted by green (selection sort: stable enough and 256 entries), with the
// middle of each green's run as the search's start.
void CNeuQuant::BuildIndex() {
  for (int i = 0; i < kNetSize; ++i) {
    const auto& c = m_colours[i];
    m_sorted[i] = {c[0], c[1], c[2], i};
  }
  int previous = 0, start = 0;
  for (int i = 0; i < kNetSize; ++i) {
    int smallest = i;
    for (int j = i + 1; j < kNetSize; ++j)
      if (m_sorted[j].g < m_sorted[smallest].g) smallest = j;
    std::swap(m_sorted[i], m_sorted[smallest]);
    const int green = m_sorted[i].g;
    if (green != previous) {
      // A run at positions 10 to 13 ends at i = 14 and starts the search at 12. Greens that no
      // entry has start at the next higher green's first position.
      m_greenIndex[previous] = (start + i) >> 1;
      for (int j = previous + 1; j < green; ++j) m_greenIndex[j] = i;
      previous = green;
      start = i;
    }
  }
  m_greenIndex[previous] = (start + kMaxEntry) >> 1;
  for (int j = previous + 1; j < 256; ++j) m_greenIndex[j] = kMaxEntry;
}

int CNeuQuant::Nearest(int r, int g, int b) const {
  int best = 1000, bestEntry = -1;
  // The search goes up from i and down from j, taking one entry from each side in turn.
  int i = m_greenIndex[std::clamp(g, 0, 255)], j = i - 1;
  auto consider = [&](const CSorted& s, int greenDistance) {
    int d = greenDistance + std::abs(s.b - b);
    if (d >= best) return;
    d += std::abs(s.r - r);
    if (d < best) {
      best = d;
      bestEntry = s.entry;
    }
  };
  while (i < kNetSize || j >= 0) {
    if (i < kNetSize) {
      const CSorted& s = m_sorted[i];
      const int d = s.g - g;
      // Green only moves further away on this side, so once its distance alone reaches the best
      // total, nothing beyond can win. With a best of 12 and g = 100, the upward side stops at
      // green 112.
      if (d >= best) {
        i = kNetSize;
      } else {
        ++i;
        consider(s, std::abs(d));
      }
    }
    if (j >= 0) {
      const CSorted& s = m_sorted[j];
      const int d = g - s.g;
      if (d >= best) {
        j = -1;
      } else {
        --j;
        consider(s, std::abs(d));
      }
    }
  }
  return bestEntry < 0 ? 0 : bestEntry;
}
