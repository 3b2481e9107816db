#include "Common/RunnerState.h"
// Start-up, the per-step service and shutdown: which lines appear in which
// order, what the program folder receives, what the client is asked.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "Steam/SteamTest.h"

namespace steam_test {
namespace {

// Each expected line appears in the text, after the one before it.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines) {
  // The search resumes behind each match, so a line listed twice must occur twice, and other text
  // may stand in between. The ASSERT leaves only this helper; the calling test goes on.
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing (in order): " << line << "\nin:\n" << text;
    at = found + line.size();
  }
}

// One start-up situation and what it must leave behind. The lines are matched as parts of the
// console text, so an entry may stop short of wording that differs between systems, such as the
// loader's error message.
struct StartCase {
  const char* name;
  uint32_t appId;
  const char* libraryFolder;  // null: none installed
  const char* script;
  bool initialised;
  std::vector<std::string> lines;  // in order, "$P" standing for the program folder
};

class SteamStartup : public SteamTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SteamStartup, LinesAndStateFollowTheCase) {
  ScopedSwitch steamAppIdSwitch(g_GeneralInfo.steamAppId);
  const StartCase& c = GetParam();
  Write(Root("script.json"), c.script);
  if (c.libraryFolder) InstallLibrary(c.libraryFolder);
  steamAppIdSwitch.Set(c.appId);
  // Everything the case describes has to be set before this call, which writes steam_appid.txt,
  // loads the library and starts the client in one go.
  InitSteamFunctions();
  EXPECT_EQ(Steam_IsInitialised(), c.initialised);
  std::vector<std::string> lines;
  // The line is taken by copy because the placeholder in it is replaced. Only the first $P of a
  // line is filled in.
  for (std::string line : c.lines) {
    const size_t p = line.find("$P");
    if (p != std::string::npos) line.replace(p, 2, Root("prog"));
    lines.push_back(line);
  }
  ExpectInOrder(Console().Text(), lines);
  EXPECT_EQ(Call("steam_initialised", {}).Real(), c.initialised ? 1 : 0);
  // App id 0 means the game doesn't use Steam: no output, no file and no load, even though this
  // case installs a working library.
  if (c.appId == 0) {
    EXPECT_EQ(Console().Text(), "");
    EXPECT_FALSE(Exists(Root("prog/steam_appid.txt")));
    EXPECT_EQ(CallLog(), "<missing>");  // the library was never loaded
  } else {
    // The file is written before the library is loaded, so it is there even in the cases where
    // start-up then fails.
    EXPECT_EQ(Read(Root("prog/steam_appid.txt")), std::to_string(c.appId));
  }
  if (!c.initialised) {
    // Failed for the rest of the run: a second start-up does nothing.
    Console().Clear();
    Steam_Init();
    // The attempt is remembered, not its success, so the second call reports already initialised
    // even after a failure. With app id 0 it stays silent.
    EXPECT_EQ(Console().Text(), c.appId ? "Steam already initialised\n" : "");
  }
}

// A complete start-up in the order of its steps. The entry with trueSteam_Init is matched as it is
// printed, with no line break between the two parts.
const std::vector<std::string> kStartedLines = {
    "steamfile:$P/steam_appid.txt\n", "Steam_Init\n", "Steam - SteamAPI_InitSafe\n",
    "Steam - SteamClient()->SetWarningMessageHook()\n", "Steam - Steam_UserStats_Init()\n",
    "Steam - Steam_RemoteStorage_Init()\n", "Steam - Steam_Screenshots_Init()\n", "Steam - Steam_Friends_Init()\n",
    "Steam - Steam_UGC_Init()\n", "g_bSteamInitialised being set to trueSteam_Init\n",
    "LoadSteamLib and _steamInit both ok\n"};

// The failing cases stop at successive points: no library to load, a library lacking one function,
// and a client that refuses to start. The last case loses an interface and still prints every line
// of a full start.
INSTANTIATE_TEST_SUITE_P(
    Cases, SteamStartup,
    ::testing::Values(
        StartCase{"AppIdZero", 0, QZ_FAKE_STEAM_DIR, "{}", false, {}},
        StartCase{"AppId123", 123, QZ_FAKE_STEAM_DIR, "{\"app_id\": 123}", true, kStartedLines},
        StartCase{"NoLibrary", 480, nullptr, "{}", false,
                  {"steamfile:$P/steam_appid.txt\n", "Steam_Init\n", "ERROR: Failed to load libsteam_api.so error ",
                   "Failed LoadSteamLib() call: Error loading libsteam_api.so\n",
                   "SteamInit failed: Error loading libsteam_api.so\n"}},
        StartCase{"OneExportMissing", 480, QZ_FAKE_STEAM_MISSING_DIR, "{}", false,
                  {"ERROR: Failed to find function SteamAPI_GetHSteamPipe error ",
                   "Failed LoadSteamLib() call: Failed to find steam api functions\n",
                   "SteamInit failed: Failed to find steam api functions\n"}},
        StartCase{"InitSafeFalse", 480, QZ_FAKE_STEAM_DIR, "{\"init_safe\": false}", false,
                  {"Steam - SteamAPI_InitSafe\n", "SteamAPI_InitSafe() failed\n", "Steam_Init\n",
                   "SteamInit failed: Steam must be running to play this game (SteamAPI_InitSafe() failed)\n"}},
        StartCase{"NoVideoInterface", 480, QZ_FAKE_STEAM_DIR,
                  "{\"missing_interfaces\": [\"STEAMVIDEO_INTERFACE_V001\"]}", true, kStartedLines}),
    [](const auto& info) { return info.param.name; });

// Looking up the functions doesn't stop at the first one missing. The names after
// SteamAPI_GetHSteamPipe are still filled in, and only that one entry stays null.
TEST_F(SteamTest, AMissingExportIsReportedAloneAndTheLaterNamesAreStillLookedUp) {
  ScopedSwitch steamAppIdSwitch(g_GeneralInfo.steamAppId);
  Write(Root("script.json"), "{}");
  InstallLibrary(QZ_FAKE_STEAM_MISSING_DIR);
  steamAppIdSwitch.Set(480);
  InitSteamFunctions();
  EXPECT_EQ(CountOf(Console().Text(), "Failed to find function"), 1u) << Console().Text();
  EXPECT_NE(Steam_Entry().registerCallResult, nullptr);
  EXPECT_NE(Steam_Entry().unregisterCallResult, nullptr);
  EXPECT_EQ(Steam_Entry().getPipe, nullptr);
}

// Matchmaking servers is the last interface asked for before the missing user stats, so it is set,
// while user stats, apps and UGC stay null. Start-up still counts as a success, so code using an
// interface has to check the pointer and not only Steam_IsInitialised.
TEST_F(SteamTest, InterfacesAfterAMissingOneStayEmptyButStartUpSucceeds) {
  Start("{\"missing_interfaces\": [\"STEAMUSERSTATS_INTERFACE_VERSION011\"]}");
  ASSERT_TRUE(Steam_IsInitialised());
  const SteamInterfaces& s = Steam_Interfaces();
  EXPECT_NE(s.matchmakingServers, nullptr);
  EXPECT_EQ(s.userStats, nullptr);
  EXPECT_EQ(s.apps, nullptr);
  EXPECT_EQ(s.ugc, nullptr);
  EXPECT_NE(Console().Text().find("SteamUGC is NULL, stopping init\n"), std::string::npos);
  // The versions were asked in table order, and none after the missing one.
  const std::string log = CallLog();
  ExpectInOrder(log, {"GetInterface(SteamUser018)", "GetInterface(SteamFriends015)", "GetInterface(SteamUtils007)",
                      "GetInterface(SteamMatchMaking009)", "GetInterface(SteamMatchMakingServers002)",
                      "GetInterface(STEAMUSERSTATS_INTERFACE_VERSION011)"});
  // The ordered check above allows extra entries between and after its lines, so a request made
  // after the gap needs this check of its own.
  EXPECT_EQ(log.find("STEAMAPPS_INTERFACE_VERSION007"), std::string::npos);
  // Builtins that need an interface it lacks answer their failure result.
  EXPECT_EQ(Call("steam_upload_score", {"b", 1}).Real(), -1);
  EXPECT_EQ(Call("steam_current_game_language", {0}).Text(), "");
  EXPECT_EQ(Call("steam_ugc_num_subscribed_items", {}).Real(), 0);
}

// A missing interface leaves all later ones empty. Here every other one listed is set, so video
// must be asked for after them.
TEST_F(SteamTest, NoVideoInterfaceLeavesEveryOtherOneSet) {
  Start("{\"missing_interfaces\": [\"STEAMVIDEO_INTERFACE_V001\"]}");
  const SteamInterfaces& s = Steam_Interfaces();
  EXPECT_EQ(s.video, nullptr);
  // The interfaces have unrelated types; the casts to a plain pointer let one list hold them all.
  for (const void* p : {(const void*)s.user, (const void*)s.friends, (const void*)s.utils, (const void*)s.matchmaking,
                        (const void*)s.userStats, (const void*)s.apps, (const void*)s.matchmakingServers,
                        (const void*)s.networking, (const void*)s.remoteStorage, (const void*)s.screenshots,
                        (const void*)s.http, (const void*)s.unifiedMessages, (const void*)s.controller,
                        (const void*)s.ugc, (const void*)s.appList, (const void*)s.music, (const void*)s.musicRemote,
                        (const void*)s.htmlSurface, (const void*)s.inventory})
    EXPECT_NE(p, nullptr);
}

// Modules are shut down in the order they were started, but each one drops its callbacks in
// reverse. The first registers 1102, 1103, 1101 and releases 1101, 1103, 1102; the last registers
// 1321, 1322, 3405 and releases 3405, 1322, 1321. The client itself is shut down only after every
// callback is released.
TEST_F(SteamTest, CallbacksRegisterInModuleOrderAndUnregisterAtShutdown) {
  Start("{}");
  ExpectInOrder(CallLog(), {"SteamAPI_InitSafe()", "RegisterCallback(1102)", "RegisterCallback(1103)",
                            "RegisterCallback(1101)", "RequestCurrentStats()", "RegisterCallback(2302)",
                            "HookScreenshots(1)", "RegisterCallback(331)", "RegisterCallback(1321)",
                            "RegisterCallback(1322)", "RegisterCallback(3405)"});
  ClearLog();
  Steam_Shutdown();
  ExpectInOrder(CallLog(), {"UnregisterCallback(1101)", "UnregisterCallback(1103)", "UnregisterCallback(1102)",
                            "UnregisterCallback(2302)", "UnregisterCallback(331)", "UnregisterCallback(3405)",
                            "UnregisterCallback(1322)", "UnregisterCallback(1321)", "SteamAPI_Shutdown()"});
}

// The pause is recorded as a single sleep of 1000000 microseconds. A second shutdown must not
// repeat the numbered lines, which is why the output may grow only by the note that Steam is not
// initialised.
TEST_F(SteamTest, ShutdownPrintsNineNumberedLinesThenWaitsOneSecond) {
  Start("{}");
  Steam_Shutdown();
  std::string expected;
  for (int i = 1; i <= 9; ++i) expected += "Steam_Shutdown" + std::to_string(i) + "\n";
  EXPECT_EQ(Output(), expected);
  EXPECT_EQ(Sleeps(), std::vector<int64_t>{1000000});
  EXPECT_FALSE(Steam_IsInitialised());
  // Builtins called afterwards answer as not initialised.
  EXPECT_EQ(Call("steam_stats_ready", {}).Real(), -1);
  Steam_Shutdown();
  EXPECT_EQ(Output(), expected + "Not shutting down steam as it is not initialised\n");
}

// The client's message holds percent signs. Used as a format string it would ask for arguments
// that don't exist, so it has to come out character for character.
TEST_F(SteamTest, TheWarningHookWritesItsTextAsText) {
  Start("{\"warning\": \"50%s %d done\\n\"}");
  EXPECT_NE(Console().Text().find("50%s %d done\n"), std::string::npos) << Console().Text();
}

TEST_F(SteamTest, AnUnwritableProgramFolderOnlyLogsAndStartUpGoesOn) {
  ScopedSwitch steamAppIdSwitch(g_GeneralInfo.steamAppId);
  InstallLibrary();
  // The parent folder doesn't exist either, so opening steam_appid.txt for writing must fail.
  Steam_SetProgramFolder(Root("prog/none/deeper").c_str());
  Write(Root("script.json"), "{}");
  steamAppIdSwitch.Set(480);
  InitSteamFunctions();
  EXPECT_NE(Console().Text().find("Failed to open " + Root("prog/none/deeper") + "/steam_appid.txt\n"),
            std::string::npos);
  EXPECT_NE(Console().Text().find("Steam_Init\n"), std::string::npos);
}

// A reset unloads the client library: a later start that finds none beside
// the program asks the system by the bare name, which must not find this
// one still loaded.
TEST_F(SteamTest, AResetUnloadsTheClientLibrary) {
  Start("{}");
  ASSERT_TRUE(Steam_IsInitialised());
  Steam_Reset();
  // RTLD_NOLOAD never loads anything; it gives a handle only if the library is still in the
  // process, so null proves the unload. A handle that does come back counts as one more reference
  // and is closed again below.
  void* still = dlopen(STEAM_LIBRARY_NAME, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(still, nullptr);
  if (still) dlclose(still);
}

TEST_F(SteamTest, UpdateRunsTheClientsCallbacksOnlyWhileInitialised) {
  // Nothing has filled the function table yet, so this call has to return without going through
  // it.
  Steam_Update();  // not started: nothing to call
  Start("{}");
  // The log is cleared after start-up, so the single entry counted below can come only from the
  // second update.
  ClearLog();
  Steam_Update();
  EXPECT_EQ(CountOf(CallLog(), "SteamAPI_RunCallbacks()"), 1u);
}

}  // namespace
}  // namespace steam_test
