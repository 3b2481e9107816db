// Speaker arrangements and panning tables of the output devices, and the
// speaker-layout text that can move the speakers.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Sound/QZOpenAL/ALc_Device.h"
#include "Files/Sound/QZOpenAL/ALu.h"
#include "Files/Support/Support_Constants.h"

namespace {

// Angles run clockwise from straight ahead, negative to the left, and must ascend, because
// FillPanning pans between neighbours. An LFE entry has no angle and so comes after the panning
// speakers.
struct Arrangement {
  int count;               // output channels
  int speakers;            // panning speakers (the first entries of order)
  int32_t order[8];        // panning order, then the further entry
  float degrees[8];        // angles of the panning speakers
  int32_t finalOrder[8];   // the device's channel order, when it differs
  bool reorder;
};

constexpr Arrangement kMono = {1, 1, {AL_CH_FC}, {0}, {}, false};
// With the pair at -90 and 90, a source straight ahead falls midway and gets about 0.707 from
// each.
constexpr Arrangement kStereo = {2, 2, {AL_CH_FL, AL_CH_FR}, {-90, 90}, {}, false};
constexpr Arrangement kQuad = {4, 4, {AL_CH_BL, AL_CH_FL, AL_CH_FR, AL_CH_BR}, {-135, -45, 45, 135}, {}, false};
constexpr Arrangement k51 = {6, 5,
                             {AL_CH_BL, AL_CH_FL, AL_CH_FC, AL_CH_FR, AL_CH_BR, AL_CH_LFE},
                             {-110, -30, 0, 30, 110},
                             {AL_CH_FL, AL_CH_FR, AL_CH_FC, AL_CH_LFE, AL_CH_BL, AL_CH_BR},
                             true};
constexpr Arrangement k61 = {7, 6,
                             {AL_CH_SL, AL_CH_FL, AL_CH_FC, AL_CH_FR, AL_CH_SR, AL_CH_BC, AL_CH_LFE},
                             {-90, -30, 0, 30, 90, 180},
                             {AL_CH_FL, AL_CH_FR, AL_CH_FC, AL_CH_LFE, AL_CH_SL, AL_CH_SR, AL_CH_BC},
                             true};
constexpr Arrangement k71 = {8, 7,
                             {AL_CH_BL, AL_CH_SL, AL_CH_FL, AL_CH_FC, AL_CH_FR, AL_CH_SR, AL_CH_BR, AL_CH_LFE},
                             {-150, -90, -30, 0, 30, 90, 150},
                             {AL_CH_FL, AL_CH_FR, AL_CH_FC, AL_CH_LFE, AL_CH_SL, AL_CH_SR, AL_CH_BL, AL_CH_BR},
                             true};

// Bit depth does not matter here, only the channel layout. Null for a format with no arrangement,
// which makes AL_SetSpeakerArrangement leave the device as it was.
const Arrangement* ForFormat(int32_t format) {
  switch (format) {
    case AL_FORMAT_MONO8: case AL_FORMAT_MONO16: case AL_FORMAT_MONO_FLOAT32: return &kMono;
    case AL_FORMAT_STEREO8: case AL_FORMAT_STEREO16: case AL_FORMAT_STEREO_FLOAT32: return &kStereo;
    case AL_FORMAT_QUAD8: case AL_FORMAT_QUAD16: case AL_FORMAT_QUAD32: return &kQuad;
    case AL_FORMAT_51CHN8: case AL_FORMAT_51CHN16: case AL_FORMAT_51CHN32: return &k51;
    case AL_FORMAT_61CHN8: case AL_FORMAT_61CHN16: case AL_FORMAT_61CHN32: return &k61;
    case AL_FORMAT_71CHN8: case AL_FORMAT_71CHN16: case AL_FORMAT_71CHN32: return &k71;
    default: return nullptr;
  }
}

// The inverse of PanningRow in the gain code, in radians from -pi up to just under pi. Row 0 is
// ahead, 64 is 45 degrees right, 128 right, 256 behind and 384 left. Each branch covers a quarter
// turn and keeps its divisor at 1 or more.
float RowAngle(int r) {
  if (r < 128) return std::atan(float(r) / float(128 - r));
  if (r < 256) return kPiF / 2 + std::atan(float(r - 128) / float(256 - r));
  if (r < 384) return std::atan(float(r - 256) / float(384 - r)) - kPiF;
  return std::atan(float(r - 384) / float(512 - r)) - kPiF / 2;
}

// Each row shares a direction between the two speakers around it, with cosine and sine weights
// whose squares add up to 1, so loudness holds steady as a source moves. Columns are channel ids,
// not output slots; the gain code gets from slot to id through speakerOrder.
void FillPanning(ALCdevice_struct* d, const float* angles, const int32_t* speakers, int n) {
  for (int r = 0; r < AL_PANNING_ROWS; ++r) {
    float* row = d->panningTable[r];
    for (int c = 0; c < AL_MAX_CHANNELS; ++c) row[c] = 0.0f;
    // A single speaker has no neighbour to pan against, so it takes every direction in full.
    if (n == 1) {
      row[speakers[0]] = 1.0f;
      continue;
    }
    const float theta = RowAngle(r);
    bool placed = false;
    for (int s = 0; s + 1 < n && !placed; ++s) {
      // The upper bound is excluded, so a direction exactly on a speaker belongs to one pair, and
      // two speakers at the same angle are never divided by their zero gap.
      if (angles[s] <= theta && theta < angles[s + 1]) {
        // In 5.1, 45 degrees lies 15 into the 80 between front right (30) and back right (110), so
        // a is 16.9 degrees and the weights are about 0.957 and 0.290.
        const float a = (theta - angles[s]) * (kPiF / 2) / (angles[s + 1] - angles[s]);
        row[speakers[s]] = std::cos(a);
        row[speakers[s + 1]] = std::sin(a);
        placed = true;
      }
    }
    // Directions outside the listed span fall in the gap from the last speaker round to the first.
    // In 5.1 that gap is 140 degrees wide; straight behind is 70 into it, so both back speakers
    // get about 0.707.
    if (!placed) {
      // Adding a full turn puts angles left of the first speaker on the same scale as those past
      // the last.
      const float t = theta < angles[0] ? theta + 2 * kPiF : theta;
      const float a = (t - angles[n - 1]) * (kPiF / 2) / (angles[0] + 2 * kPiF - angles[n - 1]);
      row[speakers[n - 1]] = std::cos(a);
      row[speakers[0]] = std::sin(a);
    }
  }
}

// Names must match exactly, in lower case. The LFE is not listed, having no angle to set; -1 means
// unknown.
int32_t SpeakerByName(const char* name) {
  static const struct {
    const char* shortName;
    const char* longName;
    int32_t channel;
  } kNames[] = {{"fl", "front-left", AL_CH_FL},  {"fr", "front-right", AL_CH_FR}, {"fc", "front-center", AL_CH_FC},
                {"bl", "back-left", AL_CH_BL},   {"br", "back-right", AL_CH_BR},  {"bc", "back-center", AL_CH_BC},
                {"sl", "side-left", AL_CH_SL},   {"sr", "side-right", AL_CH_SR}};
  for (const auto& n : kNames) {
    if (std::strcmp(name, n.shortName) == 0 || std::strcmp(name, n.longName) == 0) return n.channel;
  }
  return -1;
}

// Trims spaces at both ends, in place.
char* Trim(char* text) {
  while (*text == ' ') ++text;
  char* end = text + std::strlen(text);
  while (end > text && end[-1] == ' ') *--end = '\0';
  // The result may point inside the given text, so it lives only as long as that buffer.
  return text;
}

// Handles one "name = degrees" entry, cutting the text at the equals sign. "fl = -45" sets front
// left to about -0.785 radians. An entry with no equals sign or no name is skipped silently; an
// unknown name or an angle out of range is reported and changes nothing.
void ApplyEntry(const char* optionName, char* entry, float* angles, const int32_t* speakers, int count) {
  char* equals = std::strchr(entry, '=');
  if (!equals) return;
  *equals = '\0';
  const char* name = Trim(entry);
  if (*name == '\0') return;
  const int32_t channel = SpeakerByName(name);
  if (channel < 0) {
    g_DebugConsole->Output("Unknown speaker for %s: \"%s\"\n", optionName, name);
    return;
  }
  // Whole degrees only: "30.5" is read as 30.
  const long degrees = std::strtol(Trim(equals + 1), nullptr, 10);
  if (degrees < -180 || degrees > 180) {
    g_DebugConsole->Output("Invalid angle for speaker \"%s\": %ld\n", name, degrees);
    return;
  }
  // A known speaker that this arrangement does not have matches nothing and is passed over without
  // a message.
  for (int i = 0; i < count; ++i) {
    if (speakers[i] == channel) angles[i] = float(degrees) * kPiF / 180.0f;
  }
}
}  // namespace

const char* AL_GetConfigString(const char*, const char*, const char* fallback) { return fallback; }
bool AL_GetConfigBool(const char*, const char*, bool fallback) { return fallback; }

void AL_ParseSpeakerLayout(const char* optionName, const char* layout, float* angles, int32_t* speakers, int count) {
  if (!layout || !*layout) return;
  // A working copy, because splitting writes terminators into the text. Anything past 255
  // characters is dropped.
  char text[256];
  std::strncpy(text, layout, sizeof(text) - 1);
  // strncpy adds no terminator when the text fills the space it is given.
  text[sizeof(text) - 1] = '\0';
  for (char* entry = text; entry;) {
    char* comma = std::strchr(entry, ',');
    if (comma) *comma = '\0';
    ApplyEntry(optionName, entry, angles, speakers, count);
    entry = comma ? comma + 1 : nullptr;
  }
  // Moved speakers may have changed places, and FillPanning needs ascending angles. Both arrays
  // are swapped together so each angle stays with its speaker.
  for (int i = 0; i < count; ++i) {  // selection sort by angle
    int least = i;
    for (int j = i + 1; j < count; ++j) {
      if (angles[j] < angles[least]) least = j;
    }
    std::swap(angles[i], angles[least]);
    std::swap(speakers[i], speakers[least]);
  }
}

// The device's format must be set before this call. The order of steps matters: default angles,
// then the layout text, then the panning table from the sorted result, and last the device's own
// channel order.
void AL_SetSpeakerArrangement(ALCdevice_struct* d) {
  const Arrangement* a = ForFormat(d->format);
  if (!a) return;
  d->channelCount = a->count;
  // Also places the LFE entry, which the later copy of the sorted panning speakers does not touch.
  for (int i = 0; i < AL_MAX_CHANNELS; ++i) d->speakerOrder[i] = i < a->count ? a->order[i] : 0;
  float angles[8];
  int32_t speakers[8];
  for (int i = 0; i < a->speakers; ++i) {
    angles[i] = a->degrees[i] * kPiF / 180.0f;
    speakers[i] = a->order[i];
  }
  if (a->count > 1) {
    AL_ParseSpeakerLayout("layout", AL_GetConfigString(nullptr, "layout", ""), angles, speakers, a->speakers);
    AL_GetConfigBool(nullptr, "stereodup", false);
    AL_GetConfigBool(nullptr, "scalemix", false);
  }
  for (int i = 0; i < a->speakers; ++i) d->speakerOrder[i] = speakers[i];
  FillPanning(d, angles, speakers, a->speakers);
  // Safe to do after the table is filled, because its columns are channel ids and do not depend on
  // the slot order.
  if (a->reorder) {
    for (int i = 0; i < a->count; ++i) d->speakerOrder[i] = a->finalOrder[i];
  }
}
