// The asynchronous records: ids, posting order, what goes with a posted
// event, the reply-header map, and removal without an event.
#include <gtest/gtest.h>

#include "Files/DS/DS_Map.h"
#include "Networking/NetTestUtil.h"

namespace net_test {
namespace {

using AsyncTest = NetworkTest;

int32_t MapWith(const char* key, double value) {
  const int32_t map = DSMap_Create();
  DSMap_AddReal(map, key, value);
  return map;
}

TEST_F(AsyncTest, PostedEventsRunInPostingOrderAndTakeTheirMapAndBufferAlong) {
  const int32_t first = g_AsyncRequestId;
  const int32_t maps[] = {MapWith("n", 1), MapWith("n", 2), MapWith("n", 3)};
  const int32_t buffer = Buffer_Create(8, BUFFER_KIND_GROW, 1);
  HTTP_REQ_CONTEXT* a = AsyncEvent_Post(maps[0], 68);
  AsyncEvent_PostWithBuffer(maps[1], buffer, 75);
  AsyncEvent_Post(maps[2], 63);
  EXPECT_EQ(a->m_id, first);
  EXPECT_EQ(g_AsyncRequestId, first + 3) << "one id per record";
  EXPECT_EQ(a->m_httpStatus, 200);
  HandleAsyncEvents();
  ASSERT_EQ(Events().size(), 3u);
  const int32_t numbers[] = {68, 75, 63};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Events()[size_t(i)].number, numbers[i]);
    EXPECT_EQ(Events()[size_t(i)].Real("n"), i + 1);
    EXPECT_EQ(DSMap_Get(maps[i]), nullptr) << "the map goes with its event";
  }
  EXPECT_EQ(Buffer_Get(buffer), nullptr) << "and the buffer too";
  EXPECT_EQ(g_AsyncLoadMapId, -1);
}

TEST_F(AsyncTest, NumbersOutsideTheDispatchedRangeRaiseNothingButStillFreeTheirMap) {
  for (int32_t number : {59, 65, 76, 100}) {
    const int32_t map = MapWith("x", 1);
    AsyncEvent_Post(map, number);
    HandleAsyncEvents();
    EXPECT_EQ(DSMap_Get(map), nullptr) << number;
  }
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(Http_GetRequestList(), nullptr);
}

TEST_F(AsyncTest, AFreshRecordHoldsAFilledBlockAndAnEmptyHeaderMap) {
  auto* r = new HTTP_REQ_CONTEXT("http://x/", 16, nullptr, nullptr, nullptr, false);
  EXPECT_EQ(r->m_capacity, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(r->m_data[i], 0xFF);
  EXPECT_EQ(r->m_contentLength, -1);
  EXPECT_EQ(r->m_state, HTTP_REQ_CREATED);
  ASSERT_NE(DSMap_Get(r->m_headerMap), nullptr);
  EXPECT_EQ(DSMap_Get(r->m_headerMap)->Size(), 0);
  const int32_t headers = r->m_headerMap;
  Http_RemoveRequest(r);
  EXPECT_EQ(DSMap_Get(headers), nullptr) << "the header map goes with the record";
  EXPECT_EQ(Http_GetRequestList(), nullptr);
  HTTP_REQ_CONTEXT unlisted(nullptr, 0, nullptr, nullptr, nullptr, false);
  Http_UnlinkRequest(&unlisted);
  Http_RemoveRequest(&unlisted);  // not in the list: left alone
  HandleAsyncEvents();
  EXPECT_TRUE(Events().empty());
}

TEST_F(AsyncTest, ResponseHeadersSplitAtLineBreaksAndKeepTheFirstOfARepeatedName) {
  HTTP_REQ_CONTEXT r(nullptr, 0, nullptr, nullptr, nullptr, false);
  Http_UnlinkRequest(&r);
  Http_ParseResponseHeaders(&r, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nX-A: 1\n\nX-A: 2\rBare:value\r\n"
                                "X-Empty: \r\nX-Colons: a: b\r\n");
  Http_ParseResponseHeaders(&r, nullptr);
  std::map<std::string, std::string> headers;
  CopyMap(r.m_headerMap, &headers, nullptr);
  const std::map<std::string, std::string> expected = {
      {"Content-Type", "text/plain"}, {"X-A", "1"}, {"X-Empty", ""}, {"X-Colons", "a: b"}};
  EXPECT_EQ(headers, expected);
}

// A record in state 3 reports its progress on every pass until it is ready.
TEST_F(AsyncTest, ARecordThatIsReceivingReportsProgressEveryPass) {
  auto* r = new HTTP_REQ_CONTEXT("http://x/", 0, [](HTTP_REQ_CONTEXT*, void*, int32_t* map) {
    *map = MapWith("done", 1);
    return int32_t(62);
  }, nullptr, nullptr, false);
  r->m_state = HTTP_REQ_IN_PROGRESS;
  r->m_contentLength = 50;
  r->m_received = 20;
  HandleAsyncEvents();
  HandleAsyncEvents();
  r->m_state = HTTP_REQ_COMPLETE;
  HandleAsyncEvents();
  HandleAsyncEvents();
  ASSERT_EQ(Events().size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Events()[size_t(i)].Real("status"), 1);
    EXPECT_EQ(Events()[size_t(i)].Real("contentLength"), 50);
    EXPECT_EQ(Events()[size_t(i)].Real("sizeDownloaded"), 20);
    EXPECT_EQ(Events()[size_t(i)].Text("url"), "http://x/");
  }
  EXPECT_EQ(Events()[2].Real("done"), 1);
}

}  // namespace
}  // namespace net_test
