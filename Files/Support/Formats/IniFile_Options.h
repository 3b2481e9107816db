// The runner's options.ini: the per-installation settings file, kept for
// the run and read into the options (Files/Runner/Core/Runner_Options.h),
// the command line's switches and the limits of outside input.
#pragma once

class IniFile;

// options.ini's keys (the names matched exactly). Booleans are "True",
// "False" or a decimal number, non-zero meaning true. Its "Limits" are read
// with Options_ReadLimits.
void Options_ReadIni(const IniFile& ini);
// options.ini's section "Limits", which bounds what outside input may take:
// HttpStallSeconds (how long nothing may come through one HTTP transfer),
// HttpTransferSeconds (its whole time), HttpMinimumBytesPerSecond (the
// slowest it may come over a window of 30 seconds), HttpRepliesMegabytes (what all HTTP
// replies hold together), UnzipEntries, UnzipMegabytes and UnzipRatio (what
// one archive may unpack to), each a whole number of 1 or more; any other
// value keeps the limit as it was.
void Options_ReadLimits(const IniFile& ini);
// The runner's options.ini, kept for the run; null when there is none.
// Setting one frees the one before (null frees it at shutdown).
IniFile* Options_GetIni();
void Options_SetIni(IniFile* ini);
