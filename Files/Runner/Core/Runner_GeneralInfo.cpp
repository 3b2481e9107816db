/*
 * Decodes the payload into a local struct and copies it to the caller only after every check has
 * passed, so a refused payload leaves the caller's struct as it was. The version byte decides
 * which fields are read and where the room order starts. Texts in the result still point into the
 * file image; GeneralInfo_KeepNames copies two of them into static strings, and GeneralInfo_Reset
 * puts the public names back.
 */
#include "Files/Runner/Core/Runner_GeneralInfo.h"

#include <cstring>
#include <string>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_State.h"

CGeneralInfo g_GeneralInfo = {};
int32_t g_GameId = 0;
const char* g_GameDisplayName = "Made with Corvane: Studio";
const char* g_GameProjectName = "";
uint8_t g_GeneralInfoFlags = 0;

namespace {

constexpr const char* kDefaultConfig = "Default";
constexpr uint64_t kAllFamilies = ~0ull;

// The game's texts outlive the file image they came from (a restart frees
// it): the globals others read point at these copies.
std::string s_displayName;
std::string s_projectName;
const char* s_defaultDisplayName = nullptr;

bool Fail(const char** reason, const char* text) {
  *reason = text;
  return false;
}

}  // namespace

// The offset moves as versions add words before the room order: version 12 adds the 8-byte mask at
// 112, giving 120, and version 13 adds a word at 120, giving 124.
uint32_t GeneralInfo_RoomOrderOffset(int version) {
  if (version <= 7) return 36;
  if (version <= 9) return 100;
  if (version == 10) return 104;
  if (version == 11) return 112;
  if (version == 12) return 120;
  if (version == 13) return 124;
  return 128;
}

bool GeneralInfo_Parse(const uint8_t* payload, uint32_t length, CGeneralInfo* out, const char** reason) {
  const CPayload p{payload, length};
  CGeneralInfo info{};
  info.windowWidth = GENERAL_INFO_DEFAULT_WIDTH;
  info.windowHeight = GENERAL_INFO_DEFAULT_HEIGHT;
  info.functionMask = kAllFamilies;
  // The payload does not hold this value, so the caller's own is carried through the final copy;
  // it has to be set before the call.
  info.headerGeneration = out->headerGeneration;
  if (!p.U8(0, &info.debugOff) || !p.U8(1, &info.version)) return Fail(reason, "the general information has no version");
  const int v = info.version;
  const uint32_t roomsAt = GeneralInfo_RoomOrderOffset(v);
  // Every fixed field of this version lies before the room order.
  if (!p.Has(0, roomsAt + 4)) return Fail(reason, "the general information is shorter than its version's fields");
  if (!p.Text(8, &info.configName)) return Fail(reason, "the configuration name lies outside the file");
  if (!info.configName) info.configName = kDefaultConfig;
  // These results go unchecked because the length test above already covers the fixed fields of
  // this version.
  p.U32(12, &info.lastInstanceId);
  p.U32(16, &info.lastTileId);
  p.U32(20, &info.gameId);
  // Up to version 7 the room order starts at 36, so only 16 bytes are copied and the last four
  // stay zero.
  std::memcpy(info.identity, payload + 20, roomsAt >= 40 ? 20 : roomsAt - 20);
  if (v >= 8) {
    // Before version 8 the room order takes the place of the later fields.
    if (!p.Text(40, &info.gameName)) return Fail(reason, "the game name lies outside the file");
    p.U32(44, &info.majorVersion);
    p.U32(48, &info.minorVersion);
    p.I32(60, &info.windowWidth);
    p.I32(64, &info.windowHeight);
    p.U32(68, &info.infoFlags);
  }
  if (v >= 10 && !p.Text(100, &info.displayName)) return Fail(reason, "the display name lies outside the file");
  if (v >= 12) p.U64(112, &info.functionMask);
  if (v >= 13) p.U32(120, &info.steamAppId);
  if (v >= 14) p.U32(124, &info.debuggerPort);
  CEntryList rooms;
  if (!rooms.Open(payload + roomsAt, length - roomsAt))
    return Fail(reason, "the room order runs past the general information");
  info.roomCount = rooms.count;
  info.rooms = rooms.words;
  if (v >= 14) {
    // Version 14 with 3 rooms gives 128 + 4 + 12 + 40 = 184. The 64-bit sum cannot wrap, and the
    // check below makes the later cast lossless.
    const uint64_t speedAt = roomsAt + 4 + 4ull * info.roomCount + 40;
    if (!p.Has(speedAt, 4)) return Fail(reason, "the game speed lies outside the general information");
    p.F32(static_cast<uint32_t>(speedAt), &info.gameSpeed);
    info.hasGameSpeed = true;
  }
  info.read = true;
  *out = info;
  return true;
}

int32_t GeneralInfo_GetRoom(const CGeneralInfo& info, uint32_t i) {
  return i < info.roomCount ? static_cast<int32_t>(Bytes_ReadU32(info.rooms + 4 * static_cast<size_t>(i))) : -1;
}

void GeneralInfo_KeepNames(const CGeneralInfo& info) {
  // Saved once, before the global first moves to a game's name; saving on later calls would take
  // the previous game's name for the default.
  if (!s_defaultDisplayName) s_defaultDisplayName = g_GameDisplayName;
  s_projectName = info.gameName ? info.gameName : "";
  g_GameProjectName = s_projectName.c_str();
  if (info.displayName) {
    s_displayName = info.displayName;
    g_GameDisplayName = s_displayName.c_str();
  }
}

void GeneralInfo_Reset() {
  g_GeneralInfo = CGeneralInfo{};
  if (s_defaultDisplayName) g_GameDisplayName = s_defaultDisplayName;
  s_projectName.clear();
  g_GameProjectName = "";
}
