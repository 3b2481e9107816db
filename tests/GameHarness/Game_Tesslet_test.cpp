// The hot-reload controller obj_tesslet in the game: one instance only,
// the presence check, the client started with the server's address, and
// its Step, HTTP and Draw events, whose raises become log lines while the
// game goes on.
#include <cstdlib>
#include <string>

#include "Common/ErrorText.h"
#include "Common/RunnerState.h"
#include "Files/Code/Code_Guard.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Event/Event_State.h"
#include "GameHarness/GameHarness.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"

void vrs_Object_obj_tesslet_Create_0(QZObjectBase* self, QZObjectBase* other);
void vrs_Object_obj_tesslet_Step_0(QZObjectBase* self, QZObjectBase* other);
void vrs_Object_obj_tesslet_Other_62(QZObjectBase* self, QZObjectBase* other);
void vrs_Object_obj_tesslet_Draw_0(QZObjectBase* self, QZObjectBase* other);

namespace {
using CTessletEvent = void (*)(QZObjectBase*, QZObjectBase*);

std::vector<std::string> s_tessletRequests;

// Answers with the request id 41 and keeps the URL, so a poll can be checked without a server.
void TessletHttpGet(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  s_tessletRequests.push_back(argc > 0 ? Game_Text(args[0]) : "");
  RValue_SetReal(&result, 41);
}

// A log sink that keeps the self each line was logged as.
std::vector<QZObjectBase*> s_sinkSelves;
RValue* SelfSink(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue**) {
  s_sinkSelves.push_back(self);
  RValue_SetUndefined(result);
  return result;
}

// asset_get_index as the game has it, but for a game without tess_init.
BuiltinFunction s_realAssetIndex = nullptr;
// Answers -1 for the one name and passes other names on, so s_realAssetIndex must be set before
// this is installed.
void WithoutTessInit(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  if (argc > 0 && Game_Text(args[0]) == "tess_init") {
    RValue_SetReal(&result, -1);
    return;
  }
  s_realAssetIndex(result, self, other, argc, args);
}

class TessletControllerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game.EnterBareRoom(rmMainMenu);
    s_tessletRequests.clear();
    // The game's own controller may have polled in an earlier test's
    // frames, leaving its request in flight until the reply arrives.
    ForgetRequests();
    const char* server = std::getenv("QUILLORY_TESSLET_SERVER");
    m_server = server ? server : "";
  }
  // One controller again, as the game's start leaves it (on the harness's
  // closed port).
  void TearDown() override {
    game.StopRecording();
    // Must come before Make, whose Create reads the address: a test may have changed or unset it.
    setenv("QUILLORY_TESSLET_SERVER", m_server.c_str(), 1);
    DestroyAll();
    Make();
    ForgetRequests();
    GameTest::TearDown();
  }
  // A request id left set counts as a request in flight and would hold back the next poll, so
  // these go back to undefined.
  void ForgetRequests() {
    for (const char* name : {"tess_request_guid", "tess_request_id", "tess_name"}) SetGlobal(name, Game_Undefined());
  }
  void SetGlobal(const char* name, const CGameArg& value) {
    // The global object wrapped as a value, so that game.Set can write a global as it writes an
    // instance's variable.
    CLocal global;
    RValue_SetObject(global.get(), g_GlobalObject);
    game.Set(global, name, value);
  }
  double Count() { return Game_ToReal(game.Call("instance_number", {obj_tesslet})); }
  void DestroyAll() {
    for (const CLocal& id : game.Instances(obj_tesslet)) game.Call("instance_destroy", {id});
  }
  CLocal Make() { return game.Call("instance_create_depth", {0, 0, 0, obj_tesslet}); }
  std::string m_server;
  // The event on the controller, as the event loop runs it.
  void Perform(CTessletEvent event) {
    CLocal result;
    CCompiledFrame frame("TessletControllerTest", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
    // The event runs once for each controller, with it as both self and other. With none there is
    // nothing to run, hence the tests that make one when Count() is 0.
    for (CWith with(frame, obj_tesslet); with.Pass();) event(frame.Self(), frame.Self());
  }
};

TEST_F(TessletControllerTest, ASecondControllerRemovesItselfBeforeStartingTheClient) {
  DestroyAll();
  unsetenv("QUILLORY_TESSLET_SERVER");
  Make();
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Game_Text(game.Global("tess_request_url")), "http://127.0.0.1:5100");
  EXPECT_EQ(Game_Text(game.Global("tess_request_rate")), "1");
  EXPECT_EQ(Game_Text(game.Global("tess_request_password")), "");
  // A marker: a second start of the client would overwrite it with the address again.
  SetGlobal("tess_request_url", "kept");
  Make();
  EXPECT_EQ(Count(), 1) << "the second is gone after its Create";
  EXPECT_EQ(Game_Text(game.Global("tess_request_url")), "kept") << "and started nothing";
}

TEST_F(TessletControllerTest, WithoutTessInitTheCreateRaisesTheMessage) {
  DestroyAll();
  // Made while asset_get_index still finds tess_init, so this Create succeeds. The check is then
  // met by performing Create again on the same, only controller.
  Make();
  for (int i = 0; i < g_BuiltinFunctions.count; ++i)
    if (std::string(g_BuiltinFunctions.records[i].name) == "asset_get_index")
      s_realAssetIndex = g_BuiltinFunctions.records[i].function;
  game.Replace("asset_get_index", WithoutTessInit);
  SetGlobal("tess_request_url", "untouched");
  std::string error = Test_ErrorText([&] { Perform(vrs_Object_obj_tesslet_Create_0); });
  EXPECT_EQ(error,
            "tess_init is missing!\nEither Tesslet is not imported in the project, or the 'Tesslet' script got "
            "corrupted (try re-importing)\nIf you don't have Tesslet, you can safely remove obj_tesslet and any "
            "remaining tess_* function calls.\n\n");
  EXPECT_EQ(Game_Text(game.Global("tess_request_url")), "untouched") << "tess_init was not called";
}

TEST_F(TessletControllerTest, AnAddressFromTheEnvironmentOffThisMachineLeavesTheClientIdle) {
  DestroyAll();
  setenv("QUILLORY_TESSLET_SERVER", "http://example.com:5100", 1);
  game.ClearOutput();
  Make();
  unsetenv("QUILLORY_TESSLET_SERVER");
  EXPECT_TRUE(Game_IsUndefined(game.Global("tess_request_url")));
  EXPECT_NE(game.Output().find("] Tesslet: refusing server example.com: the server must be on this machine"),
            std::string::npos)
      << game.Output();
}

TEST_F(TessletControllerTest, TheStepPollsAndWhatTheClientRaisesIsLogged) {
  if (Count() == 0) Make();
  game.Replace("http_get", TessletHttpGet);
  SetGlobal("tess_request_url", "http://127.0.0.1:5100");
  SetGlobal("tess_request_time", -1);  // due whatever the clock reads
  Perform(vrs_Object_obj_tesslet_Step_0);
  ASSERT_EQ(s_tessletRequests.size(), 1u);
  // The 52 characters are 21 of address, 5 of "/init", 10 of "?password=", 12 of "&version=105"
  // and 4 of "&con"; what follows is not compared.
  EXPECT_EQ(s_tessletRequests[0].substr(0, 52), "http://127.0.0.1:5100/init?password=&version=105&con");
  SetGlobal("tess_request_id", Game_Undefined());
  SetGlobal("tess_request_time", -1);  // due whatever the clock reads
  // A rate that is no number makes the due poll raise. It stays in place for the sink check below
  // and is set back to 1 at the end.
  SetGlobal("tess_request_rate", "fast");
  game.ClearOutput();
  Perform(vrs_Object_obj_tesslet_Step_0);
  EXPECT_NE(game.Output().find("] unable to convert string \"fast\" to number"), std::string::npos) << game.Output();

  // The line reaches the sink as the controller's, like the client's own.
  const CTessValue sink = tess_global("tess_log_script");
  ScopedRValue recording;
  RValue_SetUndefined(recording.value());
  Method_Create(recording.value(), SelfSink, nullptr);
  tess_global_set("tess_log_script", *recording.value());
  s_sinkSelves.clear();
  SetGlobal("tess_request_time", -1);
  // Perform's loop written out, to keep the controller's pointer for comparing with the self the
  // sink saw.
  QZObjectBase* controller = nullptr;
  {
    CLocal result;
    CCompiledFrame frame("TessletControllerTest", g_GlobalObject, g_GlobalObject, result.get(), 0, nullptr);
    for (CWith with(frame, obj_tesslet); with.Pass();) {
      controller = frame.Self();
      vrs_Object_obj_tesslet_Step_0(frame.Self(), frame.Self());
    }
  }
  // Put back before the check, as ForgetRequests does not cover this global and later log lines
  // need the former sink.
  tess_global_set("tess_log_script", sink.Get());
  EXPECT_EQ(s_sinkSelves, std::vector<QZObjectBase*>{controller});
  SetGlobal("tess_request_rate", 1);
}

TEST_F(TessletControllerTest, AnOutdatedServersReplyIsLoggedAndTheGameRunsOn) {
  ScopedSwitch asyncLoadMapId(g_AsyncLoadMapId);
  if (Count() == 0) Make();
  // Poses as a request already sent: the reply's "id" below carries the same 41, so the client
  // takes it as its own.
  SetGlobal("tess_request_id", 41);
  const CLocal reply = game.Call("ds_map_create");
  game.Call("ds_map_set", {reply, "id", 41});
  game.Call("ds_map_set", {reply, "status", 0});
  // Version 104 is one below the 105 the client sends in its own request, which makes this server
  // outdated.
  game.Call("ds_map_set", {reply, "result", R"({"guid": "g", "version": 104, "files": []})"});
  game.ClearOutput();
  asyncLoadMapId.Set(static_cast<int32_t>(Game_ToReal(reply)));
  Perform(vrs_Object_obj_tesslet_Other_62);
  // The event's map id is reset before the map is destroyed, so the frames run below do not see a
  // dead map.
  asyncLoadMapId.Set(-1);
  game.Call("ds_map_destroy", {reply});
  EXPECT_NE(game.Output().find("] Outdated Tesslet server detected! Please update the included files from the "
                               "extension."),
            std::string::npos)
      << game.Output();
  // Has no expectation of its own: getting through two more frames is the proof that the game goes
  // on.
  game.RunFrames(2);
}

TEST_F(TessletControllerTest, TheDrawEventRunsTheHook) {
  if (Count() == 0) Make();
  // SetUp left this undefined, so it needs a value first for the check below to show that the hook
  // cleared it.
  SetGlobal("tess_name", "consumed");
  Perform(vrs_Object_obj_tesslet_Draw_0);
  EXPECT_TRUE(Game_IsUndefined(game.Global("tess_name"))) << "the hook ran: no server, the name used up";
}
}  // namespace
