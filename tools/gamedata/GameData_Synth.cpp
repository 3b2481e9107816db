/*
 * Reads a recipe and mixes its sound into one buffer of samples. CParser fills a CRecipe line by
 * line, SongTones turns the song's patterns into more entries of the same tone list, and
 * RenderTone adds each tone to the buffer. Synth_Render runs these in that order and clamps the
 * finished mix. Names must be defined before they are used: an instrument before a pattern line
 * that plays it, a pattern before the song line that lists it.
 */
#include "tools/gamedata/GameData_Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Where a line's comment starts: a '#' at its start or after a space (a
// sharp note, F#3, holds one inside a word).
size_t CommentAt(const std::string& text) {
  for (size_t at = 0; at < text.size(); ++at)
    if (text[at] == '#' && (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t')) return at;
  return text.size();
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kFade = 0.004;  // seconds of fade at a tone's ends, against clicks

enum EWave { WAVE_SINE, WAVE_SQUARE, WAVE_TRIANGLE, WAVE_SAW, WAVE_NOISE, WAVE_PNOISE };

// How a tone sounds, apart from its pitch and time. Times are in seconds; a decay, vibratoDepth or
// filter of 0 turns that effect off.
struct CVoice {
  EWave wave = WAVE_SINE;
  double gain = 0.5, attack = 0.002, decay = 0, duty = 0.5, vibratoRate = 0, vibratoDepth = 0, filter = 0;
};

// One sound event with its place on the time line in seconds. Both tone statements and song notes
// end up as these.
struct CTone {
  CVoice voice;
  double from = 440, to = 440, start = 0, length = 0;
};

struct CInstrument {
  CVoice voice;
  int gate = 0;  // steps a note lasts; 0: until the next note of its line
  double slide = 0, pitch = 440;
};

struct CPatternLine {
  std::string instrument;
  std::vector<std::string> steps;
};

// Everything a recipe says. `steps` counts steps a beat, and `song` holds pattern names that the
// parser has already checked against `patterns`.
struct CRecipe {
  double length = 0, tempo = 120;
  int steps = 4;
  bool loop = false;
  std::vector<CTone> tones;
  std::map<std::string, CInstrument> instruments;
  std::map<std::string, std::vector<CPatternLine>> patterns;
  std::vector<std::string> song;
};

class CParser {
 public:
  CParser(std::string path) : m_path(std::move(path)) {}

  bool Fail(const std::string& reason) {
    m_error = m_path + ":" + std::to_string(m_line) + ": " + reason;
    return false;
  }
  const std::string& Error() const { return m_error; }

  bool Parse(CRecipe* r) {
    std::ifstream in(m_path);
    if (!in) {
      m_error = m_path + ": cannot be read";
      return false;
    }
    std::string text, pattern;
    while (std::getline(in, text)) {
      ++m_line;
      std::istringstream words(text.substr(0, CommentAt(text)));
      std::string word;
      if (!(words >> word)) continue;
      // A pattern name that is not empty means the parser is inside that block: each line is an
      // instrument and its steps until "end", and no other statement is recognised.
      if (!pattern.empty()) {
        if (word == "end") {
          pattern.clear();
          continue;
        }
        CPatternLine line{word, {}};
        for (std::string step; words >> step;) line.steps.push_back(step);
        if (!r->instruments.count(word)) return Fail("no instrument is named \"" + word + "\"");
        // The map entry appears with the first line, so a pattern closed without lines stays
        // unknown to "song". Opening a name again adds lines to it.
        r->patterns[pattern].push_back(line);
        continue;
      }
      if (!Statement(word, words, r, &pattern)) return false;
    }
    if (!pattern.empty()) return Fail("pattern " + pattern + " has no end");
    if (r->length <= 0) return Fail("a recipe gives its length");
    return true;
  }

 private:
  // Reads one statement outside a pattern. "pattern" only stores the name, which switches Parse to
  // reading the block's lines.
  bool Statement(const std::string& word, std::istringstream& words, CRecipe* r, std::string* pattern) {
    if (word == "length") return (words >> r->length && r->length > 0) || Fail("length is seconds above 0");
    if (word == "loop") return (r->loop = true);
    if (word == "tempo") return (words >> r->tempo && r->tempo > 0) || Fail("tempo is beats a minute");
    if (word == "steps") return (words >> r->steps && r->steps > 0) || Fail("steps is steps a beat");
    if (word == "tone") return Tone(words, r);
    if (word == "instrument") return Instrument(words, r);
    if (word == "pattern") return (words >> *pattern) || Fail("a pattern has a name");
    if (word == "song") {
      for (std::string p; words >> p;) {
        if (!r->patterns.count(p)) return Fail("no pattern is named \"" + p + "\"");
        r->song.push_back(p);
      }
      return true;
    }
    return Fail("unknown statement \"" + word + "\"");
  }

  bool Wave(const std::string& name, EWave* wave) {
    static const std::pair<const char*, EWave> kWaves[] = {{"sine", WAVE_SINE},   {"square", WAVE_SQUARE},
                                                           {"triangle", WAVE_TRIANGLE}, {"saw", WAVE_SAW},
                                                           {"noise", WAVE_NOISE}, {"pnoise", WAVE_PNOISE}};
    for (const auto& w : kWaves)
      if (name == w.first) {
        *wave = w.second;
        return true;
      }
    return Fail("unknown wave \"" + name + "\"");
  }

  // One option of a voice; false when the word is not one.
  bool Option(const std::string& word, std::istringstream& words, CVoice* v, bool* known) {
    *known = true;
    if (word == "gain") return static_cast<bool>(words >> v->gain);
    if (word == "attack") return static_cast<bool>(words >> v->attack);
    if (word == "decay") return static_cast<bool>(words >> v->decay);
    if (word == "duty") return static_cast<bool>(words >> v->duty);
    if (word == "filter") return static_cast<bool>(words >> v->filter);
    if (word == "vibrato") return static_cast<bool>(words >> v->vibratoRate >> v->vibratoDepth);
    *known = false;
    return false;
  }

  // The options after a statement's fixed words: the statement's own (own
  // reads the word's value and says whether it took it), then a voice's.
  template <typename Own>
  bool Options(std::istringstream& words, CVoice* v, const char* statement, Own own) {
    for (std::string word; words >> word;) {
      if (own(word)) continue;
      bool known = false;
      if (Option(word, words, v, &known)) continue;
      return Fail(known ? "\"" + word + "\" needs its value"
                        : "unknown " + std::string(statement) + " option \"" + word + "\"");
    }
    return true;
  }

  bool Tone(std::istringstream& words, CRecipe* r) {
    CTone t;
    std::string wave;
    if (!(words >> wave) || !Wave(wave, &t.voice.wave) || !(words >> t.from)) return Fail("tone WAVE HZ ...");
    // Without a "to" option the pitch stays level.
    t.to = t.from;
    const bool read = Options(words, &t.voice, "tone", [&](const std::string& word) {
      return (word == "to" && words >> t.to) || (word == "at" && words >> t.start) ||
             (word == "for" && words >> t.length);
    });
    if (!read) return false;
    // RenderTone takes the logarithm of to / from and divides by the length, so none of them may
    // be 0 or less.
    if (t.length <= 0 || t.from <= 0 || t.to <= 0) return Fail("a tone has frequencies and a length above 0");
    r->tones.push_back(t);
    return true;
  }

  bool Instrument(std::istringstream& words, CRecipe* r) {
    std::string name, wave;
    CInstrument in;
    if (!(words >> name >> wave) || !Wave(wave, &in.voice.wave)) return Fail("instrument NAME WAVE ...");
    const bool read = Options(words, &in.voice, "instrument", [&](const std::string& word) {
      return (word == "gate" && words >> in.gate) || (word == "slide" && words >> in.slide) ||
             (word == "pitch" && words >> in.pitch);
    });
    if (!read) return false;
    r->instruments[name] = in;
    return true;
  }

  std::string m_path, m_error;
  int m_line = 0;
};

// A note's frequency ("A4" = 440 Hz); false when the text is not a note.
bool NoteFrequency(const std::string& note, double* hz) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return false;
  int semitone = kSemitone[note[0] - 'A'];
  size_t at = 1;
  if (note[at] == '#') ++semitone, ++at;
  else if (note[at] == 'b') --semitone, ++at;
  // Exactly one octave digit, 0 to 8, must remain after the letter and its sharp or flat.
  if (at + 1 != note.size() || note[at] < '0' || note[at] > '8') return false;
  const int midi = 12 * (note[at] - '0' + 1) + semitone;
  *hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

// The song's notes as tones.
bool SongTones(CRecipe* r, std::string* reason) {
  if (r->song.empty()) return true;
  // Seconds a step: 60 / 120 / 4 = 0.125 at the default tempo and steps.
  const double step = 60.0 / r->tempo / r->steps;
  double at = 0;
  // The small tolerance keeps a rounding error in the summed times from starting one more pass
  // right at the end.
  for (size_t p = 0; at < r->length - 1e-9; p = (p + 1) % r->song.size()) {
    const std::vector<CPatternLine>& lines = r->patterns[r->song[p]];
    size_t longest = 0;
    for (const CPatternLine& line : lines) {
      const CInstrument& in = r->instruments[line.instrument];
      // The longest line sets the pattern's duration; shorter lines start nothing in the remaining
      // steps.
      longest = std::max(longest, line.steps.size());
      for (size_t s = 0; s < line.steps.size(); ++s) {
        const std::string& token = line.steps[s];
        if (token == "." || token == "^") continue;
        CTone t;
        t.voice = in.voice;
        if (token == "x") t.from = in.pitch;
        else if (!NoteFrequency(token, &t.from)) {
          *reason = "pattern " + r->song[p] + ": \"" + token + "\" is not a step";
          return false;
        }
        // The slide is the whole change over the note's length, in semitones: 12 ends an octave
        // up, -12 an octave down.
        t.to = t.from * std::pow(2.0, in.slide / 12.0);
        // `end` is the step at which the note stops. In "C4 . . E4" without a gate, C4 runs from
        // step 0 to 3, or 0.375 seconds at 0.125 a step.
        size_t end = s + 1;
        if (in.gate > 0) {
          // A gated note keeps its length across later notes of its line and may ring on into the
          // next pattern.
          end = s + static_cast<size_t>(in.gate);
        } else {
          while (end < line.steps.size() && line.steps[end] == ".") ++end;
        }
        // A "^" cuts a gated note short: gate 4 on "x . ^ ." ends at step 2. Lowering `end` also
        // ends the loop, so the first "^" counts.
        for (size_t k = s + 1; k < end && k < line.steps.size(); ++k)
          if (line.steps[k] == "^") end = k;
        t.start = at + static_cast<double>(s) * step;
        t.length = static_cast<double>(end - s) * step;
        r->tones.push_back(t);
      }
    }
    // A pattern without steps would not move `at` forward, and the loop would never finish.
    if (longest == 0) {
      *reason = "pattern " + r->song[p] + " has no steps";
      return false;
    }
    at += static_cast<double>(longest) * step;
  }
  return true;
}

// A noise generator of its own per tone, so tones do not depend on order.
struct CNoise {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits of the state, scaled to -1 up to just below 1.
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

// Adds one tone to the samples already there. For each sample it works out the pitch, advances the
// phase, takes the wave's value, filters it, and shapes its loudness by gain, attack, decay and
// end fade.
void RenderTone(const CTone& t, bool loop, std::vector<float>* out) {
  const CVoice& v = t.voice;
  const size_t first = static_cast<size_t>(std::lround(t.start * kSynthRate));
  const size_t count = static_cast<size_t>(std::lround(t.length * kSynthRate));
  // The seed comes from the tone's first sample, so the same recipe gives the same noise every
  // time.
  CNoise noise{static_cast<uint32_t>(first * 2654435761u + 12345u)};
  double phase = 0, held = noise.Next(), low = 0;
  // The weight of a one-pole low pass; at 1 the filter passes the wave unchanged.
  const double alpha = v.filter > 0 ? 1.0 - std::exp(-2.0 * kPi * v.filter / kSynthRate) : 1.0;
  // The glide and the decay as a factor a sample.
  const double glide = std::exp(std::log(t.to / t.from) / (t.length * kSynthRate));
  const double fall = v.decay > 0 ? std::exp(-1.0 / (v.decay * kSynthRate)) : 1.0;
  double pitch = t.from, decay = 1.0;
  for (size_t i = 0; i < count && first + i < out->size(); ++i, pitch *= glide, decay *= fall) {
    if (decay < 1e-5) break;  // 100 dB down: nothing more to hear
    const double time = static_cast<double>(i) / kSynthRate;
    double hz = pitch;
    // The swing applies to this sample's frequency only and leaves `pitch` alone, so it does not
    // pile up. A depth of 0.5 swings half a semitone either way.
    if (v.vibratoDepth != 0) hz *= std::pow(2.0, v.vibratoDepth / 12.0 * std::sin(2 * kPi * v.vibratoRate * time));
    const double before = phase;
    // The phase is counted in cycles and kept in 0..1. Summing it sample by sample keeps the wave
    // unbroken while its frequency changes.
    phase += hz / kSynthRate;
    phase -= std::floor(phase);
    if (phase < before) held = noise.Next();  // a new cycle of the held noise
    double s = 0;
    switch (v.wave) {
      case WAVE_SINE: s = std::sin(2 * kPi * phase); break;
      case WAVE_SQUARE: s = phase < v.duty ? 1 : -1; break;
      // Runs from 1 at phase 0 down to -1 at 0.5 and back up.
      case WAVE_TRIANGLE: s = 4 * std::fabs(phase - 0.5) - 1; break;
      case WAVE_SAW: s = 2 * phase - 1; break;
      case WAVE_NOISE: s = noise.Next(); break;
      case WAVE_PNOISE: s = held; break;
    }
    low += alpha * (s - low);
    double amp = v.gain;
    if (v.attack > 0 && time < v.attack) amp *= time / v.attack;
    amp *= decay;
    const double left = t.length - time;
    // In a looping recipe no tone gets the end fade, not just those that reach the end.
    if (!loop && left < kFade) amp *= left / kFade;
    (*out)[first + i] += static_cast<float>(low * amp);
  }
}

}  // namespace

bool Synth_Render(const std::string& path, CSynthSound* out, std::string* error) {
  CParser parser(path);
  CRecipe recipe;
  if (!parser.Parse(&recipe)) {
    *error = parser.Error();
    return false;
  }
  std::string reason;
  if (!SongTones(&recipe, &reason)) {
    *error = path + ": " + reason;
    return false;
  }
  out->loop = recipe.loop;
  // The buffer has its full length in silence before mixing, since RenderTone adds to it and never
  // makes it longer.
  out->samples.assign(static_cast<size_t>(std::lround(recipe.length * kSynthRate)), 0.0f);
  for (const CTone& t : recipe.tones) RenderTone(t, recipe.loop, &out->samples);
  // Clamped only after all tones are summed: three voices that meet at 0.5 reach 1.5 and become 1,
  // while a passing excess that another tone cancels is left alone.
  for (float& s : out->samples) s = std::clamp(s, -1.0f, 1.0f);
  return true;
}
