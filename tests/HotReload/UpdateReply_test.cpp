// The update reply: files to the replacement hook, shaders to the shader
// hook, rooms stored and handed to the room hook, in that order; entries
// that lack a key skipped with a line; a hook's exception ends the reply.
#include "HotReload/ReplyTest.h"

namespace {
using UpdateReplyTest = ReplyTest;

std::string RoomData(double room) {
  CTessValue data = tess_global("tess_tess_room_data");
  if (!Tess_Truth(HotReloadTest::Call("ds_map_exists", {data.Get(), Real(room)}).Get())) return "none";
  return Tess_ValueText(HotReloadTest::Call("ds_map_find_value", {data.Get(), Real(room)}).Get());
}

TEST_F(UpdateReplyTest, AnEmptyReplyChangesNothing) {
  tess_global_set("tess_update_script", RecordingHook().Get());
  EXPECT_TRUE(Reply(R"({"files": []})").IsUndefined());
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(HookCalls().empty());
}

TEST_F(UpdateReplyTest, EachListGoesToItsHookInOrder) {
  for (const char* hook : {"tess_update_script", "tess_shader_updated", "tess_room_updated"})
    tess_global_set(hook, RecordingHook().Get());
  Reply(R"j({"rooms": [{"name": "rmLevel", "json": "{\"a\": 1}"}, {"name": "rmLevel", "json": "{\"a\": 2}"},)j"
        R"j( {"name": "rmNone", "json": "[]"}],)j"
        R"j( "shadersUpd": [{"name": "shdNone", "vertex": "v", "fragment": "f"}],)j"
        R"j( "files": [{"name": "scr_a.gml", "ident": "scr_a", "code": "return 1;"},)j"
        R"j( {"name": "scr_b.gml", "ident": "scr_b", "code": "x = 2;"}]})j");
  EXPECT_EQ(HookCalls(), (std::vector<std::string>{"scr_a.gml|scr_a|return 1;", "scr_b.gml|scr_b|x = 2;",
                                                   "-1|v|f", "1", "1", "-1"}));
  EXPECT_EQ(Log(), std::vector<std::string>{"0|Reloaded shdNone."});
  EXPECT_EQ(RoomData(kRmLevel), "{\"a\": 2}") << "the later text of a room is kept";
  EXPECT_EQ(RoomData(-1), "[]") << "a room the game lacks is stored under -1";
}

TEST_F(UpdateReplyTest, TheDefaultShaderHookEndsTheReply) {
  tess_global_set("tess_room_updated", RecordingHook().Get());
  const int32_t live = LiveStructures();
  EXPECT_EQ(Thrown([] {
              Reply(R"({"shadersUpd": [{"name": "shd", "vertex": "v", "fragment": "f"}],)"
                    R"( "rooms": [{"name": "rmLevel", "json": "{}"}], "files": []})");
            }),
            "Can't update shader! You have not assigned a script to tess_shader_updated. Please check documentation");
  EXPECT_EQ(LiveStructures(), live);
  EXPECT_EQ(RoomData(kRmLevel), "none") << "the rooms after it are not applied";
  EXPECT_TRUE(HookCalls().empty());
}

TEST_F(UpdateReplyTest, EntriesThatLackAKeyAreSkipped) {
  tess_global_set("tess_update_script", RecordingHook().Get());
  tess_global_set("tess_room_updated", RecordingHook().Get());
  Reply(R"({"files": [{"name": "a", "ident": "a"}, 7, {"name": "b", "ident": 2, "code": ""},)"
        R"( {"name": "c", "ident": "c", "code": ""}], "rooms": {"name": "rmLevel"}, "shadersUpd": null})");
  EXPECT_EQ(HookCalls(), std::vector<std::string>{"c|c|"});
  EXPECT_EQ(Log(), (std::vector<std::string>{"2|Reply's \"files\" item 0 has no \"code\" string; skipped.",
                                             "2|Reply's \"files\" item 1 is not an object; skipped.",
                                             "2|Reply's \"files\" item 2 has no \"ident\" string; skipped.",
                                             "2|Reply's \"rooms\" is not a list; skipped."}));
  ClearLog();
  Reply(R"({"sprites": []})");
  EXPECT_EQ(Log(), std::vector<std::string>{"2|Reply has no \"files\" list; skipped."}) << "the optional lists are not";
}
}  // namespace
