/*
 * Applies the settings of a parsed INI to the runner's global options and to the HTTP and unzip
 * limits, and keeps the one options INI for later use. Options_ReadIni lets certain command-line
 * choices win over the file, then hands over to Options_ReadLimits. The INI it reads is its
 * argument, independent of the one Options_SetIni stores.
 */
#include "Files/Support/Formats/IniFile_Options.h"

#include <cerrno>
#include <cstdlib>

#include "Files/Networking/Http_Request.h"
#include "Files/Run/Run_Unzip.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Support/Formats/IniFile.h"

namespace {
// A whole number of 1 up to the most, or the fallback for anything else.
int64_t ReadCount(const IniFile& ini, const char* key, int64_t most, int64_t fallback) {
  const char* text = ini.ReadString("Limits", key, nullptr);
  if (!text) return fallback;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  // The whole text must be the number: "12x", "0", an overflow or a value above most gives the
  // fallback, not a clamped number.
  return end != text && *end == '\0' && errno == 0 && v >= 1 && v <= most ? v : fallback;
}

}  // namespace

// What outside input may take: an HTTP transfer's time, what the replies
// hold, an archive's size.
void Options_ReadLimits(const IniFile& ini) {
  // Starts from the limits in force, so a missing or refused key falls back to the current
  // setting.
  HttpTimeLimits times = Http_GetTimeLimits();
  // The bound INT32_MAX / 1000 is 2147483 seconds, so the product, 2147483000 ms at most, still
  // fits in 32 bits.
  times.stallMs =
      static_cast<int32_t>(ReadCount(ini, "HttpStallSeconds", INT32_MAX / 1000, times.stallMs / 1000) * 1000);
  times.transferMs = static_cast<int32_t>(
      ReadCount(ini, "HttpTransferSeconds", INT32_MAX / 1000, times.transferMs / 1000) * 1000);
  times.minimumRate =
      static_cast<int32_t>(ReadCount(ini, "HttpMinimumBytesPerSecond", INT32_MAX, times.minimumRate));
  Http_SetTimeLimits(times);
  // Megabytes in the file, bytes in the limit: 64 becomes 67108864. The largest count, 2^30,
  // shifts to 2^50 and stays within 64 bits.
  Http_SetRepliesLimit(ReadCount(ini, "HttpRepliesMegabytes", int64_t(1) << 30, Http_GetRepliesLimit() >> 20) << 20);
  UnzipLimits unzip = Run_GetUnzipLimits();
  unzip.totalBytes = ReadCount(ini, "UnzipMegabytes", int64_t(1) << 30, unzip.totalBytes >> 20) << 20;
  unzip.ratio = ReadCount(ini, "UnzipRatio", int64_t(1) << 30, unzip.ratio);
  unzip.entries = ReadCount(ini, "UnzipEntries", int64_t(1) << 30, unzip.entries);
  Run_SetUnzipLimits(unzip);
}

void Options_ReadIni(const IniFile& ini) {
  // The file counts only while the command line has left the method unset.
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
      // A negative number, or text without digits (atoi gives 0), becomes 0; a missing key leaves
      // the margin alone.
      g_SleepMargin = margin > 0 ? margin : 0;
    }
  }
  g_Options.orientLandscape = Options_ParseBool(ini.ReadString("DEFAULT", "OrientLandscape", nullptr), g_Options.orientLandscape);
  g_Options.orientLandscapeFlipped =
      Options_ParseBool(ini.ReadString("DEFAULT", "OrientLandscapeFlipped", nullptr), g_Options.orientLandscapeFlipped);
  g_Options.orientPortrait = Options_ParseBool(ini.ReadString("DEFAULT", "OrientPortrait", nullptr), g_Options.orientPortrait);
  g_Options.orientPortraitFlipped =
      Options_ParseBool(ini.ReadString("DEFAULT", "OrientPortraitFlipped", nullptr), g_Options.orientPortraitFlipped);
  // The file can only switch this on: a false value does not undo a debug mode already set. Trace
  // below works the same way.
  if (Options_ParseBool(ini.ReadString("DEFAULT", "Debug", nullptr), false)) {
    g_CommandLine.debugMode = true;
    g_CommandLine.debugFlags |= DEBUG_FLAG_OVERLAY;
    CommandLine_SwitchDebugOn();
  }
  if (Options_ParseBool(ini.ReadString("DEFAULT", "Trace", nullptr), false)) g_CommandLine.trace = true;
  Options_ReadLimits(ini);
}

namespace {
IniFile* s_optionsIni = nullptr;
}  // namespace

IniFile* Options_GetIni() { return s_optionsIni; }

void Options_SetIni(IniFile* ini) {
  // Without this test, setting the same INI again would delete the object about to be kept.
  if (ini == s_optionsIni) return;
  // The stored INI is owned here and must come from new. Replacing it ends pointers got from
  // Options_GetIni and strings read through them; passing null just frees it.
  delete s_optionsIni;
  s_optionsIni = ini;
}
