// Networking against its peers, all in one run on 127.0.0.1:
// - HTTP: batches of 64 http_get requests (1 KiB and 1 MiB replies) from a
//   small local server, each batch stepped until its 64 events came; and
//   the same batch fetched by curl's command line with --parallel-max 8.
// - Framed TCP: 64 KiB packets through the socket table (network_send_packet
//   to a server's client, read by the step into data events) against a
//   plain send/recv loop over a loopback connection.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Function/Function_File.h"
#include "Files/Function/Function_Network.h"
#include "Files/GC/GC.h"
#include "Files/Networking/Network_Table.h"
#include "Files/Networking/qzServer.h"
#include "Files/Networking/qzSocket.h"
#include "Files/Support/Timing.h"
#include "Files/Function/Function_Buffer.h"
#include "Linux/Linux_Socket.h"

namespace {

// Sets the requests sent, the events awaited and the upper end of curl's URL range, so one
// iteration of either HTTP benchmark stands for the same number of replies.
constexpr int kBatch = 64;

// Answers every connection with one reply of the size its path names, on a
// thread per connection, until stopped.
class CReplyServer {
 public:
  CReplyServer() {
    m_listener = LinuxSocket_Create(LINUX_SOCKET_STREAM);
    LinuxSocket_SetReuseAddress(m_listener);
    // Port 0 lets the system pick a free port, which is why the real one is read back after
    // listening and before any URL is built.
    LinuxSocket_BindAny(m_listener, 0);
    LinuxSocket_Listen(m_listener, 64);
    port = LinuxSocket_GetLocalPort(m_listener);
    m_accepting = std::thread([this] { Accept(); });
  }
  ~CReplyServer() {
    // The flag has to be set before the shutdown: the shutdown makes the blocked accept fail, and
    // the accept loop ends only if it then finds the flag true.
    m_stop = true;
    shutdown(m_listener, SHUT_RDWR);
    LinuxSocket_Close(m_listener);
    // Joining first means no new connection can raise m_serving, so the wait that follows needs
    // only to see the count fall to zero. The detached threads still use this object until then.
    m_accepting.join();
    while (m_serving > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::string Url(int size) const { return "http://127.0.0.1:" + std::to_string(port) + "/" + std::to_string(size); }

  int port = 0;

 private:
  void Accept() {
    while (!m_stop) {
      const int client = accept(m_listener, nullptr, nullptr);
      if (client < 0) continue;
      // Counted here and not in the new thread, so the destructor cannot read zero while a thread
      // has been started but has not yet run.
      ++m_serving;
      std::thread([this, client] {
        Serve(client);
        --m_serving;
      }).detach();
    }
  }
  static void Serve(int client) {
    std::string request;
    char chunk[4096];
    // A request may arrive in several pieces, so reading goes on to the blank line that ends the
    // headers, or until the client closes or an error comes.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = recv(client, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      request.append(chunk, size_t(n));
    }
    // Skips the method, the space and the slash. For "GET /1024?7 HTTP/1.1" the space is at 3, so
    // parsing starts at 5 and strtoul stops at the question mark with 1024.
    const size_t at = request.find(' ') + 2;
    const size_t size = std::strtoul(request.c_str() + (at < request.size() ? at : 0), nullptr, 10);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\nConnection: close\r\n\r\n";
    const std::string body(size, 'b');
    send(client, head.data(), head.size(), MSG_NOSIGNAL);
    // One send may take only part of a large body, so the rest is offered again from where it
    // stopped. MSG_NOSIGNAL turns a client that has gone into an error return instead of a SIGPIPE
    // that would end the process.
    for (size_t sent = 0; sent < body.size();) {
      const ssize_t n = send(client, body.data() + sent, body.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += size_t(n);
    }
    close(client);
  }

  int m_listener = -1;
  std::atomic<bool> m_stop{false};
  std::thread m_accepting;
  std::atomic<int> m_serving{0};
};

// Finished requests (progress events aside) and data bytes received.
int s_events = 0;
int64_t s_bytes = 0;
// Walks the whole map before deciding, since the status may come after the size. A status of 1
// marks progress and leaves s_events alone; a map without a status counts as finished.
void CountEvent(int32_t, int32_t map) {
  const CDS_Map* m = DSMap_Get(map);
  if (!m) return;
  bool progress = false;
  m->ForEach([&](const DSMapElement* e) {
    if (RValue_Kind(&e->key) != RVK_STRING) return;
    const char* key = RValue_GetCString(&e->key);
    if (std::strcmp(key, "size") == 0) s_bytes += int64_t(e->value.real);
    if (std::strcmp(key, "status") == 0 && e->value.real == 1) progress = true;
  });
  if (!progress) ++s_events;
}

DummyConsole s_quiet;

// The benchmark library may call a benchmark function several times, and two of them come through
// here, so the static flag keeps the registration to one pass.
void SetUpRunner() {
  static bool done = false;
  if (done) return;
  done = true;
  Console_SetDebug(&s_quiet);
  GC_SetMultithreaded(false);
  GC_SetEnabled(true);
  Timing_Init();
  InitDSFunctions();
  InitBufferFunctions();
  InitFileFunctions();
  InitNetworkingFunctions();
  Event_SetAsyncObserver(CountEvent);
}

// The pointers refer to this function's own args vector, which must not grow once they are taken.
// The number is read before the result is released. String arguments are not released here; the
// caller does that.
double CallReal(const char* name, std::vector<RValue> args) {
  int index = -1;
  Function_Find(name, &index);
  std::vector<RValue*> pointers;
  for (RValue& a : args) pointers.push_back(&a);
  RValue result = RValue_MakeUnset();
  Function_CallBuiltin(nullptr, nullptr, &result, int(pointers.size()), index, pointers.data());
  const double r = result.real;
  RValue_Release(&result);
  return r;
}

RValue Text(const std::string& text) {
  RValue v = RValue_MakeUnset();
  RValue_CreateString(&v, text.c_str());
  return v;
}

void Step() {
  Network_Step();
  HandleAsyncEvents();
}

void BM_HttpGetBatch(benchmark::State& state) {
  SetUpRunner();
  CReplyServer server;
  const std::string url = server.Url(int(state.range(0)));
  for (auto _ : state) {
    // Reset before the first request, so that the wait below counts this batch alone. The batch
    // ends once 64 events other than progress have come.
    s_events = 0;
    for (int i = 0; i < kBatch; ++i) {
      RValue u = Text(url);
      CallReal("http_get", {u});
      RValue_Release(&u);
    }
    while (s_events < kBatch) {
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
// Wall-clock time is used because much of the work happens on the server's threads and in the
// sleeps, which the main thread's CPU time would miss.
BENCHMARK(BM_HttpGetBatch)->Arg(1024)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlCommandLineBatch(benchmark::State& state) {
  if (std::system("command -v curl >/dev/null 2>&1") != 0) {
    state.SkipWithError("curl is not installed");
    return;
  }
  CReplyServer server;
  // curl expands the bracketed range into 64 URLs, from ?1 to ?64, and the single quotes keep the
  // shell from treating the brackets as a pattern. The server reads the size only up to the
  // question mark.
  const std::string command = "curl -s -Z --parallel-max 8 '" + server.Url(int(state.range(0))) + "?[1-" +
                              std::to_string(kBatch) + "]' > /dev/null 2>&1";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_CurlCommandLineBatch)->Arg(1024)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kPacket = 65536;

void BM_FramedTcpThroughTheSocketTable(benchmark::State& state) {
  SetUpRunner();
  const double server = CallReal("network_create_server", {RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(4)});
  const double client = CallReal("network_create_socket", {RValue_MakeReal(0)});
  RValue host = Text("127.0.0.1");
  // The server was asked for port 0, so the port to connect to is taken from its listener in the
  // socket table.
  const int port = g_SocketTable[int(server)].server->m_listener->m_port;
  CallReal("network_connect", {RValue_MakeReal(client), host, RValue_MakeReal(port)});
  RValue_Release(&host);
  const int32_t buffer = Buffer_Create(kPacket, BUFFER_KIND_FIXED, 1);
  std::memset(Buffer_Get(buffer)->Data(), 'p', kPacket);
  // These steps run before the timed loop, so that work left over from connecting is not charged
  // to the first packet.
  for (int i = 0; i < 4; ++i) Step();
  for (auto _ : state) {
    // Clears sizes counted earlier, during connecting or by another benchmark, so the loop below
    // waits for this packet's full 65536 bytes.
    s_bytes = 0;
    CallReal("network_send_packet", {RValue_MakeReal(client), RValue_MakeReal(buffer), RValue_MakeReal(kPacket)});
    while (s_bytes < kPacket) Step();
  }
  // Counts the payload alone, as the plain loop does, so the cost of framing shows up as a lower
  // rate.
  state.SetBytesProcessed(state.iterations() * kPacket);
  Network_FreeAll();
  Buffer_Free(buffer);
}
BENCHMARK(BM_FramedTcpThroughTheSocketTable)->UseRealTime();

void BM_PlainSendRecvLoop(benchmark::State& state) {
  const int listener = LinuxSocket_Create(LINUX_SOCKET_STREAM);
  LinuxSocket_BindAny(listener, 0);
  LinuxSocket_Listen(listener, 1);
  const int sender = LinuxSocket_Create(LINUX_SOCKET_STREAM);
  uint32_t loopback = 0;
  int ignored = 0;
  LinuxSocket_Resolve("127.0.0.1", &loopback, &ignored);
  // Connecting before accept works on a single thread because the kernel completes the handshake
  // for a listening socket and queues the connection.
  LinuxSocket_Connect(sender, loopback, LinuxSocket_GetLocalPort(listener));
  const int receiver = accept(listener, nullptr, nullptr);
  // Without this, Nagle's algorithm could hold back the last short segment of a packet until
  // earlier data is acknowledged.
  LinuxSocket_SetNoDelay(sender);
  std::vector<char> out(kPacket, 'p'), in(kPacket);
  for (auto _ : state) {
    send(sender, out.data(), out.size(), MSG_NOSIGNAL);
    // TCP keeps no packet boundaries, so one recv may return only part of the 65536 bytes; got
    // adds up the parts until the buffer is full.
    for (size_t got = 0; got < in.size();) {
      const ssize_t n = recv(receiver, in.data() + got, in.size() - got, 0);
      if (n <= 0) break;
      got += size_t(n);
    }
  }
  state.SetBytesProcessed(state.iterations() * kPacket);
  close(sender);
  close(receiver);
  close(listener);
}
BENCHMARK(BM_PlainSendRecvLoop)->UseRealTime();

}  // namespace
