/*
 * Fills g_Options from a payload in one of two layouts and keeps the option constants in a growing
 * table of copied strings. Loading writes straight into g_Options and appends to the table, so
 * Options_SetDefaults has to run first for a fresh start. Some constants also set fields or the
 * sleep margin as they are read. The change hook is called once the new bits are in place, so its
 * listener can read them from g_Options.
 */
#include "Files/Runner/Core/Runner_Options.h"

#include <cstdlib>
#include <cstring>

#include "Files/Runner/Core/Runner_Error.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/Support_Strings.h"
#include "Platform/MemoryManager/MemoryManager.h"

COptions g_Options;

namespace {

// Entry i of s_names belongs with entry i of s_values. The first s_count entries of both are owned
// strings, and s_capacity is the allocated size of each array.
char** s_names = nullptr;
char** s_values = nullptr;
int s_count = 0;
int s_capacity = 0;
using ChangedFn = void (*)();
constinit ChangedFn s_changed = nullptr;

void Changed() {
  if (s_changed) s_changed();
}

// Older layout: the word of each option bit (-1: not in this layout).
constexpr int kOldBitOffset[26] = {0,  4,  8,  12, 16, 24, 28, -1, 52, 60, 64, 68, 72,
                                   76, 80, 88, 92, 108, 116, -1, 124, 128, 132, 136, -1, -1};
// These byte offsets fall in the gaps of the table above, for instance 20 between 16 and 24; the
// constants follow its last word at 136.
constexpr uint32_t kOldScale = 20, kOldColour = 32, kOldValueA = 56, kOldValueB = 84, kOldText = 104, kOldFlag = 112,
                   kOldConstants = 140;
constexpr uint32_t kCurrentConstants = 60;

// A value text whose base follows its prefix: "0x" hexadecimal, a leading 0
// octal, else decimal.
uint32_t ParseColour(const char* text) { return static_cast<uint32_t>(std::strtoul(text, nullptr, 0)); }

void ApplyConstant(const char* name, const char* value) {
  if (std::strcmp(name, "@@SleepMargin") == 0) {
    g_SleepMargin = std::atoi(value);
    return;
  }
  if (std::strcmp(name, "@@DrawColour") == 0) {
    g_Options.drawColourSet = true;
    g_Options.drawColour = ParseColour(value);
    return;
  }
  // There is no return here: the version numbers set fields and also stay in the table, unlike the
  // two names above.
  if (std::strcmp(name, "VersionMajor") == 0) g_Options.versionMajor = std::atoi(value);
  if (std::strcmp(name, "VersionMinor") == 0) g_Options.versionMinor = std::atoi(value);
  Option_AddConstant(name, value);
}

bool ReadConstants(const CPayload& p, uint32_t at) {
  uint32_t count = 0;
  // A constant takes 8 bytes, two text offsets. With 40 bytes after the count at most 5 fit, and
  // dividing avoids the overflow that count * 8 could have.
  if (!p.U32(at, &count) || count > (p.length - at - 4) / 8) {
    GameFile_Refuse("the option constants run past the options chunk");
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const char* name = nullptr;
    const char* value = nullptr;
    // With the table at 60, constant 1 has its name offset at 72 and its value offset at 76.
    if (!p.Text(at + 4 + 8 * i, &name) || !p.Text(at + 8 + 8 * i, &value)) {
      GameFile_Refuse("an option constant's text lies outside the file");
      return false;
    }
    ApplyConstant(name ? name : "", value ? value : "");
  }
  return true;
}

bool LoadCurrent(const CPayload& p) {
  uint32_t layout = 0;
  if (!p.U32(4, &layout) || layout != 2) return false;
  // One check covers the fixed fields and the constant count at 60, so the plain reads below
  // ignore their results.
  if (!p.Has(0, kCurrentConstants + 4)) {
    GameFile_Refuse("the options chunk is shorter than its layout");
    return false;
  }
  p.U32(8, &g_Options.bits);  // only the low 32 of the 64 bits
  p.I32(16, &g_Options.scale);
  p.U32(20, &g_Options.windowColour);
  p.I32(36, &g_Options.valueA);
  p.I32(40, &g_Options.valueB);
  int32_t flag = 0;
  p.I32(56, &flag);
  g_Options.flag = flag != 0;
  if (!p.Text(52, &g_Options.text)) {
    GameFile_Refuse("the option text lies outside the file");
    return false;
  }
  return ReadConstants(p, kCurrentConstants);
}

bool LoadOld(const CPayload& p) {
  if (!p.Has(0, kOldConstants + 4)) {
    GameFile_Refuse("the options chunk is shorter than its layout");
    return false;
  }
  // Starting from the present bits lets those without a word in this layout, such as 7 and 19,
  // keep their value; 24 and 25 are forced off.
  uint32_t bits = g_Options.bits & ~((1u << 24) | (1u << 25));
  for (int bit = 0; bit < 26; ++bit) {
    // Bit 23 depends on the format version, so g_GeneralInfo has to be filled before an old-layout
    // chunk is loaded.
    if (kOldBitOffset[bit] < 0 || (bit == 23 && g_GeneralInfo.version <= 4)) continue;
    uint32_t word = 0;
    p.U32(static_cast<uint32_t>(kOldBitOffset[bit]), &word);
    // A zero word also clears a default: 0 at offset 60 turns off bit 9, which starts on.
    bits = word ? bits | 1u << bit : bits & ~(1u << bit);
  }
  g_Options.bits = bits;
  p.I32(kOldScale, &g_Options.scale);
  p.U32(kOldColour, &g_Options.windowColour);
  p.I32(kOldValueA, &g_Options.valueA);
  p.I32(kOldValueB, &g_Options.valueB);
  int32_t flag = 0;
  p.I32(kOldFlag, &flag);
  g_Options.flag = flag != 0;
  if (!p.Text(kOldText, &g_Options.text)) {
    GameFile_Refuse("the option text lies outside the file");
    return false;
  }
  return ReadConstants(p, kOldConstants);
}

void Grow() {
  if (s_count < s_capacity) return;
  // The capacity goes 8, 16, 32. Both arrays are resized together because one capacity describes
  // them.
  const int capacity = s_capacity ? s_capacity * 2 : 8;
  s_names = static_cast<char**>(MemoryManager_Realloc(s_names, sizeof(char*) * static_cast<size_t>(capacity), __FILE__, __LINE__));
  s_values = static_cast<char**>(MemoryManager_Realloc(s_values, sizeof(char*) * static_cast<size_t>(capacity), __FILE__, __LINE__));
  s_capacity = capacity;
}

}  // namespace

void Options_SetDefaults() {
  // options.ini's settings were read before the chunk and stay.
  COptions defaults;
  defaults.vertexBufferMethod = g_Options.vertexBufferMethod;
  defaults.alternateSync = g_Options.alternateSync;
  defaults.orientLandscape = g_Options.orientLandscape;
  defaults.orientLandscapeFlipped = g_Options.orientLandscapeFlipped;
  defaults.orientPortrait = g_Options.orientPortrait;
  defaults.orientPortraitFlipped = g_Options.orientPortraitFlipped;
  g_Options = defaults;
  Changed();
  Option_FreeConstantNames();
}

bool Option_Load(const uint8_t* payload, size_t length, uint8_t*, size_t) {
  if (length > UINT32_MAX) return false;
  const CPayload p{payload, static_cast<uint32_t>(length)};
  int32_t first = 0;
  if (!p.I32(0, &first)) {
    GameFile_Refuse("the options chunk is empty");
    return false;
  }
  // A negative first word marks the current layout, with its layout number at offset 4. In the old
  // layout this word is option bit 0.
  const bool ok = first < 0 ? LoadCurrent(p) : LoadOld(p);
  // This and the hook run even when loading failed, so both follow whatever bits g_Options now
  // holds.
  g_AbortOnError = Option_IsSet(OPTION_ABORT_ON_ERROR);
  Changed();
  return ok;
}

void Options_SetChangeHook(void (*changed)()) { s_changed = changed; }

bool Options_ParseBool(const char* text, bool fallback) {
  if (!text) return fallback;
  if (std::strcmp(text, "True") == 0) return true;
  if (std::strcmp(text, "False") == 0) return false;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // Text without leading digits leaves end at the start and gives the fallback: "2" is true, "0"
  // is false, "yes" is the fallback.
  return end != text ? v != 0 : fallback;
}

void Option_SetConstantNames(const char* const* names, int count) {
  // The old table is freed first, so the names passed in must not point into it.
  Option_FreeConstantNames();
  for (int i = 0; i < count; ++i) Option_AddConstant(names[i], "0");
}

void Option_AddConstant(const char* name, const char* value) {
  Grow();
  s_names[s_count] = String_Duplicate(name ? name : "");
  s_values[s_count] = String_Duplicate(value ? value : "");
  ++s_count;
}

int Option_GetConstantCount() { return s_count; }

const char* Option_GetConstantName(int index) { return index >= 0 && index < s_count ? s_names[index] : nullptr; }
const char* Option_GetConstantValue(int index) { return index >= 0 && index < s_count ? s_values[index] : nullptr; }

void Option_FreeConstantNames() {
  for (int i = 0; i < s_count; ++i) {
    QZ_FREE(s_names[i]);
    QZ_FREE(s_values[i]);
  }
  QZ_FREE(s_names);
  QZ_FREE(s_values);
  // Null arrays with capacity 0 are the state from which Grow allocates afresh, so constants can
  // be added again.
  s_names = s_values = nullptr;
  s_count = s_capacity = 0;
}
