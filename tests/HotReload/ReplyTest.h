// The reply tests' fixture: a body applied as the final event of the
// outstanding request, and init replies that carry every required key.
#pragma once

#include <string>

#include "HotReload/HotReloadGame.h"
#include "extensions/interpreter/hotreload/HotReload_Globals.h"
#include "extensions/interpreter/hotreload/HotReload_Reply.h"

class ReplyTest : public HotReloadTest {
 protected:
  // The client holds a guid: replies are update replies unless a test
  // clears it.
  void SetUp() override {
    HotReloadTest::SetUp();
    tess_global_set("tess_request_guid", CTessValue::String("guid-0").Get());
  }

 public:
  // tess_async_http's answer to the body as the last event of request 5;
  // the event map is destroyed after, also when the handler raises.
  static CTessValue Reply(const std::string& body) {
    tess_global_set("tess_request_id", Real(5));
    struct CEvent {
      double map;
      ~CEvent() { Call("ds_map_destroy", {Real(map)}); }
    } event{EventMap(5, 0, body.c_str())};
    return tess_async_http(Real(event.map));
  }
  // An init reply of version 105 with empty lists, then the members given
  // (of two keys of one name json_decode keeps the later).
  static std::string InitBody(const std::string& members) {
    return std::string(R"({"version": 105, "shaders": [], "animCurves": [], "scripts": [], "globals": [],)"
                       R"( "macros": [], "enums": [], "enumnames": [], "files": [])") +
           (members.empty() ? "" : ", ") + members + "}";
  }
};
