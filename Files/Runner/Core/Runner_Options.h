// The game's options: the options chunk ("OPTN") of the game data file, the
// option constants it carries (their names and value texts, in chunk order,
// which become script constants while the game is prepared) and the
// per-installation settings of options.ini (read by
// Files/Support/Formats/IniFile_Options.h).
#pragma once

#include <cstddef>
#include <cstdint>


// Option bits with a use in the runner.
inline constexpr int OPTION_FULLSCREEN = 0;
inline constexpr int OPTION_AUDIO_AVAILABLE = 2;  // audio in use (and audio groups read)
inline constexpr int OPTION_SHOW_CURSOR = 4;
inline constexpr int OPTION_ALT_ENTER = 9;
inline constexpr int OPTION_FREEZE_INACTIVE = 15;
inline constexpr int OPTION_ABORT_ON_ERROR = 21;
inline constexpr int OPTION_SANDBOX_OFF = 28;

// Bits 4, 9 to 14, 16 and 18 are on before the chunk is read.
inline constexpr uint32_t OPTION_DEFAULT_BITS = 1u << 4 | 1u << 9 | 1u << 10 | 1u << 11 | 1u << 12 | 1u << 13 |
                                                1u << 14 | 1u << 16 | 1u << 18;

struct COptions {
  uint32_t bits = OPTION_DEFAULT_BITS;
  int32_t scale = 100;
  uint32_t windowColour = 0xffffff;
  int32_t valueA = 0;        // the option value at +36 (current layout)
  int32_t valueB = 0;        // at +40
  const char* text = nullptr;  // the option text, inside the game file
  bool flag = false;
  // From the option constants.
  bool drawColourSet = false;
  uint32_t drawColour = 0;
  int32_t versionMajor = 0;
  int32_t versionMinor = 0;
  // From options.ini (or the command line, which wins).
  int32_t vertexBufferMethod = 0;
  bool alternateSync = false;
  bool orientLandscape = true, orientLandscapeFlipped = true, orientPortrait = true, orientPortraitFlipped = true;
};

extern COptions g_Options;

inline bool Option_IsSet(int bit) { return bit >= 0 && bit < 32 && (g_Options.bits >> bit & 1u) != 0; }

// Back to the defaults (before the chunk is read; a restart) and the
// constant table emptied.
void Options_SetDefaults();

// The options chunk; false for a current-layout chunk whose layout version
// is not 2 (nothing is read), and for a malformed one (the file is refused).
bool Option_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);

// Reading the options chunk or going back to the defaults tells the sound
// module whether audio is in use (OPTION_AUDIO_AVAILABLE): Files/Sound
// installs that at start-up (Runner_InstallHooks), lying above the floor.
void Options_SetChangeHook(void (*changed)());
// The boolean reading of options.ini's values.
bool Options_ParseBool(const char* text, bool fallback);

// The option constants. The names alone (older callers) take the value
// text "0".
void Option_SetConstantNames(const char* const* names, int count);
void Option_AddConstant(const char* name, const char* value);
int Option_GetConstantCount();
// Null outside the list.
const char* Option_GetConstantName(int index);
const char* Option_GetConstantValue(int index);
void Option_FreeConstantNames();
