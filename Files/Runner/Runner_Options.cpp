/*
 * Gathers the game's start-up settings in g_Options and keeps the named constants that come with
 * them. While a game loads, Options_ReadIni runs first and lets the command line win over
 * options.ini. Options_SetDefaults then resets the rest, and Option_Load fills it from the options
 * chunk in one of two layouts. Constants pass through ApplyConstant, which takes a few names as
 * settings and hands the others to an owned list. Audio availability and abort-on-error live
 * outside g_Options and are derived from its bits.
 */
#include "Files/Runner/Core/Runner_Options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Files/Code/Text.h"
#include "Files/Networking/Http_Request.h"
#include "Files/Physics/PhysicsFixture_Class.h"
#include "Files/Run/Run_Unzip.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Runner/Core/Runner_Error.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Support/Formats/IniFile.h"
#include "Platform/MemoryManager/MemoryManager.h"

COptions g_Options;

namespace {

// Parallel arrays: index i in both belongs to one constant, with s_count entries in use and
// s_capacity allocated. The strings are owned copies.
char** s_names = nullptr;
char** s_values = nullptr;
int s_count = 0;
int s_capacity = 0;

// Older layout: the word of each option bit (-1: not in this layout).
constexpr int kOldBitOffset[26] = {0,  4,  8,  12, 16, 24, 28, -1, 52, 60, 64, 68, 72,
                                   76, 80, 88, 92, 108, 116, -1, 124, 128, 132, 136, -1, -1};
constexpr uint32_t kOldScale = 20, kOldColour = 32, kOldValueA = 56, kOldValueB = 84, kOldText = 104, kOldFlag = 112,
                   kOldConstants = 140;
constexpr uint32_t kCurrentConstants = 60;

// A value text whose base follows its prefix: "0x" hexadecimal, a leading 0
// octal, else decimal.
uint32_t ParseColour(const char* text) { return static_cast<uint32_t>(std::strtoul(text, nullptr, 0)); }

// The two names starting with @@ are settings only and return before the list is reached.
// VersionMajor and VersionMinor set a field and are listed as constants too.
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
  if (std::strcmp(name, "VersionMajor") == 0) g_Options.versionMajor = std::atoi(value);
  if (std::strcmp(name, "VersionMinor") == 0) g_Options.versionMinor = std::atoi(value);
  Option_AddConstant(name, value);
}

// The word at offset at is the count; pairs of name and value words follow. With at = 60, pair 1
// has its name at 72 and its value at 76. A bad text ends the reading, but the pairs before it
// stay applied.
bool ReadConstants(const CPayload& p, uint32_t at) {
  uint32_t count = 0;
  // Both callers have checked that the count word fits, so the subtraction cannot wrap. Dividing
  // the room, not multiplying the count, keeps a huge count from overflowing: 80 bytes with at =
  // 60 hold (80 - 64) / 8 = 2 pairs.
  if (!p.U32(at, &count) || count > (p.length - at - 4) / 8) {
    GameFile_Refuse("the option constants run past the options chunk");
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const char* name = nullptr;
    const char* value = nullptr;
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
  // These 64 bytes cover the fixed words read below, which is why the number reads go unchecked.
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
  // Bits 24 and 25 have no word in this layout and start cleared. Bits 7 and 19 have none either
  // but keep their present value, as does bit 23 up to version 4.
  uint32_t bits = g_Options.bits & ~((1u << 24) | (1u << 25));
  for (int bit = 0; bit < 26; ++bit) {
    if (kOldBitOffset[bit] < 0 || (bit == 23 && g_GeneralInfo.version <= 4)) continue;
    uint32_t word = 0;
    p.U32(static_cast<uint32_t>(kOldBitOffset[bit]), &word);
    // Any nonzero word sets its bit: 5 at offset 16 sets bit 4, and 0 there clears it.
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

// Makes room for one more entry, going from 8 to 16 to 32. s_capacity changes only after both
// arrays have grown, since they share it.
void Grow() {
  if (s_count < s_capacity) return;
  const int capacity = s_capacity ? s_capacity * 2 : 8;
  s_names = static_cast<char**>(MemoryManager_Realloc(s_names, sizeof(char*) * static_cast<size_t>(capacity), __FILE__, __LINE__));
  s_values = static_cast<char**>(MemoryManager_Realloc(s_values, sizeof(char*) * static_cast<size_t>(capacity), __FILE__, __LINE__));
  s_capacity = capacity;
}

}  // namespace

// EmptyAssetTables calls this before the chunks are read, so a game without an options chunk runs
// on the defaults and an earlier game's constants are gone.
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
  Audio_SetAvailable(Option_IsSet(OPTION_AUDIO_AVAILABLE));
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
  // In the older layout the first word belongs to option bit 0; a negative one marks the current
  // layout, whose number follows at offset 4.
  const bool ok = first < 0 ? LoadCurrent(p) : LoadOld(p);
  // Derived even when loading failed, so both settings match the bits g_Options now holds.
  g_AbortOnError = Option_IsSet(OPTION_ABORT_ON_ERROR);
  Audio_SetAvailable(Option_IsSet(OPTION_AUDIO_AVAILABLE));
  return ok;
}

// Spelling is exact: "true" matches neither word and has no digits, so it gives the fallback.
// Otherwise the leading number decides: "0" is false, "2" is true.
bool Options_ParseBool(const char* text, bool fallback) {
  if (!text) return fallback;
  if (std::strcmp(text, "True") == 0) return true;
  if (std::strcmp(text, "False") == 0) return false;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  return end != text ? v != 0 : fallback;
}

namespace {
// A whole number of 1 up to the most, or the fallback for anything else.
int64_t ReadCount(const IniFile& ini, const char* key, int64_t most, int64_t fallback) {
  const char* text = ini.ReadString("Limits", key, nullptr);
  if (!text) return fallback;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so a stale value would reject
  // a good number. Trailing characters are rejected too: "30s" gives the fallback.
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && errno == 0 && v >= 1 && v <= most ? v : fallback;
}

// What outside input may take: an HTTP transfer's time, what the replies
// hold, an archive's size.
void ReadLimits(const IniFile& ini) {
  HttpTimeLimits times = Http_GetTimeLimits();
  // The bound of INT32_MAX / 1000 = 2147483 seconds keeps the product, 2147483000 ms, within 32
  // bits.
  times.stallMs =
      static_cast<int32_t>(ReadCount(ini, "HttpStallSeconds", INT32_MAX / 1000, times.stallMs / 1000) * 1000);
  times.transferMs = static_cast<int32_t>(
      ReadCount(ini, "HttpTransferSeconds", INT32_MAX / 1000, times.transferMs / 1000) * 1000);
  Http_SetTimeLimits(times);
  // The shift by 20 turns megabytes into bytes: 64 gives 67108864. The highest count, 2^30,
  // becomes 2^50, which still fits 64 bits.
  Http_SetRepliesLimit(ReadCount(ini, "HttpRepliesMegabytes", int64_t(1) << 30, Http_GetRepliesLimit() >> 20) << 20);
  UnzipLimits unzip = Run_GetUnzipLimits();
  unzip.totalBytes = ReadCount(ini, "UnzipMegabytes", int64_t(1) << 30, unzip.totalBytes >> 20) << 20;
  unzip.ratio = ReadCount(ini, "UnzipRatio", int64_t(1) << 30, unzip.ratio);
  Run_SetUnzipLimits(unzip);
}
}  // namespace

void Options_ReadIni(const IniFile& ini) {
  if (g_CommandLine.vertexBufferMethod == VERTEX_BUFFER_UNSET) {
    if (const char* v = ini.ReadString("Windows", "VertexBufferMethod", nullptr)) g_Options.vertexBufferMethod = std::atoi(v);
  } else {
    g_Options.vertexBufferMethod = g_CommandLine.vertexBufferMethod;
  }
  if (g_CommandLine.manualVsync) {
    g_Options.alternateSync = true;
  } else {
    g_Options.alternateSync = Options_ParseBool(ini.ReadString("Windows", "AlternateSyncMethod", nullptr), g_Options.alternateSync);
  }
  if (!g_CommandLine.sleepMarginGiven) {
    if (const char* v = ini.ReadString("Windows", "SleepMargin", nullptr)) {
      const int margin = std::atoi(v);
      // Negative margins become 0, as does text without a leading number, for which atoi gives 0.
      g_SleepMargin = margin > 0 ? margin : 0;
    }
  }
  g_Options.orientLandscape = Options_ParseBool(ini.ReadString("DEFAULT", "OrientLandscape", nullptr), g_Options.orientLandscape);
  g_Options.orientLandscapeFlipped =
      Options_ParseBool(ini.ReadString("DEFAULT", "OrientLandscapeFlipped", nullptr), g_Options.orientLandscapeFlipped);
  g_Options.orientPortrait = Options_ParseBool(ini.ReadString("DEFAULT", "OrientPortrait", nullptr), g_Options.orientPortrait);
  g_Options.orientPortraitFlipped =
      Options_ParseBool(ini.ReadString("DEFAULT", "OrientPortraitFlipped", nullptr), g_Options.orientPortraitFlipped);
  // Debug and Trace can only switch on; a false or missing key leaves the command line's setting
  // alone. ReadOptionsFile copies debugFlags to the overlay after this returns, so the flag must
  // be set by then.
  if (Options_ParseBool(ini.ReadString("DEFAULT", "Debug", nullptr), false)) {
    g_CommandLine.debugMode = true;
    g_CommandLine.debugFlags |= DEBUG_FLAG_OVERLAY;
    ErrorHook_Install();
  }
  if (Options_ParseBool(ini.ReadString("DEFAULT", "Trace", nullptr), false)) g_CommandLine.trace = true;
  ReadLimits(ini);
}

namespace {
IniFile* s_optionsIni = nullptr;
}  // namespace

IniFile* Options_GetIni() { return s_optionsIni; }

// Takes ownership and deletes the previous object, so pointers from Options_GetIni end here.
// Setting the same one again must do nothing, or the kept object would be deleted.
void Options_SetIni(IniFile* ini) {
  if (ini == s_optionsIni) return;
  delete s_optionsIni;
  s_optionsIni = ini;
}

// The old list is freed before names is read, so names must not point at this list's own strings.
void Option_SetConstantNames(const char* const* names, int count) {
  Option_FreeConstantNames();
  for (int i = 0; i < count; ++i) Option_AddConstant(names[i], "0");
}

// Duplicate names stay separate entries, in order of arrival.
void Option_AddConstant(const char* name, const char* value) {
  Grow();
  s_names[s_count] = String_Duplicate(name ? name : "");
  s_values[s_count] = String_Duplicate(value ? value : "");
  ++s_count;
}

int Option_GetConstantCount() { return s_count; }

// The text belongs to the list and is valid until Option_FreeConstantNames, which
// Options_SetDefaults also calls.
const char* Option_GetConstantName(int index) { return index >= 0 && index < s_count ? s_names[index] : nullptr; }
const char* Option_GetConstantValue(int index) { return index >= 0 && index < s_count ? s_values[index] : nullptr; }

void Option_FreeConstantNames() {
  for (int i = 0; i < s_count; ++i) {
    QZ_FREE(s_names[i]);
    QZ_FREE(s_values[i]);
  }
  QZ_FREE(s_names);
  QZ_FREE(s_values);
  // Clearing pointers, count and capacity together lets Grow start again at 8 entries.
  s_names = s_values = nullptr;
  s_count = s_capacity = 0;
}
