// The init reply: the guid and ready flag before the version test, the
// outdated server, and what it registers for interpreted code: asset
// names, script signatures, and the globals, macro and enum sources.
#include "HotReload/ReplyTest.h"
#include "extensions/interpreter/core/Core_Startup.h"
#include "extensions/interpreter/core/Core_State.h"

namespace {
class InitReplyTest : public ReplyTest {
 protected:
  void SetUp() override {
    ReplyTest::SetUp();
    tess_global_set("tess_request_guid", g_UndefinedValue);
  }

 public:
  static std::string Source(const vrs_source* s) {
    return s ? s->h_name + "|" + s->h_main + "|" + s->h_code + (s->h_opt ? "|opt" : "") : "none";
  }
  static double Asset(const char* name) {
    const CTessValue* index = Tess().vrs_asset_index.Find(name);
    return index ? index->Get().real : -2;
  }
};

const char* kOutdated = "Outdated Tesslet server detected! Please update the included files from the extension.";

TEST_F(InitReplyTest, AServerOlderThan105IsRefusedAfterTheGuidIsTaken) {
  struct Row {
    const char* name;
    const char* version;  // the member, "" for none
    bool refused;
  };
  const Row rows[] = {{"105", R"j("version": 105)j", false},
                      {"104", R"j("version": 104)j", true},
                      {"no version", "", true},
                      {"a version of null", R"j("version": null)j", true},
                      {"a version that is no number", R"j("version": "104")j", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    vrs_GlobalScript_Tesslet();
    tess_global_set("tess_request_guid", g_UndefinedValue);
    std::string body = std::string(R"j({"guid": "g", "shaders": ["sprTarget"], "files": [], "animCurves": [],)j") +
                       R"j( "scripts": [], "globals": [], "macros": [], "enums": [], "enumnames": [])j" +
                       (*row.version ? ", " : "") + row.version + "}";
    const int32_t live = LiveStructures();
    EXPECT_EQ(Thrown([&] { Reply(body); }), row.refused ? kOutdated : "");
    EXPECT_EQ(LiveStructures(), live) << "the decoded tree is destroyed when the handler raises too";
    EXPECT_STREQ(tess_global("tess_request_guid").Text(), "g");
    EXPECT_TRUE(Tess_Truth(tess_global("tess_is_ready").Get()));
    EXPECT_EQ(Asset("sprTarget"), row.refused ? -2 : kSprTarget) << "registered only past the test";
  }
}

TEST_F(InitReplyTest, NamesSignaturesAndSourcesAreRegistered) {
  Reply(InitBody(R"j("guid": 12, "shaders": ["sprTarget", "shdNone"], "animCurves": ["crvNone"],)j"
                 R"j( "scripts": ["scrGreet", "scrGreet(a, b)", "scrElsewhere", "scrElsewhere(...)"],)j"
                 R"j( "globals": ["hp", "score"], "macros": ["SPEED", "4 * 2", "LIVES", 3, "HALF", 0.5],)j"
                 R"j( "enums": ["enum Dir { Left, Right }"], "enumnames": ["Dir"])j"));
  CTessState& state = Tess();
  EXPECT_EQ(tess_global("tess_request_guid").Get().real, 12) << "any value, as it is";
  EXPECT_EQ(Asset("sprTarget"), kSprTarget);
  EXPECT_EQ(Asset("shdNone"), -1) << "a name the game lacks";
  EXPECT_EQ(Asset("crvNone"), -1);
  const double greet = Call("asset_get_index", {Text("scrGreet").Get()}).Get().real;
  ASSERT_GE(greet, 100000);
  EXPECT_EQ(state.vrs_func_script.Find("scrGreet")->Get().real, greet);
  EXPECT_EQ(*state.vrs_func_arg1.Find("scrGreet"), 2);
  EXPECT_EQ(state.vrs_func_script_id.Find("scrGreet")->Get().real, greet);
  EXPECT_EQ(state.vrs_func_script.Find("scrElsewhere")->Get().real, -1);
  EXPECT_EQ(state.vrs_func_script_id.Find("scrElsewhere")->Get().real, -1);
  EXPECT_EQ(Source(state.tess_tess_globals), "globalvar|globalvar|globalvar hp, score;|opt");
  EXPECT_EQ(state.tess_tess_macros.Size(), 3u);
  EXPECT_EQ(Source(*state.tess_tess_macros.Find("SPEED")), "macro:SPEED|macro:SPEED|#macro SPEED 4 * 2|opt");
  EXPECT_EQ(Source(*state.tess_tess_macros.Find("LIVES")), "macro:LIVES|macro:LIVES|#macro LIVES 3|opt");
  EXPECT_EQ(Source(*state.tess_tess_macros.Find("HALF")), "macro:HALF|macro:HALF|#macro HALF 0.5|opt");
  EXPECT_EQ(Source(*state.tess_tess_enums.Find("Dir")), "enum Dir|enum Dir|enum Dir { Left, Right }|opt");
  EXPECT_EQ(Log(), std::vector<std::string>{"0|Ready!"});
}

TEST_F(InitReplyTest, GlobalsOfOneNameOrNone) {
  Reply(InitBody(R"j("globals": ["a"])j"));
  EXPECT_EQ(Source(Tess().tess_tess_globals), "globalvar|globalvar|globalvar a;|opt");
  tess_global_set("tess_request_guid", g_UndefinedValue);  // the reply had no guid either
  Reply(InitBody(""));
  EXPECT_EQ(Tess().tess_tess_globals, nullptr);
}

// An empty name is a name like any other: the first one too takes its
// place before the first comma.
TEST_F(InitReplyTest, EmptyGlobalNamesKeepTheirPlaces) {
  const std::pair<const char*, const char*> rows[] = {{R"j(["", "a"])j", "globalvar , a;"},
                                                      {R"j(["a", "", "b"])j", "globalvar a, , b;"},
                                                      {R"j([""])j", "globalvar ;"},
                                                      {R"j([1, "", "a"])j", "globalvar , a;"}};
  for (const auto& [list, code] : rows) {
    SCOPED_TRACE(list);
    tess_global_set("tess_request_guid", g_UndefinedValue);
    Reply(InitBody(std::string(R"j("globals": )j") + list));
    EXPECT_EQ(Source(Tess().tess_tess_globals), std::string("globalvar|globalvar|") + code + "|opt");
  }
}

TEST_F(InitReplyTest, ALaterInitReplyReplacesTheMacrosAndEnums) {
  Reply(InitBody(R"j("macros": ["A", "1", "B", "2"], "enums": ["enum E { X }"], "enumnames": ["E"])j"));
  ASSERT_TRUE(tess_global("tess_request_guid").IsUndefined()) << "no guid: the next reply is an init reply again";
  Reply(InitBody(R"j("macros": ["B", "20"])j"));
  const CTessState& state = Tess();
  EXPECT_EQ(state.tess_tess_macros.Size(), 1u);
  EXPECT_EQ(Source(*state.tess_tess_macros.Find("B")), "macro:B|macro:B|#macro B 20|opt");
  EXPECT_EQ(state.tess_tess_enums.Size(), 0u);
}

TEST_F(InitReplyTest, WhatAReplyLacksIsLoggedAndSkipped) {
  Reply(R"j({"version": 105, "shaders": "sprTarget", "scripts": ["scrGreet", "f(x:integer)", 5, "g()",)j"
        R"j( "scrGreet", "scrGreet()", "odd"], "globals": [1, "kept"], "macros": ["M", [1], "N", "n"],)j"
        R"j( "enums": ["enum E { X }", "enum F { Y }"], "enumnames": ["E"], "files": []})j");
  const CTessState& state = Tess();
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "2|Reply's \"shaders\" is not a list; skipped.",
                       "1|Server init response is missing an animCurves list. You may need to update the server.",
                       "2|Reply's \"scripts\" item 1: \"integer\" is not a known type (in argument[0] \"x:integer\" in "
                       "\"f(x:integer)\"); skipped.",
                       "2|Reply's \"scripts\" item 2 is not a string; skipped.",
                       "2|Reply's \"scripts\" item 7 is not a string; skipped.",
                       "2|Reply's \"globals\" item 0 is not a string; skipped.",
                       "2|Reply's \"macros\" item 1 is not a value; skipped.",
                       "2|Reply's \"enumnames\" item 1 is not a string; skipped.",
                       "0|Ready!"}));
  EXPECT_EQ(*state.vrs_func_sig.Find("scrGreet"), "scrGreet()") << "the well-formed pair is registered";
  EXPECT_FALSE(state.vrs_func_sig.Find("f"));
  EXPECT_EQ(Source(state.tess_tess_globals), "globalvar|globalvar|globalvar kept;|opt");
  EXPECT_EQ(state.tess_tess_macros.h_obj->Names(), std::vector<std::string>{"N"});
  EXPECT_EQ(state.tess_tess_enums.h_obj->Names(), std::vector<std::string>{"E"});
  ClearLog();
  tess_global_set("tess_request_guid", g_UndefinedValue);
  Reply(R"j({"version": 105, "guid": {"nested": 1}, "files": []})j");
  EXPECT_TRUE(tess_global("tess_request_guid").IsUndefined()) << "a guid that is no value is not taken";
  EXPECT_EQ(Log().front(), "2|Reply's \"guid\" is not a value; skipped.");
  EXPECT_EQ(Log()[1], "2|Reply has no \"shaders\" list; skipped.");
}
}  // namespace
