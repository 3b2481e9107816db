/*
 * Parses the general-information chunk twice into g_GeneralInfo. The pre-scan pass derives the
 * version and flag switches and then registers the builtins; the full-load pass relies on those
 * switches while it hands ids, room order and game speed to their modules. Each pass fills a local
 * record first, so a malformed chunk leaves the global one as it was.
 */
#include "Files/Runner/Runner_GeneralInfoLoad.h"

#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Runner/Runner_Functions.h"

bool GeneralInfo_PreScan(const uint8_t* payload, uint32_t length, int32_t headerGeneration) {
  CGeneralInfo info{};
  info.headerGeneration = headerGeneration;
  const char* reason = nullptr;
  if (!GeneralInfo_Parse(payload, length, &info, &reason)) {
    GameFile_Refuse("%s", reason);
    return false;
  }
  if (g_CommandLine.inAWindow) info.infoFlags &= ~INFO_FULLSCREEN;
  g_GeneralInfo = info;
  g_GeneralInfoFlags = info.debugOff;
  g_GameId = static_cast<int32_t>(info.gameId);
  GeneralInfo_KeepNames(info);
  // Only ever switched on here; a game without the flag leaves the earlier value standing.
  if (info.infoFlags & INFO_STEAM) g_SteamEnabled = true;
  g_ScriptObjectMode = (info.infoFlags & INFO_SCRIPT_OBJECTS) != 0;
  g_BytecodeV15 = info.version >= 15;
  g_DataVersion2 = info.majorVersion >= 2;
  g_BreakpointConditions = g_DataVersion2;  // the debugger link's version-2 forms
  g_TraceConsole->Output("InitVRSFunctions\n");
  InitVRSFunctions();
  return true;
}

bool GEN8_Load(const uint8_t* payload, size_t length, uint8_t*, size_t) {
  CGeneralInfo info{};
  // The parser is given the generation in the record. Zero means none has been set, and 800 is
  // then assumed.
  info.headerGeneration = g_GeneralInfo.headerGeneration ? g_GeneralInfo.headerGeneration : 800;
  const char* reason = nullptr;
  // The length is tested before the cast can cut it short; in that case `reason` is still null and
  // the message below supplies its own text.
  if (length > UINT32_MAX || !GeneralInfo_Parse(payload, static_cast<uint32_t>(length), &info, &reason)) {
    GameFile_Refuse("%s", reason ? reason : "the general information is too long");
    return false;
  }
  if (g_CommandLine.inAWindow) info.infoFlags &= ~INFO_FULLSCREEN;
  g_GeneralInfo = info;
  Room_SetLastInstanceId(static_cast<int32_t>(info.lastInstanceId));
  Room_SetLastTileId(static_cast<int32_t>(info.lastTileId));
  Room_LoadOrder(info);
  if (g_ScriptObjectMode) JS_InitGlobals();  // the standard constructors and prototypes
  if (info.hasGameSpeed && g_DataVersion2) FrameTimer::SetFPS(info.gameSpeed);
  return true;
}
