// The client's start-up and its polling on a game: what tess_init records
// and indexes, and the exact requests tess_update sends (the address read
// by a stand-in of http_get) with the interval on a pinned clock.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Support/Formats/IniFile.h"
#include "HotReload/ClientTest.h"
#include "extensions/interpreter/client/Client.h"
#include "extensions/interpreter/client/Client_BuildDate.h"
#include "extensions/interpreter/client/Client_Call.h"
#include "extensions/interpreter/client/Client_Globals.h"
#include "extensions/interpreter/client/Client_Server.h"
#include "extensions/interpreter/client/Client_Validate.h"
#include "extensions/interpreter/core/Core_Startup.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/support/Support_Date.h"
#include "extensions/interpreter/support/Support_Stringify.h"

namespace {
using ClientInitTest = ClientTest;

std::vector<std::string> s_requests;
double s_nextRequestId = 7;

void FakeHttpGet(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  s_requests.push_back(argc > 0 && RValue_IsString(&args[0]) ? RValue_GetCString(&args[0]) : "?");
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
  RValue v;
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
using ClientServerTest = ClientTest;

struct CServerCase {
  const char* setting;      // options.ini's [Tesslet] Server, or null
  const char* environment;  // QUILLORY_TESSLET_SERVER, or null
  const char* address;      // what tess_init is given; null: undefined
};

// The environment names only this machine; the setting beside the game may
// name any host.
TEST_F(ClientServerTest, TheAddressComesFromTheSettingTheEnvironmentOrTheDefault) {
  ASSERT_EQ(Options_GetIni(), nullptr) << "the test game has no options.ini";
  const char* set = std::getenv("QUILLORY_TESSLET_SERVER");  // every test's own (tests/CMakeLists.txt)
  const std::string before = set ? set : "";
  unsetenv("QUILLORY_TESSLET_SERVER");
  const CServerCase cases[] = {
      {nullptr, nullptr, "http://127.0.0.1:5100"},
      {nullptr, "http://localhost:6000", "http://localhost:6000"},
      {nullptr, "http://127.1.2.3:7", "http://127.1.2.3:7"},
      {nullptr, "http://[::1]:5100/", "http://[::1]:5100/"},
      {nullptr, "http://example.com:5100", nullptr},
      {nullptr, "http://127.0.0.1.example.com", nullptr},
      {nullptr, "http://10.0.0.2:5100", nullptr},
      {"http://192.168.1.9:5100", "http://localhost:6000", "http://192.168.1.9:5100"},
  };
  for (const CServerCase& c : cases) {
    ClearLog();
    if (c.environment) setenv("QUILLORY_TESSLET_SERVER", c.environment, 1);
    if (c.setting) {
      auto* ini = new IniFile(nullptr, false);
      ini->ParseText((std::string("[Tesslet]\nServer=") + c.setting + "\n").c_str());
      Options_SetIni(ini);
    }
    const CTessValue address = Client_ServerAddress();
    Options_SetIni(nullptr);
    unsetenv("QUILLORY_TESSLET_SERVER");
    if (c.address) {
      EXPECT_EQ(Shown(address.Get()), c.address) << (c.environment ? c.environment : "default");
      EXPECT_TRUE(Log().empty());
    } else {
      EXPECT_TRUE(address.IsUndefined()) << c.environment;
      EXPECT_EQ(Log(), (std::vector<std::string>{"2|Tesslet: refusing server " +
                                                 std::string(Client_AddressHost(c.environment)) +
                                                 "; set [Tesslet] Server to allow it"}));
    }
  }
  if (set) setenv("QUILLORY_TESSLET_SERVER", before.c_str(), 1);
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
