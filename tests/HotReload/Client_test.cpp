// The client's start-up and its polling on a game: what tess_init records
// and indexes, and the exact requests tess_update sends (the address read
// by a stand-in of http_get) with the interval on a pinned clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Networking/Http_Request.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Support/Formats/IniFile.h"
#include "Files/Support/Formats/IniFile_Options.h"
#include "HotReload/ClientTest.h"
#include "extensions/interpreter/client/Client.h"
#include "extensions/interpreter/client/Client_BuildDate.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/client/Client_Globals.h"
#include "extensions/interpreter/client/Client_Server.h"
#include "extensions/interpreter/client/Client_Validate.h"
#include "extensions/interpreter/core/Core_Startup.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Execute.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/support/Support_Date.h"
#include "extensions/interpreter/support/Support_Stringify.h"

namespace {
using ClientInitTest = ClientTest;

std::vector<std::string> s_requests;
double s_nextRequestId = 7;
HttpRequestLimits s_requestLimits;  // in force when http_get was last called

void FakeHttpGet(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  s_requests.push_back(argc > 0 && RValue_IsString(&args[0]) ? RValue_GetCString(&args[0]) : "?");
  s_requestLimits = Http_CurrentLimits();
  RValue_SetReal(&result, s_nextRequestId);
}

int s_tilesetCalls = 0;
int s_missingTileset = -1;
void FakeTilesetName(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  ++s_tilesetCalls;
  const int index = RValue_ToInt32(&args[0]);
  RValue_SetString(&result, index == s_missingTileset ? "<undefined>" : ("ts" + std::to_string(index)).c_str());
}

void FakeShaderName(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  RValue_SetString(&result, ("sh" + std::to_string(RValue_ToInt32(&args[0]))).c_str());
}

CLocal Str(const char* text) { return Guard_LocalString(text); }
std::string Shown(const RValue& value) { return vrs_std_Core_stringify(value); }
CLocal Global(const char* name) { return Client_Global(name); }
void SetGlobal(const char* name, const RValue& value) { tess_global_set(name, value); }

RValue Undefined() {
  RValue v{};  // setting a value reads the kind it replaces
  RValue_SetUndefined(&v);
  return v;
}

void Add(const char* list, double value) {
  DSList_AddInt64(static_cast<int32_t>(tess_global_number(list)), static_cast<int64_t>(value));
}

int32_t SizeOf(const char* list) { return DSList_Get(static_cast<int32_t>(tess_global_number(list)))->Size(); }

bool Registered(const char* name) { return Tess().vrs_asset_index.Find(name) != nullptr; }

struct CAddressCase {
  const char* given;
  const char* stored;
};

TEST_F(ClientInitTest, OneTrailingSlashIsCutFromTheAddress) {
  const CAddressCase cases[] = {{"http://127.0.0.1:5100/", "http://127.0.0.1:5100"},
                                {"http://127.0.0.1:5100//", "http://127.0.0.1:5100/"},
                                {"http://127.0.0.1:5100", "http://127.0.0.1:5100"}};
  for (const CAddressCase& c : cases) {
    ASSERT_EQ(Run(vrs_Script_tess_init, {RValue_MakeReal(1), Str(c.given), Str("")}), "");
    EXPECT_EQ(Shown(Global("tess_request_url")), c.stored) << c.given;
  }
}

TEST_F(ClientInitTest, TheSettingsAndTheLogOfAStart) {
  SetGlobal("tess_shader_updated", Guard_LocalReal(-77));
  ASSERT_EQ(Run(vrs_Script_tess_init, {RValue_MakeReal(1), Str("http://127.0.0.1:5100"), Str("pw")}), "");
  EXPECT_EQ(Log(), (std::vector<std::string>{"0|Initializing...", "0|Indexing assets...", "0|Indexed OK!"}));
  EXPECT_EQ(Shown(Global("tess_request_rate")), "1");
  EXPECT_EQ(Shown(Global("tess_request_password")), "pw");
  EXPECT_EQ(Shown(Global("tess_runtime_version")), "1.6.2.118");
  EXPECT_EQ(Shown(Global("tess_config")), Shown(Call("os_get_config", {}).Get()));
  EXPECT_EQ(Shown(Global("tess_shader_updated")), "-77") << "no shader_replace_simple in this game";
  vrs_std_Date date = vrs_std_Date_now();
  date.h_date = CTessValue::Real(Client_BuildDay());
  EXPECT_EQ(RValue_ToReal(Global("tess_build_date").get()), date.h_getTime());
  EXPECT_FALSE(Tess().vrs_func_script_id.Find("scrGreet")) << "with a server, its init reply lists the scripts";
}

TEST_F(ClientInitTest, TheStartsLogLinesReachTheSinkWithItsCallersSelf) {
  RecordSinkSelves();
  ASSERT_EQ(Run(vrs_Script_tess_init, {RValue_MakeReal(1), Str("http://127.0.0.1:5100"), Str("")}), "");
  EXPECT_EQ(SinkSelves(), (std::vector<QZObjectBase*>(3, g_GlobalObject)));
}

TEST_F(ClientInitTest, TheConfigurationItRecordsIsTheOneMacrosAreReadFor) {
  Tess().tess_config = CTessValue();
  ASSERT_EQ(Run(vrs_Script_tess_init, {RValue_MakeReal(1), Str("http://127.0.0.1:5100"), Str("")}), "");
  const std::string code = "#macro M 1\n#macro " + Shown(Call("os_get_config", {}).Get()) + ":M 2\nreturn M;";
  EXPECT_TRUE(Tess_Truth(tess_execute_string(nullptr, nullptr, Str(code.c_str()), {}).Get()));
  EXPECT_EQ(Shown(Global("tess_result")), "2") << "the running configuration's macro";
}

TEST_F(ClientInitTest, TheBuildMomentOfTheExtensionIsTheMillisecondOfItsDayCount) {
  vrs_std_Date date = vrs_std_Date_now();
  date.h_date = CTessValue::Real(44578.0060282935);
  EXPECT_EQ(vrs_std_Core_stringify(CTessValue::Real(date.h_getTime()).Get()), "1642378120844.55859375");
}

TEST_F(ClientInitTest, AGameWithShaderReplaceSimpleHandsReloadedShadersToIt) {
  StandIn("asset_get_index", [](RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, std::string(RValue_GetCString(&args[0])) == "shader_replace_simple" ? 123 : -1);
  });
  ASSERT_EQ(Run(vrs_Script_tess_init, {RValue_MakeReal(1), Str("http://127.0.0.1:5100"), Str("")}), "");
  EXPECT_EQ(Shown(Global("tess_shader_updated")), "123");
}

TEST_F(ClientInitTest, WithoutArgumentsNothingIsSetAndTheScriptsAreRegisteredHere) {
  s_requests.clear();  // what the polling cases sent
  StandIn("http_get", FakeHttpGet);
  ASSERT_EQ(Run(vrs_Script_tess_init), "");
  for (const char* name : {"tess_request_url", "tess_request_rate", "tess_request_password"})
    EXPECT_EQ(RValue_Kind(Global(name).get()), RVK_UNDEFINED) << name;
  ASSERT_NE(Tess().vrs_func_sig.Find("scrGreet"), nullptr);
  EXPECT_EQ(*Tess().vrs_func_sig.Find("scrGreet"), "scrGreet(...)");
  const double greet = Call("asset_get_index", {Text("scrGreet").Get()}).Get().real;
  EXPECT_EQ(Tess().vrs_func_script_id.Find("scrGreet")->Get().real, greet);
  EXPECT_NE(Tess().vrs_func_script_id.Find("tess_init"), nullptr) << "every script of the game, the client's too";
  SetClock(5000);
  ASSERT_EQ(Run(vrs_Script_tess_update), "");
  EXPECT_TRUE(s_requests.empty()) << "nothing is ever sent";
}

TEST_F(ClientInitTest, EveryKindOfAssetIsIndexedUpToItsEnd) {
  ASSERT_EQ(Run(vrs_Script_tess_init, {RValue_MakeReal(1), Str("http://x"), Str("")}), "");
  for (const char* name : {"sprTarget", "rmStart", "rmLevel", "rmBlank"}) EXPECT_TRUE(Registered(name)) << name;
  EXPECT_EQ(Shown(Tess().vrs_asset_index.Find("rmBlank")->Get()), "2");
}

TEST_F(ClientInitTest, TileSetsStopAt1024OrAtTheFirstMissingOne) {
  StandIn("tileset_get_name", FakeTilesetName);
  s_tilesetCalls = 0;
  s_missingTileset = -1;
  ASSERT_EQ(Run(vrs_Script_tess_init, {RValue_MakeReal(1), Str("http://x"), Str("")}), "");
  EXPECT_EQ(s_tilesetCalls, 1024);
  EXPECT_TRUE(Registered("ts1023"));
  EXPECT_FALSE(Registered("ts1024"));
  Tess_Shutdown();
  vrs_GlobalScript_Tesslet();
  s_tilesetCalls = 0;
  s_missingTileset = 3;
  ASSERT_EQ(Run(vrs_Script_tess_init, {RValue_MakeReal(1), Str("http://x"), Str("")}), "");
  EXPECT_EQ(s_tilesetCalls, 4);
  EXPECT_TRUE(Registered("ts2"));
  EXPECT_FALSE(Registered("ts4"));
}

class ClientPollTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    s_requests.clear();
    s_nextRequestId = 7;
    StandIn("http_get", FakeHttpGet);
    StandIn("shader_get_name", FakeShaderName);
    ASSERT_EQ(Run(vrs_Script_tess_init, {RValue_MakeReal(1), Str("http://127.0.0.1:5100"), Str("")}), "");
    config = Shown(Global("tess_config"));
    ClearLog();
  }
  // One Step event's call.
  void Step(double now) {
    SetClock(now);
    ASSERT_EQ(Run(vrs_Script_tess_update), "");
  }
  static void Reply() { SetGlobal("tess_request_id", Undefined()); }

  std::string config;
};

TEST_F(ClientPollTest, TheFirstStepSendsInitWithItsFieldsInOrderUnescaped) {
  Step(1);
  ASSERT_EQ(s_requests.size(), 1u);
  EXPECT_EQ(s_requests[0], "http://127.0.0.1:5100/init?password=&version=105&config=" + config +
                               "&runtime=1.6.2.118&buildDate=" + vrs_std_Core_stringify(Global("tess_build_date")));
  EXPECT_EQ(Shown(Global("tess_request_id")), "7");
  EXPECT_EQ(Shown(Global("tess_request_time")), "1001");
}

// Neither a proxy from the environment nor a redirect takes a request to
// another host; the requests of the game are left as they were.
TEST_F(ClientPollTest, RequestsGoStraightToTheServer) {
  s_requestLimits = HttpRequestLimits{};
  Step(1);
  ASSERT_EQ(s_requests.size(), 1u);
  EXPECT_TRUE(s_requestLimits.direct);
  EXPECT_FALSE(s_requestLimits.followRedirects);
  EXPECT_EQ(s_requestLimits.replyLimit, HTTP_REPLY_LIMIT);
  EXPECT_FALSE(Http_CurrentLimits().direct);
  EXPECT_TRUE(Http_CurrentLimits().followRedirects);
}

TEST_F(ClientPollTest, OneRequestInFlightAndOnePerInterval) {
  Step(1);
  Step(5000);
  EXPECT_EQ(s_requests.size(), 1u) << "the first has not been answered";
  Reply();
  Step(1001);
  EXPECT_EQ(s_requests.size(), 1u) << "not past the interval";
  Step(1002);
  ASSERT_EQ(s_requests.size(), 2u);
  EXPECT_EQ(s_requests[1].substr(0, 27), "http://127.0.0.1:5100/init?") << "a failed init is init again";
  EXPECT_EQ(Shown(Global("tess_request_time")), "2002") << "the interval runs from the sending";
}

TEST_F(ClientPollTest, AnUpdateCarriesTheSixListsInTheirOrderAndEmptiesThem) {
  SetGlobal("tess_request_guid", Str("g-1"));
  Step(1);
  EXPECT_EQ(s_requests.back(), "http://127.0.0.1:5100/update?guid=g-1") << "nothing switched: nothing more";
  Reply();
  Add("tess_tess_rooms_start", 1);
  Add("tess_shader_tess_shaders_start", 4);
  Add("tess_tess_sprites_start", 0);
  Add("tess_tess_sprites_start", 0);
  Add("tess_tess_sprites_stop", 0);
  Add("tess_tess_rooms_stop", 0);
  Add("tess_shader_tess_shaders_stop", 2);
  Step(2000);
  EXPECT_EQ(s_requests.back(), "http://127.0.0.1:5100/update?guid=g-1&sprites0=sprTarget&sprites1=sprTarget+sprTarget"
                               "&shaders0=sh2&shaders1=sh4&rooms0=rmStart&rooms1=rmLevel");
  for (const char* list : {"tess_tess_sprites_start", "tess_tess_sprites_stop", "tess_shader_tess_shaders_start",
                           "tess_shader_tess_shaders_stop", "tess_tess_rooms_start", "tess_tess_rooms_stop"})
    EXPECT_EQ(SizeOf(list), 0) << list;
}

TEST_F(ClientPollTest, SwitchesWhileARequestIsPendingGoWithTheNextOne) {
  SetGlobal("tess_request_guid", Str("g"));
  Step(1);
  Add("tess_tess_sprites_start", 0);
  Step(3000);
  EXPECT_EQ(SizeOf("tess_tess_sprites_start"), 1) << "kept while the request is pending";
  Reply();
  Step(3001);
  EXPECT_EQ(s_requests.back(), "http://127.0.0.1:5100/update?guid=g&sprites1=sprTarget");
}

TEST_F(ClientPollTest, WithoutAnAddressNothingIsSentAndTheListsStay) {
  SetGlobal("tess_request_url", Undefined());
  Add("tess_tess_rooms_start", 1);
  ScopedRValue result;
  SetClock(9000);
  ASSERT_EQ(Run(vrs_Script_tess_update, {}, result.value()), "");
  EXPECT_EQ(Shown(*result.value()), "0");
  EXPECT_TRUE(s_requests.empty());
  EXPECT_EQ(SizeOf("tess_tess_rooms_start"), 1);
}

TEST_F(ClientPollTest, AnAddressHttpGetRefusesIsLoggedOnceAndNeverRetried) {
  s_nextRequestId = -1;
  SetGlobal("tess_request_url", Str("ftp://127.0.0.1:5100"));
  Step(1);
  Step(5000);
  Step(9000);
  EXPECT_EQ(s_requests.size(), 1u);
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "2|Tesslet: http_get refused the server address ftp://127.0.0.1:5100; no request is sent."}));
}
}  // namespace

namespace {
class ClientServerTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_EQ(Options_GetIni(), nullptr) << "the test game has no options.ini";
    const char* set = std::getenv("QUILLORY_TESSLET_SERVER");  // every test's own (tests/CMakeLists.txt)
    m_environment = set ? std::optional<std::string>(set) : std::nullopt;
    unsetenv("QUILLORY_TESSLET_SERVER");
  }
  void TearDown() override {
    Options_SetIni(nullptr);
    if (m_environment) setenv("QUILLORY_TESSLET_SERVER", m_environment->c_str(), 1);
    ClientTest::TearDown();
  }

  // What tess_init is given with the setting and the environment variable
  // (null: absent), and the client's log lines.
  std::optional<std::string> AddressFrom(const char* setting, const char* environment) {
    ClearLog();
    if (environment) setenv("QUILLORY_TESSLET_SERVER", environment, 1);
    if (setting) {
      auto* ini = new IniFile(nullptr, false);
      ini->ParseText((std::string("[Tesslet]\nServer=") + setting + "\n").c_str());
      Options_SetIni(ini);
    }
    const CTessValue address = Client_ServerAddress();
    Options_SetIni(nullptr);
    unsetenv("QUILLORY_TESSLET_SERVER");
    if (address.IsUndefined()) return std::nullopt;
    return Shown(address.Get());
  }

 private:
  std::optional<std::string> m_environment;
};

// The host is the one the transfer connects to, as its own URL parser
// reads it; the setting and the environment are held to the same rule.
TEST_F(ClientServerTest, OnlyAServerOnThisMachineIsUsedWhicheverSourceNamesIt) {
  enum Answer { kUsed, kLogin, kNoHost, kElsewhere, kScheme };
  const struct {
    const char* address;
    Answer answer;
    const char* host;  // as the refusal names it
  } cases[] = {
      {"http://127.0.0.1:1@127.0.0.9:5100", kLogin, "127.0.0.9"},
      {"http://u@127.0.0.1:5100", kLogin, "127.0.0.1"},
      {"http://@127.0.0.1:5100", kLogin, "127.0.0.1"},
      {"http://:5100", kNoHost, ""},
      {"127.0.0.1:5100", kNoHost, ""},
      {"http://[::1]:5100", kUsed, ""},
      {"http://[0:0:0:0:0:0:0:1]:5100", kUsed, ""},
      {"http://LOCALHOST:5100", kUsed, ""},
      {"http://localhost:6000", kUsed, ""},
      {"http://127.1:5100", kUsed, ""},
      {"http://0x7f.0.0.1:5100", kUsed, ""},
      {"http://2130706433:5100", kUsed, ""},
      {"http://%31%32%37.0.0.1:5100", kUsed, ""},
      {"http://127.254.3.9:7/", kUsed, ""},
      {"http://127.0.0.1.example.com:5100", kElsewhere, "127.0.0.1.example.com"},
      {"http://localhost%2eexample.com:5100", kElsewhere, "localhost.example.com"},
      // Resolved by DNS, not by the hosts file: it may name any machine.
      {"http://localhost.:5100", kElsewhere, "localhost."},
      // Reaches 127.0.0.1 only where the socket takes IPv4 through IPv6.
      {"http://[::ffff:127.0.0.1]:5100", kElsewhere, "[::ffff:127.0.0.1]"},
      {"http://[::1%25lo]:5100", kElsewhere, "[::1]"},
      {"http://128.0.0.1:5100", kElsewhere, "128.0.0.1"},
      {"http://10.0.0.2:5100", kElsewhere, "10.0.0.2"},
      {"http://example.com:5100", kElsewhere, "example.com"},
      // http_get takes the scheme in lower case only; the transfer's parser in any.
      {"HTTP://127.0.0.1:5100", kScheme, ""},
      {"Http://localhost:5100", kScheme, ""},
      {"ftp://127.0.0.1:5100", kScheme, ""},
      {"https://127.0.0.1:5100", kUsed, ""},
  };
  for (const auto& c : cases) {
    const std::string host = c.host;
    const std::string refusal =
        c.answer == kLogin    ? "server " + host + ": an address with a user name or password is not used"
        : c.answer == kNoHost ? "the server address: it names no host"
        : c.answer == kScheme ? "the server address: it must begin with http:// or https://, in lower case"
        : c.answer == kElsewhere
            ? "server " + host + ": the server must be on this machine (localhost, 127.x.x.x or [::1])"
            : "";
    EXPECT_EQ(Client_IsLoopbackAddress(c.address), c.answer == kUsed) << c.address;
    for (const bool fromSetting : {false, true}) {
      SCOPED_TRACE(std::string(c.address) + (fromSetting ? " in options.ini" : " in the environment"));
      const auto address = fromSetting ? AddressFrom(c.address, nullptr) : AddressFrom(nullptr, c.address);
      if (c.answer == kUsed) {
        EXPECT_EQ(address, std::optional<std::string>(c.address));
        EXPECT_TRUE(Log().empty());
      } else {
        EXPECT_EQ(address, std::nullopt);
        EXPECT_EQ(Log(), (std::vector<std::string>{"2|Tesslet: refusing " + refusal}));
      }
    }
  }
}

// The setting wins over the environment, which wins over the default; a
// refused setting leaves the client idle rather than falling back.
TEST_F(ClientServerTest, TheAddressComesFromTheSettingTheEnvironmentOrTheDefault) {
  const struct {
    const char* setting;
    const char* environment;
    const char* address;  // null: undefined
  } cases[] = {
      {nullptr, nullptr, "http://127.0.0.1:5100"},
      {nullptr, "", "http://127.0.0.1:5100"},
      {"", "http://localhost:6000", "http://localhost:6000"},
      {"http://127.0.0.2:7000", "http://localhost:6000", "http://127.0.0.2:7000"},
      {"http://192.168.1.9:5100", "http://localhost:6000", nullptr},
      {nullptr, "http://192.168.1.9:5100", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "-") + " / " + (c.environment ? c.environment : "-"));
    const auto address = AddressFrom(c.setting, c.environment);
    EXPECT_EQ(address, c.address ? std::optional<std::string>(c.address) : std::nullopt);
    EXPECT_EQ(Log().size(), c.address ? 0u : 1u);
  }
}
}  // namespace

namespace {
using ClientValidateTest = ClientTest;

std::vector<std::string> s_missingScripts;
void FakeAssetIndex(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue* args) {
  const std::string name = RValue_IsString(&args[0]) ? RValue_GetCString(&args[0]) : "";
  bool missing = false;
  for (const std::string& m : s_missingScripts) missing = missing || m == name;
  RValue_SetReal(&result, missing ? -1 : 1);
}

TEST_F(ClientValidateTest, TheFirstMissingFunctionIsRaisedWithItsFile) {
  EXPECT_EQ(Thrown([] { tess_validate_scripts(); }), "") << "the game lists all 21";
  StandIn("asset_get_index", FakeAssetIndex);
  s_missingScripts = {"tess_method"};
  EXPECT_EQ(Thrown([] { tess_validate_scripts(); }),
            "Function `tess_method` is missing!\nCheck that script resource `Tesslet_vm_call` exists and is not just "
            "a single empty function;\ndelete and re-import if necessary!");
  s_missingScripts = {"tess_async_http", "vrs_builder"};
  EXPECT_EQ(Thrown([] { tess_validate_scripts(); }).substr(0, 31), "Function `vrs_builder` is missi")
      << "only the first in the table's order";
}
}  // namespace
