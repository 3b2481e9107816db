// Networking tests: the file, buffer, data-structure, HTTP and network
// builtins registered over a save area of their own; every asynchronous
// event the pass dispatches recorded with a copy of its map (the reply's
// header map and a data event's bytes included); the step driven until a
// condition holds, within a generous limit that no passing run comes near.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Map.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Function/Function_Network.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Networking/Http_Request.h"
#include "Files/Networking/Network_Reliable.h"
#include "Files/Networking/Network_Table.h"
#include "Files/Networking/qzServer.h"
#include "Files/Networking/qzSocket.h"
#include "Files/Runner/Core/Runner_CommandLine.h"
#include "Files/Support/Mutex.h"
#include "Files/Support/Timing.h"
#include "Files/Variable/Variable_BuiltIn_Global.h"
#include "Files/FilesTestUtil.h"
#include "Files/Function/Function_Buffer.h"
#include "Networking/PeerProcess.h"

namespace net_test {

using files_test::Arg;
using files_test::Call;
using files_test::Result;

// One dispatched event: its number and a copy of its map.
struct CEvent {
  int32_t number = 0;
  std::map<std::string, std::string> text;   // string entries
  std::map<std::string, double> real;        // real entries
  std::map<std::string, std::string> headers;  // the "response_headers" map, when there is one
  std::string bytes;                          // the data of a "buffer" entry

  double Real(const std::string& key) const {
    auto it = real.find(key);
    return it == real.end() ? -12345 : it->second;
  }
  std::string Text(const std::string& key) const {
    auto it = text.find(key);
    return it == text.end() ? "<none>" : it->second;
  }
};

inline std::vector<CEvent>& Events() {
  static std::vector<CEvent> events;
  return events;
}

inline void CopyMap(int32_t map, std::map<std::string, std::string>* text, std::map<std::string, double>* real) {
  const CDS_Map* m = DSMap_Get(map);
  if (!m) return;
  m->ForEach([&](const DSMapElement* e) {
    if (RValue_Kind(&e->key) != RVK_STRING) return;
    const std::string key = RValue_GetCString(&e->key);
    if (RValue_Kind(&e->value) == RVK_STRING) {
      (*text)[key] = RValue_GetCString(&e->value);
    } else if (real && RValue_Kind(&e->value) == RVK_REAL) {
      (*real)[key] = e->value.real;
    }
  });
}

inline void RecordEvent(int32_t number, int32_t map) {
  CEvent e;
  e.number = number;
  CopyMap(map, &e.text, &e.real);
  if (e.real.count("response_headers")) CopyMap(int32_t(e.real["response_headers"]), &e.headers, nullptr);
  if (e.real.count("buffer")) {
    if (const IBuffer* b = Buffer_Get(int32_t(e.real["buffer"])))
      e.bytes.assign(reinterpret_cast<const char*>(b->Data()), size_t(b->UsedSize()));
  }
  Events().push_back(std::move(e));  // not copied: a test may weigh what a reply holds
}

inline std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Where the peer scripts lie.
inline std::string PeerScript(const std::string& name) { return std::string(QZ_NETWORK_TEST_DIR) + "/peers/" + name; }

class NetworkTest : public files_test::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    InitBufferFunctions();
    InitNetworkingFunctions();
    Events().clear();
    m_previousObserver = Event_SetAsyncObserver(RecordEvent);
    Timing_Init();
  }

  void TearDown() override {
    Network_FreeAll();
    Http_FreeAllRequests();
    Event_SetAsyncObserver(m_previousObserver);
    Network_SetClock(nullptr);
    m_networkAsyncConnect.Set(false);
    m_networkConnectTimeout.Set(50000);
    Http_SetTimeLimits(HttpTimeLimits{});
    Http_SetRepliesLimit(HTTP_REPLIES_LIMIT);
    m_commandLineNetworkDebug.Set(false);
    Buffer_FreeAll();
    FilesTest::TearDown();
  }

  // One game step's network service and asynchronous pass.
  static void Step() {
    Network_Step();
    HandleAsyncEvents();
  }

  // Steps until done() holds; false when the limit passed first.
  static bool StepUntil(const std::function<bool()>& done, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // Steps while waiting for a line of the peer that begins with the prefix
  // (lines come in the peer's order, which need not be the test's); the
  // line, or "" when the limit passed first.
  static std::string StepUntilLine(PeerProcess& peer, const std::string& prefix, double seconds = 30) {
    std::string got;
    StepUntil(
        [&] {
          got = peer.TakeSeen(prefix);
          if (got.empty()) peer.ReadLine(0.005);
          return !got.empty();
        },
        seconds);
    return got;
  }

  // Steps until n events of the number were dispatched.
  static bool StepUntilEvents(int32_t number, size_t n, double seconds = 30) {
    return StepUntil([&] { return Count(number) >= n; }, seconds);
  }

  static size_t Count(int32_t number) {
    size_t n = 0;
    for (const CEvent& e : Events()) n += e.number == number;
    return n;
  }

  // The events of a number, in dispatch order.
  static std::vector<CEvent> Of(int32_t number) {
    std::vector<CEvent> out;
    for (const CEvent& e : Events())
      if (e.number == number) out.push_back(e);
    return out;
  }

  // A buffer holding the bytes (used size = their count).
  static int32_t BufferWith(const std::string& bytes, int32_t kind = BUFFER_KIND_GROW) {
    const int32_t id = Buffer_Create(bytes.empty() ? 1 : int32_t(bytes.size()), kind, 1);
    Buffer_WriteBytes(id, bytes.data(), int32_t(bytes.size()));
    return id;
  }

  static double Real(const char* name, std::vector<Arg> args) { return Call(name, std::move(args)).Real(); }

  // The final event 62 of a request id once it came (progress events aside).
  static std::optional<CEvent> WebResult(double id, double seconds = 30) {
    std::optional<CEvent> found;
    StepUntil(
        [&] {
          for (const CEvent& e : Events())
            if (e.number == 62 && e.Real("id") == id && e.Real("status") != 1) found = e;
          return found.has_value();
        },
        seconds);
    return found;
  }

 private:
  AsyncEventObserver m_previousObserver = nullptr;
  ScopedSwitch<bool> m_networkAsyncConnect{g_network_async_connect};
  ScopedSwitch<int32_t> m_networkConnectTimeout{g_network_connect_timeout};
  ScopedSwitch<decltype(g_CommandLine.networkDebug)> m_commandLineNetworkDebug{g_CommandLine.networkDebug};
};

}  // namespace net_test
