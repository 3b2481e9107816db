// The neural-net colour quantiser: a self-organising map of 256 colours
// learnt from a sample of the image's pixels, then an index sorted by green
// for the nearest-colour search. Floating-point network; entries 0..2 are
// reserved (black, white, and the background, which starts black and takes
// the first sampled pixel) and take part in the search but not in learning.
#pragma once

#include <array>
#include <cstdint>

class CNeuQuant {
 public:
  static constexpr int kNetSize = 256;

  // pixels: count words with red in the low byte, then green, then blue.
  // sampleFactor 1 samples every pixel, 30 every thirtieth (1..30).
  CNeuQuant(const uint32_t* pixels, int64_t count, int sampleFactor);

  // Learns the network, rounds it and builds the search index.
  void Run();
  // The learnt colour of entry i as {r, g, b} (0..255).
  const std::array<uint8_t, 3>& Colour(int i) const { return m_colours[i]; }
  // The entry nearest to the colour by |dR| + |dG| + |dB|.
  int Nearest(int r, int g, int b) const;

 private:
  struct CNeuron {
    double r, g, b;
  };
  int Contest(double r, double g, double b);
  int SpecialFind(double r, double g, double b) const;
  void AlterSingle(double alpha, int i, double r, double g, double b);
  void AlterNeighbours(int radius, int i, double r, double g, double b);
  void Learn();
  void BuildIndex();

  const uint32_t* m_pixels;
  int64_t m_count;
  int m_sampleFactor;
  CNeuron m_network[kNetSize];
  double m_bias[kNetSize];
  double m_freq[kNetSize];
  double m_radPower[kNetSize >> 3];
  // After Run: the rounded colours, and the entries sorted by green (each
  // with its entry number) with the first sorted position of every green.
  std::array<std::array<uint8_t, 3>, kNetSize> m_colours{};
  struct CSorted {
    int r, g, b, entry;
  };
  CSorted m_sorted[kNetSize];
  int m_greenIndex[256];
};
