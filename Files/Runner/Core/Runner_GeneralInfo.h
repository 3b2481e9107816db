// The general-information chunk ("GEN8"; older files "GEN7" or "GENL"):
// the format version, the game's identity, the window size, the info flags,
// the room order and the game speed. The pre-scan reads it before the
// window exists (and registers every builtin); the full load reads it again
// with the other chunks.
#pragma once

#include <cstddef>
#include <cstdint>

// Info flags (+68).
inline constexpr uint32_t INFO_FULLSCREEN = 0x1;
inline constexpr uint32_t INFO_KEEP_ASPECT = 0x10;
inline constexpr uint32_t INFO_SHOW_CURSOR = 0x20;
inline constexpr uint32_t INFO_RESIZABLE = 0x40;
inline constexpr uint32_t INFO_STEAM = 0x1000;
inline constexpr uint32_t INFO_ROAMING_SAVES = 0x2000;
inline constexpr uint32_t INFO_BORDERLESS = 0x4000;
inline constexpr uint32_t INFO_SCRIPT_OBJECTS = 0x8000;
inline constexpr uint32_t INFO_EMBEDDED_SPLASH = 0x10000;

inline constexpr int32_t GENERAL_INFO_DEFAULT_WIDTH = 800;
inline constexpr int32_t GENERAL_INFO_DEFAULT_HEIGHT = 480;

// The fields as read; texts point into the game file (null for none).
struct CGeneralInfo {
  bool read;               // a chunk was read
  uint8_t debugOff;        // +0
  uint8_t version;         // +1: V
  const char* configName;  // +8, "Default" when absent
  uint32_t lastInstanceId; // +12
  uint32_t lastTileId;     // +16
  uint8_t identity[20];    // +20..+39: the game id and its GUID
  uint32_t gameId;         // +20
  const char* gameName;    // +40 (V >= 8)
  uint32_t majorVersion;   // +44 (V >= 8)
  uint32_t minorVersion;   // +48 (V >= 8)
  int32_t windowWidth;     // +60 (V >= 8), else 800
  int32_t windowHeight;    // +64 (V >= 8), else 480
  uint32_t infoFlags;      // +68 (V >= 8)
  const char* displayName; // +100 (V >= 10)
  uint64_t functionMask;   // +112 (V >= 12), all bits set before
  uint32_t steamAppId;     // +120 (V >= 13)
  uint32_t debuggerPort;   // +124 (V >= 14)
  uint32_t roomCount;      // the room order
  const uint8_t* rooms;    // roomCount u32 room indices, inside the file
  bool hasGameSpeed;       // V >= 14
  float gameSpeed;         // frames per second
  int32_t headerGeneration;  // 800 for "GEN8", 700 for "GEN7" and "GENL"
};

extern CGeneralInfo g_GeneralInfo;

// Where the room order starts for format version V.
uint32_t GeneralInfo_RoomOrderOffset(int version);
// Reads the payload (inside the loaded game file) into *out. False, with the
// reason for the refusal in *reason, when a field the version has, a text
// or the room order lies outside the payload or the file.
bool GeneralInfo_Parse(const uint8_t* payload, uint32_t length, CGeneralInfo* out, const char** reason);
// Room i of the room order (0 <= i < roomCount).
int32_t GeneralInfo_GetRoom(const CGeneralInfo& info, uint32_t i);

// Keeps the game's names: the display and project names the globals below
// point at are copies, which outlive the file image they came from (a
// restart frees it). A display name of null keeps the one before.
void GeneralInfo_KeepNames(const CGeneralInfo& info);
// Back to the start state (no chunk read; texts of the game file dropped).
// The shell's readers of the chunk are Files/Runner/Runner_GeneralInfoLoad.h.
void GeneralInfo_Reset();

// --- the game's identity, as the general information gives it ---
extern int32_t g_GameId;
extern const char* g_GameDisplayName;  // "Made with Corvane: Studio" until loaded
extern const char* g_GameProjectName;  // "" until loaded
extern uint8_t g_GeneralInfoFlags;     // the header's first flag byte; bit 0 clear in debug builds
