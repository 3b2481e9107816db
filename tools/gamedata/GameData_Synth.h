// The game's sounds from their recipes, synthesised at 44.1 kHz mono.
//
// A recipe is text, one statement a line ('#' at a line's start or after a
// space starts a comment):
//   length SECONDS                    the sound's length
//   loop                              it repeats seamlessly: no fade at its end
//   tone WAVE HZ [to HZ] at T for D [OPTIONS]
//                                     one tone from T for D seconds, its pitch
//                                     gliding to the second frequency
//   tempo BPM / steps N               the music grid: N steps a beat
//   instrument NAME WAVE [OPTIONS] [gate STEPS] [slide SEMITONES] [pitch HZ]
//   pattern NAME / VOICE STEP... / end
//                                     a pattern's lines, one per instrument:
//                                     a note (C4, F#3, Bb2), x (the
//                                     instrument's pitch), . (nothing new) or
//                                     ^ (silence) for each step
//   song PATTERN...                   the patterns in order (each song line adds to
//                                     them), repeated to the length
// Waves: sine, square, triangle, saw, noise (white), pnoise (noise held at
// the pitch). OPTIONS: gain G, attack S, decay S (exponential, time
// constant), duty D (square), vibrato HZ SEMITONES, filter HZ (low pass).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kSynthRate = 44100;

struct CSynthSound {
  std::vector<float> samples;  // -1..1
  bool loop = false;
};

// False with "<path>:<line>: reason" in *error.
bool Synth_Render(const std::string& path, CSynthSound* out, std::string* error);
