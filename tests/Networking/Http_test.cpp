// The HTTP builtins against a real server on 127.0.0.1 (peers/http_peer.py),
// which records what each request form sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Files/DS/DS_Map.h"
#include "Linux/Linux_Clock.h"
#include "Linux/Linux_Http.h"
#include "Linux/Linux_Thread.h"
#include "Networking/HttpPeer.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace net_test {
namespace {

HTTP_REQ_CONTEXT* FindRequest(double id);

class HttpTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    ASSERT_TRUE(m_peer.Start(Root())) << "the python3 HTTP peer did not start";
  }
  void TearDown() override {
    m_peer.Release();
    NetworkTest::TearDown();
  }

  std::optional<CEvent> Result(double id, double seconds = 30) { return WebResult(id, seconds); }

  // Whether the request's progress events have shown that many bytes.
  static bool ProgressShows(double id, double bytes) {
    for (const CEvent& e : Of(62))
      if (e.Real("id") == id && e.Real("status") == 1 && e.Real("sizeDownloaded") == bytes) return true;
    return false;
  }

  // Eight requests of the path, which hold every worker once each showed
  // that many bytes, and a ninth queued behind them; the eight ids.
  std::vector<double> HoldEveryWorker(const char* path, double bytes, double* ninth) {
    std::vector<double> held;
    for (int i = 0; i < 8; ++i) held.push_back(Real("http_get", {m_peer.Url(path).c_str()}));
    *ninth = Real("http_get", {m_peer.Url("/text").c_str()});
    EXPECT_TRUE(StepUntil([&] {
      return std::all_of(held.begin(), held.end(), [&](double id) {
        for (const CEvent& e : Of(62))
          if (e.Real("id") == id && e.Real("status") == 1 && e.Real("sizeDownloaded") >= bytes) return true;
        return false;
      });
    }));
    const HTTP_REQ_CONTEXT* queued = FindRequest(*ninth);
    EXPECT_TRUE(queued && queued->m_state == HTTP_REQ_QUEUED_GET) << "every worker is held";
    return held;
  }
  // The queued request ran once a held one freed its worker, with limits
  // of its own.
  void ExpectTheNinthRan(double ninth, const char* why) {
    const auto e = Result(ninth);
    ASSERT_TRUE(e.has_value()) << "the ninth request never ran";
    EXPECT_EQ(e->Text("result"), "hello world");
    EXPECT_EQ(e->Real("status"), 0) << why;
  }

  HttpPeer m_peer;
};

// The platform clock that the transfers' stall watch reads, moved on by
// hand: a stall limit far beyond the test's own length passes only when the
// test says so.
class CHandClock {
 public:
  CHandClock() : m_previous(LinuxClock_SetSource(Now)) {}
  ~CHandClock() {
    LinuxClock_SetSource(m_previous);
    s_ahead = 0;
  }
  CHandClock(const CHandClock&) = delete;
  CHandClock& operator=(const CHandClock&) = delete;
  static void Advance(int32_t ms) { s_ahead += int64_t(ms) * 1000000; }

 private:
  static int64_t Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec + s_ahead;
  }
  static inline std::atomic<int64_t> s_ahead{0};
  LinuxClockSource m_previous;
};

// A stall limit that no run of the test comes near in real time.
constexpr int32_t kHandStallMs = 600000;

int32_t MapOf(const std::vector<std::pair<const char*, const char*>>& entries) {
  const int32_t map = DSMap_Create();
  for (const auto& e : entries) DSMap_AddString(map, e.first, e.second);
  return map;
}

// What each request form puts on the wire, and what its event reports.
TEST_F(HttpTest, EachRequestFormSendsItsMethodHeadersAndBody) {
  const std::string hundred(100, 'z');
  struct Case {
    const char* name;
    std::function<double()> start;
    const char* method;
    const char* body;  // as sent
    std::vector<std::pair<const char*, const char*>> present;
    std::vector<const char*> absent;
    const char* result;
  };
  const std::string echo = m_peer.Url("/echo");
  const Case cases[] = {
      {"http_get", [&] { return Real("http_get", {echo.c_str()}); }, "GET", "", {{"User-Agent", "Corvane HTTP"}},
       {"Accept", "Expect", "Content-Type"}, ""},
      {"http_post_string", [&] { return Real("http_post_string", {echo.c_str(), "a=1&b=2"}); }, "POST", "a=1&b=2",
       {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "*/*"}, {"User-Agent", "Corvane HTTP"}},
       {"Expect"}, "a=1&b=2"},
      {"http_request with a text body",
       [&] { return Real("http_request", {echo.c_str(), "PUT", MapOf({{"X-Custom", "v 1"}}), "payload"}); }, "PUT",
       "payload", {{"X-Custom", "v 1"}, {"Accept", "*/*"}}, {"Content-Type", "Expect"}, "payload"},
      {"http_request GET without a body",
       [&] { return Real("http_request", {echo.c_str(), "GET", MapOf({{"X-A", "b"}}), -1}); }, "GET", "",
       {{"X-A", "b"}}, {"Accept", "Content-Type"}, ""},
      {"http_request with a buffer cut by its Content-Length",
       [&] {
         return Real("http_request",
                     {echo.c_str(), "POST", MapOf({{"Content-Length", "10"}}), BufferWith(hundred)});
       },
       "POST", "zzzzzzzzzz", {{"Content-Length", "10"}}, {}, "zzzzzzzzzz"},
      {"http_request with a text and a Content-Length without digits",
       [&] { return Real("http_request", {echo.c_str(), "POST", MapOf({{"Content-Length", "many"}}), "text"}); },
       "POST", "", {{"Content-Length", "0"}}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = m_peer.To("/echo").size();
    const double id = c.start();
    ASSERT_GE(id, 0);
    const auto e = Result(id);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->Real("http_status"), 200);
    EXPECT_EQ(e->Text("result"), c.result);
    EXPECT_EQ(e->Text("url"), echo);
    const auto requests = m_peer.To("/echo");
    ASSERT_EQ(requests.size(), before + 1);
    const CRecordedRequest& r = requests.back();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.body, Hex(c.body));
    for (const auto& h : c.present) EXPECT_EQ(r.Header(h.first), h.second) << h.first;
    for (const char* h : c.absent) EXPECT_EQ(r.Header(h), "<absent>") << h;
  }
}

TEST_F(HttpTest, RepliesReportTheirBodyStatusAndHeaders) {
  struct Case {
    const char* path;
    double httpStatus;
    double status;
    const char* result;
  };
  const Case cases[] = {
      {"/text", 200, 0, "hello world"},        {"/chunked", 200, 0, "chunked reply"},
      {"/missing", 404, 0, "not here"},        {"/empty", 200, -1, ""},
      {"/redirect/3", 200, 0, "landed"},       {"/redirect/11", 0, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const double id = Real("http_get", {m_peer.Url(c.path).c_str()});
    const auto e = Result(id);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->Real("http_status"), c.httpStatus);
    EXPECT_EQ(e->Real("status"), c.status);
    EXPECT_EQ(e->Text("result"), c.result);
  }
  const auto text = Result(Real("http_get", {m_peer.Url("/text").c_str()}));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->headers.at("X-Repeat"), "first") << "a repeated name keeps its first value";
  EXPECT_EQ(text->headers.count("X-NoSpace"), 0u) << "a line without \": \" is skipped";
  EXPECT_EQ(text->headers.at("Content-Length"), "11") << "names keep the server's case";
  const auto redirected = Result(Real("http_get", {m_peer.Url("/redirect/2").c_str()}));
  ASSERT_TRUE(redirected.has_value());
  EXPECT_EQ(redirected->headers.count("X-Final"), 1u) << "the final reply's headers";
  EXPECT_EQ(redirected->headers.count("X-Hop"), 0u);
  EXPECT_EQ(m_peer.To("/redirect/0").size(), 2u);
}

TEST_F(HttpTest, AUserAndPasswordInTheUrlLogIn) {
  const std::string url = "http://player:s3cret@127.0.0.1:" + m_peer.Url("/echo").substr(17);
  ASSERT_TRUE(Result(Real("http_get", {url.c_str()})).has_value());
  // "player:s3cret" in base64.
  EXPECT_EQ(m_peer.To("/echo").back().Header("Authorization"), "Basic cGxheWVyOnMzY3JldA==");
}

// A reply without an announced length grows the block past its first size.
TEST_F(HttpTest, LargeRepliesArriveWholeInFilesAndBuffers) {
  const int n = 3000000;
  std::string expected(n, '\0');
  for (int i = 0; i < n; ++i) expected[size_t(i)] = char(i % 251 + 1);
  const std::string url = m_peer.Url("/large/" + std::to_string(n));

  const auto file = Result(Real("http_get_file", {url.c_str(), "downloads/large.bin"}));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->Real("status"), 0);
  EXPECT_EQ(file->Text("result"), Save("downloads/large.bin"));
  EXPECT_EQ(Read(Save("downloads/large.bin")), expected);

  const int32_t buffer = Buffer_Create(16, BUFFER_KIND_GROW, 1);
  const auto into = Result(Real("http_request", {url.c_str(), "GET", -1, buffer}));
  ASSERT_TRUE(into.has_value());
  EXPECT_EQ(into->Real("sizeDownloaded"), n);
  EXPECT_EQ(into->Real("contentLength"), n);
  EXPECT_EQ(into->Real("result"), n) << "the buffer's position after the copy";
  IBuffer* b = Buffer_Get(buffer);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->Data()), size_t(b->UsedSize())), expected);
  EXPECT_EQ(b->m_refCount, 0) << "the pending count goes back down";

  const auto empty = Result(Real("http_get_file", {m_peer.Url("/empty").c_str(), "empty.txt"}));
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->Real("status"), 0);
  EXPECT_TRUE(Exists(Save("empty.txt")));
  EXPECT_EQ(Read(Save("empty.txt")), "");
}

// A destination that ends in a folder separator names no file: the reply
// is not saved under the folder's name.
TEST_F(HttpTest, AFileNameEndingInASeparatorSavesNothing) {
  const auto reply = Result(Real("http_get_file", {m_peer.Url("/large/10").c_str(), "dir/"}));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->Real("status"), -1);
  EXPECT_FALSE(Exists(Save("dir")));
}

HTTP_REQ_CONTEXT* FindRequest(double id) {
  MutexLock hold(*Http_GetMutex());
  for (HTTP_REQ_CONTEXT* r = Http_GetRequestList(); r; r = r->m_next)
    if (r->m_id == id) return r;
  return nullptr;
}

// Sixteen requests: eight run, the rest wait queued; once the eight end
// (several in one step) the queued ones start, oldest first.
TEST_F(HttpTest, AtMostEightRequestsRunAndTheRestWaitTheirTurn) {
  std::vector<double> ids;
  for (int i = 0; i < 16; ++i) ids.push_back(Real("http_get", {m_peer.Url("/hold").c_str()}));
  EXPECT_EQ(Http_RunningWorkers(), 8);
  for (int i = 8; i < 16; ++i) {
    HTTP_REQ_CONTEXT* queued = FindRequest(ids[size_t(i)]);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->m_state, HTTP_REQ_QUEUED_GET);
  }
  ASSERT_TRUE(StepUntil([&] { return m_peer.To("/hold").size() == 8; }));
  Step();
  EXPECT_EQ(m_peer.To("/hold").size(), 8u) << "the ninth waits for a free worker";
  m_peer.Release();
  for (double id : ids) {
    const auto e = Result(id);
    ASSERT_TRUE(e.has_value()) << id;
    EXPECT_EQ(e->Text("result"), "held");
  }
  int most = 0;
  for (const CRecordedRequest& r : m_peer.To("/hold")) most = std::max(most, r.most);
  EXPECT_EQ(most, 8);
  EXPECT_EQ(m_peer.To("/hold").size(), 16u);
}

// A reply that stalls, and a server that never answers, end the request
// once the stall limit passes; a reply in progress reports its progress.
// The ten bytes that came are kept, but the request failed.
TEST_F(HttpTest, StalledRepliesFailAfterTheStallLimitWithProgressFirst) {
  const CHandClock clock;
  Http_SetTimeLimits(HttpTimeLimits{60000, kHandStallMs});
  const double stalled = Real("http_get", {m_peer.Url("/stall").c_str()});
  const double silent = Real("http_get", {m_peer.Url("/silent").c_str()});
  ASSERT_TRUE(StepUntil([&] { return ProgressShows(stalled, 10) && m_peer.To("/silent").size() == 1; }));
  CHandClock::Advance(kHandStallMs);
  const auto s = Result(stalled, 60);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->Real("status"), -1) << "ten bytes came, and then nothing";
  EXPECT_EQ(s->Text("result"), "0123456789");
  bool progressed = false;
  for (const CEvent& e : Of(62))
    if (e.Real("id") == stalled && e.Real("status") == 1)
      progressed = e.Real("contentLength") == 100 && e.Real("sizeDownloaded") == 10;
  EXPECT_TRUE(progressed) << "progress events carry the announced and received sizes";
  const auto q = Result(silent, 60);
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(q->Real("status"), -1);
  EXPECT_EQ(q->Real("http_status"), 0);
  EXPECT_NE(Console().Text().find("HttpError:InternetReadFile: Operation stalled: nothing came for 600000 "
                                  "milliseconds with 10 bytes received"),
            std::string::npos)
      << Console().Text();
  EXPECT_NE(Console().Text().find("HttpError:HttpSendRequest: Operation stalled"), std::string::npos)
      << "no reply at all";
}

// Eight replies that stall hold every worker; each frees its worker once
// its stall limit passes, and the ninth request, queued behind them, runs.
TEST_F(HttpTest, StalledRepliesFreeTheirWorkersForQueuedRequests) {
  const CHandClock clock;
  Http_SetTimeLimits(HttpTimeLimits{60000, kHandStallMs});
  double ninth = -1;
  const std::vector<double> stalled = HoldEveryWorker("/stall", 10, &ninth);
  if (HasFailure()) return;
  CHandClock::Advance(kHandStallMs);
  ExpectTheNinthRan(ninth, "its own stall watch began when it started");
  for (double id : stalled) {
    const auto s = Result(id);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->Real("status"), -1);
    EXPECT_EQ(s->Text("result"), "0123456789");
  }
  EXPECT_EQ(m_peer.To("/stall").size(), 8u);
}

// Eight replies that trickle (bytes come, far below the minimum rate) hold
// every worker inside both the stall and the transfer limit; once a rate
// window passes on the platform clock each fails as too slow, and the ninth
// request, queued behind them, runs.
TEST_F(HttpTest, TricklingRepliesFreeTheirWorkersOnceARateWindowPasses) {
  const CHandClock clock;
  Http_SetTimeLimits(HttpTimeLimits{60000, kHandStallMs, HTTP_TRANSFER_LIMIT_MS, 1024});
  double ninth = -1;
  // Two bytes each: the transfers have seen their first byte move.
  const std::vector<double> slow = HoldEveryWorker("/trickle", 2, &ninth);
  if (HasFailure()) return;
  CHandClock::Advance(LINUX_HTTP_RATE_WINDOW_MS);
  ExpectTheNinthRan(ninth, "its own rate watch began when its bytes came");
  for (double id : slow) {
    const auto s = Result(id);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->Real("status"), -1);
    EXPECT_EQ(s->Text("result").find_first_not_of('t'), std::string::npos) << "what came in the time is kept";
  }
  EXPECT_NE(Console().Text().find("HttpError:InternetReadFile: Operation too slow: less than 1024 bytes a second "
                                  "came for 30000 milliseconds"),
            std::string::npos)
      << Console().Text();
}

// A reply cut short (its announced length, or inside a chunk), one ended by
// the overall limit and one ended by the stall limit each fail: the event
// says -1 in every form, though bytes came. The text and the buffer keep
// what came; a file is not replaced.
TEST_F(HttpTest, RepliesCutShortOrEndedByALimitFailInEveryForm) {
  const CHandClock clock;
  const struct {
    const char* path;
    int32_t transferMs;
    bool stall;  // ended by the stall watch once the bytes came
    const char* came;
    const char* line;
  } cases[] = {
      {"/cut", HTTP_TRANSFER_LIMIT_MS, false, "0123456789",
       "HttpError:InternetReadFile: transfer closed with 990 bytes remaining to read"},
      {"/chunkcut", HTTP_TRANSFER_LIMIT_MS, false, "chun01234",
       "HttpError:InternetReadFile: transfer closed with outstanding read data remaining"},
      {"/stall", 1000, false, "0123456789", "HttpError:InternetReadFile: Operation timed out after"},
      {"/stall", HTTP_TRANSFER_LIMIT_MS, true, "0123456789", "HttpError:InternetReadFile: Operation stalled"},
      {"/silent", HTTP_TRANSFER_LIMIT_MS, true, "", "HttpError:HttpSendRequest: Operation stalled"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.stall ? " stalled" : ""));
    Console().Clear();
    Http_SetTimeLimits(HttpTimeLimits{60000, kHandStallMs, c.transferMs});
    const std::string url = m_peer.Url(c.path), file = "cut" + std::to_string(++n) + ".bin";
    Write(Save(file), "as it was");
    const int32_t buffer = Buffer_Create(16, BUFFER_KIND_GROW, 1);
    const double text = Real("http_get", {url.c_str()});
    const double into = Real("http_request", {url.c_str(), "GET", -1, buffer});
    const double saved = Real("http_get_file", {url.c_str(), file.c_str()});
    const double came = double(std::string(c.came).size());
    if (c.stall) {
      // The bytes came, or the server has the requests (the path is this row's alone).
      ASSERT_TRUE(StepUntil([&] {
        if (came == 0) return m_peer.To(c.path).size() == 3;
        return ProgressShows(text, came) && ProgressShows(into, came) && ProgressShows(saved, came);
      }));
      CHandClock::Advance(kHandStallMs);
    }
    const auto t = Result(text), b = Result(into), f = Result(saved);
    ASSERT_TRUE(t && b && f);
    for (const CEvent* e : {&*t, &*b, &*f}) {
      EXPECT_EQ(e->Real("status"), -1);
      EXPECT_EQ(e->Real("http_status"), came > 0 ? 200 : 0);
    }
    EXPECT_EQ(t->Text("result"), c.came) << "what came";
    EXPECT_EQ(b->Real("sizeDownloaded"), came);
    EXPECT_EQ(b->Real("result"), came) << "the buffer's position after the copy";
    const IBuffer* held = Buffer_Get(buffer);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held->Data()), size_t(held->UsedSize())), c.came);
    EXPECT_EQ(Read(Save(file)), "as it was") << "the file is not replaced";
    EXPECT_NE(Console().Text().find(c.line), std::string::npos) << Console().Text();
  }
}

// Eight requests to a server that sends two bytes a second hold every
// worker, far inside the stall limit; the overall limit ends them, and the
// ninth request, queued behind them, then runs.
TEST_F(HttpTest, TheOverallLimitFreesWorkersThatASlowServerHolds) {
  Http_SetTimeLimits(HttpTimeLimits{60000, 30000, 1000});
  std::vector<double> slow;
  for (int i = 0; i < 8; ++i) slow.push_back(Real("http_get", {m_peer.Url("/trickle").c_str()}));
  ASSERT_TRUE(StepUntil([&] { return m_peer.To("/trickle").size() >= 8; })) << m_peer.To("/trickle").size();
  // Each transfer took its limits as it began: the ninth has the default.
  Http_SetTimeLimits(HttpTimeLimits{});
  const double ninth = Real("http_get", {m_peer.Url("/text").c_str()});
  HTTP_REQ_CONTEXT* queued = FindRequest(ninth);
  ASSERT_NE(queued, nullptr);
  EXPECT_EQ(queued->m_state, HTTP_REQ_QUEUED_GET);
  const auto e = Result(ninth, 20);
  ASSERT_TRUE(e.has_value()) << "the ninth request never ran";
  EXPECT_EQ(e->Text("result"), "hello world");
  size_t firstSlowEnd = Events().size(), ninthEnd = 0;
  for (size_t i = 0; i < Events().size(); ++i) {
    const CEvent& ev = Events()[i];
    if (ev.number != 62 || ev.Real("status") == 1) continue;
    if (ev.Real("id") == ninth) ninthEnd = i;
    if (std::find(slow.begin(), slow.end(), ev.Real("id")) != slow.end()) firstSlowEnd = std::min(firstSlowEnd, i);
  }
  EXPECT_LT(firstSlowEnd, ninthEnd) << "a slow one ended first and freed its worker";
  for (double id : slow) {
    const auto s = Result(id);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->Text("result").find_first_not_of('t'), std::string::npos) << "what came in the time is kept";
  }
  EXPECT_NE(Console().Text().find(": Operation timed out after"), std::string::npos) << Console().Text();
}

// An endless reply stops at the reply limit, and its block never holds the
// reply twice over while it grows: the allocator's peak stays under 1.25
// times the limit.
TEST_F(HttpTest, AnEndlessReplyStopsAtTheLimitWithoutHoldingItTwice) {
  const int64_t limit = int64_t(8) << 20;
  MemoryManager_ResetPeak();
  const int64_t before = MemoryManager_HeldBytes();
  double id = -1;
  {
    const CHttpLimitScope scope(HttpRequestLimits{limit, true});
    id = Real("http_get", {m_peer.Url("/endless").c_str()});
  }
  const auto e = Result(id);
  const int64_t peak = MemoryManager_PeakHeldBytes() - before;
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->Real("status"), -1);
  EXPECT_EQ(e->Real("http_status"), 200);
  EXPECT_NE(Console().Text().find("HttpError:InternetReadFile: the reply is too large"), std::string::npos)
      << Console().Text();
  EXPECT_GE(peak, limit) << "the block grew to the limit";
  EXPECT_LT(peak, limit + limit / 4);
}

// A finished reply is handed on, not copied: from its transfer to its
// event (whose recorded copy here is the test's own), the allocator's peak
// stays near twice the reply, whether its block was preallocated for an
// announced length or grew in pieces up to a limit of exactly its length.
TEST_F(HttpTest, AFinishedReplyIsHandedOnNotCopied) {
  struct CCase {
    const char* path;
    int64_t size, limit;
  };
  const CCase cases[] = {{"/sized/", 12000000, HTTP_REPLY_LIMIT}, {"/large/", 3000000, 3000000}};
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.path);
    Events().clear();
    MemoryManager_ResetPeak();
    const int64_t before = MemoryManager_HeldBytes();
    double id = -1;
    {
      const CHttpLimitScope scope(HttpRequestLimits{c.limit, true});
      id = Real("http_get", {m_peer.Url(c.path + std::to_string(c.size)).c_str()});
    }
    // Found in place: a copy of the recorded event would weigh in too.
    const CEvent* e = nullptr;
    ASSERT_TRUE(StepUntil([&] {
      for (const CEvent& ev : Events())
        if (ev.number == 62 && ev.Real("id") == id && ev.Real("status") != 1) e = &ev;
      return e != nullptr;
    }));
    const int64_t peak = MemoryManager_PeakHeldBytes() - before;
    EXPECT_EQ(e->Real("status"), 0);
    ASSERT_EQ(e->text.count("result"), 1u);
    EXPECT_EQ(int64_t(e->text.at("result").size()), c.size);
    EXPECT_LT(peak, 2 * c.size + c.size / 2) << "held at most " << peak << " for " << c.size;
  }
  Events().clear();
}

// What all replies hold together is bounded: while one reply holds most of
// the total, another whose growth would pass it fails, and what a reply
// held counts again only once its record is gone.
TEST_F(HttpTest, RepliesTogetherHoldNoMoreThanTheirTotal) {
  Http_SetRepliesLimit(int64_t(2) << 20);
  // Announced, so held at once: 1.4 MiB past the first block.
  const double holding = Real("http_get", {m_peer.Url("/part/1500000").c_str()});
  ASSERT_TRUE(StepUntil([&] { return ProgressShows(holding, 1500000); }));
  EXPECT_GT(Http_HeldReplyBytes(), 1300000);
  const std::string million = m_peer.Url("/large/1000000");
  const auto over = Result(Real("http_get", {million.c_str()}));
  ASSERT_TRUE(over.has_value());
  EXPECT_EQ(over->Real("status"), -1);
  EXPECT_EQ(over->Text("result"), "") << "its bytes are dropped";
  EXPECT_NE(Console().Text().find("HttpError:InternetReadFile: the replies in progress would hold more than their "
                                  "total ([Limits] HttpRepliesMegabytes)"),
            std::string::npos)
      << Console().Text();
  m_peer.Release();
  ASSERT_TRUE(Result(holding).has_value());
  const auto after = Result(Real("http_get", {million.c_str()}));
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->Real("status"), 0) << "the first reply's room was given back";
  EXPECT_EQ(after->Text("result").size(), 1000000u);
  EXPECT_EQ(Http_HeldReplyBytes(), 0);
}

// Replies whose block grows past what a copy may hold arrive whole, up to a
// limit of exactly their length.
TEST_F(HttpTest, RepliesNearTheLimitArriveWhole) {
  const int n = 3000000;
  std::string expected(n, '\0');
  for (int i = 0; i < n; ++i) expected[size_t(i)] = char(i % 251 + 1);
  for (const int64_t limit : {int64_t(4) << 20, int64_t(n)}) {
    SCOPED_TRACE(limit);
    double id = -1;
    {
      const CHttpLimitScope scope(HttpRequestLimits{limit, true});
      id = Real("http_get", {m_peer.Url("/large/" + std::to_string(n)).c_str()});
    }
    const auto e = Result(id);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->Real("status"), 0);
    EXPECT_TRUE(e->Text("result") == expected) << e->Text("result").size();
  }
  const CHttpLimitScope scope(HttpRequestLimits{n - 1, true});
  const auto cut = Result(Real("http_get", {m_peer.Url("/large/" + std::to_string(n)).c_str()}));
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->Real("status"), -1) << "one byte past the limit";
}

// Environment variables set, or unset (null), for the length of a scope.
class CScopedEnvironment {
 public:
  explicit CScopedEnvironment(const std::vector<std::pair<std::string, const char*>>& values) {
    for (const auto& [name, value] : values) {
      const char* was = std::getenv(name.c_str());
      m_saved.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
      if (value) setenv(name.c_str(), value, 1);
      else unsetenv(name.c_str());
    }
  }
  ~CScopedEnvironment() {
    for (const auto& [name, value] : m_saved) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  CScopedEnvironment(const CScopedEnvironment&) = delete;
  CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// The environment's proxy (here a port nothing listens on) carries every
// request but a direct one.
TEST_F(HttpTest, ADirectRequestPassesTheEnvironmentsProxyBy) {
  const CScopedEnvironment proxy({{"http_proxy", "http://127.0.0.1:1"}, {"no_proxy", nullptr}, {"NO_PROXY", nullptr}});
  for (const bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "direct" : "through the proxy");
    double id = -1;
    {
      const CHttpLimitScope scope(HttpRequestLimits{HTTP_REPLY_LIMIT, true, direct});
      id = Real("http_get", {m_peer.Url("/text").c_str()});
    }
    const auto e = Result(id);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->Text("result"), direct ? "hello world" : "");
    EXPECT_EQ(m_peer.To("/text").size(), direct ? 1u : 0u);
  }
}

TEST_F(HttpTest, AnAnnouncedLengthPastTheLimitFailsTheRequestNotTheGame) {
  const auto e = Result(Real("http_get", {m_peer.Url("/huge").c_str()}));
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->Real("status"), -1);
  EXPECT_EQ(e->Text("result"), "");
  EXPECT_EQ(e->Real("http_status"), 200);
}

TEST_F(HttpTest, LineBreaksInAMethodOrHeaderRefuseTheRequest) {
  const std::string url = m_peer.Url("/echo");
  const double refused[] = {
      Real("http_request", {url.c_str(), "GET", MapOf({{"X-Bad", "a\r\nX-Injected: 1"}}), ""}),
      Real("http_request", {url.c_str(), "GET", MapOf({{"X-Bad\nX-Injected", "1"}}), ""}),
      Real("http_request", {url.c_str(), "GET / HTTP/1.1\r\nX-Injected: 1\r\n", -1, ""}),
  };
  for (double id : refused) EXPECT_EQ(id, -1);
  EXPECT_NE(Console().Text().find("http_request: a line break"), std::string::npos);
  // A request after them still goes out, and nothing injected reached the server.
  ASSERT_TRUE(Result(Real("http_get", {url.c_str()})).has_value());
  for (const CRecordedRequest& r : m_peer.Requests()) EXPECT_EQ(r.Header("X-Injected"), "<absent>");
  EXPECT_EQ(m_peer.To("/echo").size(), 1u);
}

TEST_F(HttpTest, OnlyHttpAndHttpsUrlsStartRequests) {
  for (const char* url : {"ftp://127.0.0.1/x", "HTTP://127.0.0.1/x", "file:///etc/passwd", ""})
    EXPECT_EQ(Real("http_get", {url}), -1) << url;
  Step();
  EXPECT_EQ(Count(62), 0u);
  const double a = Real("http_get", {m_peer.Url("/text").c_str()});
  const double b = Real("http_post_string", {m_peer.Url("/echo").c_str(), "x"});
  EXPECT_EQ(b, a + 1) << "each request takes the next id";
  EXPECT_EQ(Call("http_get_request_crossorigin", {}).Text(), "");
}

// A buffer waiting for a reply that never comes gets its pending count back.
TEST_F(HttpTest, RequestsThatNeverStartRaiseNoEventAndReleaseTheirBuffer) {
  const int32_t buffer = Buffer_Create(16, BUFFER_KIND_GROW, 1);
  LinuxThread_SetCreateFailure(EAGAIN);
  const double id = Real("http_request", {m_peer.Url("/echo").c_str(), "GET", -1, buffer});
  LinuxThread_SetCreateFailure(0);
  EXPECT_GE(id, 0);
  EXPECT_EQ(Buffer_Get(buffer)->m_refCount, 0);
  EXPECT_NE(Console().Text().find("Create Http Thread"), std::string::npos);
  LinuxHttp_SetInitFailure(true);
  const double next = Real("http_request", {m_peer.Url("/echo").c_str(), "GET", -1, buffer});
  LinuxHttp_SetInitFailure(false);
  EXPECT_EQ(next, id + 1) << "the id the next request would take";
  EXPECT_EQ(Buffer_Get(buffer)->m_refCount, 0);
  EXPECT_NE(Console().Text().find("InternetOpen"), std::string::npos);
  Step();
  Step();
  EXPECT_EQ(Count(62), 0u);
  EXPECT_EQ(Http_GetRequestList(), nullptr);
}

using HttpsTest = NetworkTest;

// A self-signed certificate for 127.0.0.1 is refused; trusted once the
// test's CA file is added to the system's authorities.
TEST_F(HttpsTest, CertificatesAreVerifiedAndATestAuthorityCanBeAdded) {
  SKIP_WITHOUT_TOOL("openssl");
  const std::string cert = Root("cert.pem"), key = Root("key.pem");
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                           "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert +
                           "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  HttpPeer peer;
  ASSERT_TRUE(peer.Start(Root(), {cert, key}));
  const std::string url = peer.Url("/text", "https");
  unsetenv("QUILLORY_HTTP_CA_FILE");
  const auto refused = WebResult(Real("http_get", {url.c_str()}));
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->Real("status"), -1);
  EXPECT_NE(Console().Text().find("HttpError:InternetConnect"), std::string::npos) << Console().Text();
  setenv("QUILLORY_HTTP_CA_FILE", cert.c_str(), 1);
  const auto trusted = WebResult(Real("http_get", {url.c_str()}));
  unsetenv("QUILLORY_HTTP_CA_FILE");
  ASSERT_TRUE(trusted.has_value());
  EXPECT_EQ(trusted->Real("status"), 0);
  EXPECT_EQ(trusted->Text("result"), "hello world");
  peer.Release();
}

}  // namespace
}  // namespace net_test
