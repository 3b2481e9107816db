// The dispatch of the outstanding request's event: which events are the
// client's, the one repair of a body, what is not a JSON object, the limit
// on a body's size; the decoded tree gone afterwards, however it ended.
#include "HotReload/ReplyTest.h"
#include "extensions/interpreter/core/Core_Startup.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Reply.h"

namespace {
using DispatchTest = ReplyTest;

TEST_F(DispatchTest, OnlyTheOutstandingRequestsLastEventIsTheClients) {
  struct Row {
    const char* name;
    double request;  // tess_request_id; -1: undefined
    double id, status;
    const char* body;
    bool check, applies, ends;
  };
  const Row rows[] = {
      {"the final event", 5, 5, 0, "{\"files\": []}", true, true, true},
      {"another request's event", 5, 6, 0, "{\"files\": []}", false, false, false},
      {"a progress event", 5, 5, 1, "{\"files\": []}", false, false, false},
      {"a failed request", 5, 5, -1, "{\"files\": []}", true, false, true},
      {"no body", 5, 5, 0, nullptr, true, false, true},
      {"no request outstanding", -1, 5, 0, "{\"files\": []}", false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    tess_global_set("tess_request_id", row.request < 0 ? g_UndefinedValue : Real(row.request));
    const double map = EventMap(row.id, row.status, row.body);
    EXPECT_EQ(tess_async_http_check(Real(map)), row.check);
    CTessValue answer = tess_async_http(Real(map));
    EXPECT_EQ(answer.IsUndefined(), row.applies);
    if (!row.applies) {
      EXPECT_EQ(answer.Get().real, 0);
    }
    EXPECT_EQ(tess_global("tess_request_id").IsUndefined(), row.ends || row.request < 0);
    Call("ds_map_destroy", {Real(map)});
  }
  EXPECT_TRUE(Log().empty()) << "nothing of this is logged";
}

TEST_F(DispatchTest, BodiesThatAreNoJsonObject) {
  struct Row {
    const char* name;
    std::string body;
    const char* logged;  // empty: applied
  };
  const Row rows[] = {
      {"an object", "{\"files\": []}", ""},
      {"a brace lost after a final bracket", "{\"files\": [{\"name\": \"a\", \"ident\": \"a\", \"code\": \"\"}]", ""},
      {"the same with a line break after it", "{\"files\": []\n", "2|Invalid JSON response (0.013 KB)"},
      {"braces that do not decode", "{\"files\": }", "2|Invalid JSON response (0.011 KB)"},
      {"an array", "[1, 2]", "2|Invalid JSON response (0.006 KB)"},
      {"an object and a bracket that stays wrong", "{\"a\": 1, ]", "2|Invalid JSON response (0.011 KB)"},
      {"text", "hello", "2|Invalid JSON response (0.005 KB)"},
      {"an object whose key is default", "{\"default\": 1}", "2|Invalid JSON response (0.014 KB)"},
  };
  tess_global_set("tess_update_script", RecordingHook().Get());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClearLog();
    const int32_t live = LiveStructures();
    CTessValue answer = Reply(row.body);
    EXPECT_EQ(LiveStructures(), live) << "the decoded maps and lists are destroyed";
    if (*row.logged) {
      EXPECT_EQ(Log(), std::vector<std::string>{row.logged});
      EXPECT_EQ(answer.Get().real, 0);
    } else {
      EXPECT_TRUE(Log().empty());
      EXPECT_TRUE(answer.IsUndefined());
    }
  }
  EXPECT_EQ(HookCalls(), std::vector<std::string>{"a|a|"}) << "the repaired body's file";
}

TEST_F(DispatchTest, ABodyOverTheLimitIsNotDecoded) {
  Tess().tess_async_http_reply_limit = 16;
  EXPECT_EQ(Reply("{\"files\": [], \"x\": 1}").Get().real, 0);
  EXPECT_EQ(Log(), std::vector<std::string>{"2|Reply too large (0.021 KB)"});
  EXPECT_TRUE(tess_global("tess_request_id").IsUndefined()) << "the request ended";
  EXPECT_TRUE(Reply("{\"files\": []}").IsUndefined()) << "at the limit: decoded";
  EXPECT_EQ(Tess().tess_async_http_reply_limit, 16);
  vrs_GlobalScript_Tesslet();
  EXPECT_EQ(Tess().tess_async_http_reply_limit, 64.0 * 1024 * 1024) << "64 MiB unless set";
}

TEST_F(DispatchTest, TheFirstUsableReplyIsAlsoTheInitReply) {
  tess_global_set("tess_update_script", RecordingHook().Get());
  tess_global_set("tess_request_guid", g_UndefinedValue);
  EXPECT_TRUE(Reply(InitBody(R"("guid": "g-7", "files": [{"name": "f", "ident": "i", "code": "c"}])")).IsUndefined());
  EXPECT_STREQ(tess_global("tess_request_guid").Text(), "g-7");
  EXPECT_EQ(Log().back(), "0|Ready!");
  EXPECT_EQ(HookCalls(), std::vector<std::string>{"f|i|c"}) << "and then the update reply, from the same map";
  ClearLog();
  EXPECT_TRUE(Reply(R"({"guid": "other", "version": 1, "files": []})").IsUndefined());
  EXPECT_STREQ(tess_global("tess_request_guid").Text(), "g-7") << "later replies are update replies only";
  EXPECT_TRUE(Log().empty());
}
}  // namespace
