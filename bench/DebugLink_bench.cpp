// The debugger link's replies: request 7 for 10,000 instances and the game
// information (command 2), both into a reply buffer and sent to a socket
// without a handle (the send itself is left out); and one console line
// captured for the IDE. Replies per second and MB/s (bytes of reply).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Debug_Output.h"
#include "Files/GC/GC.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Networking/Debug_Packet.h"
#include "Files/Networking/qzSocket.h"
#include "Files/Object/CInstance.h"
#include "Files/GC/GCObjectContainer.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Room/Room_IdTable.h"

namespace {

// Static, so the pointer handed to Console_SetDebug stays good for as long as it is installed.
DummyConsole s_quiet;
constexpr int kInstances = 10000;

// Keeps kInstances instances rooted and findable by id for one benchmark run, with the quiet
// console installed. The destructor takes them out again and puts the previous console back.
class CInstances {
 public:
  CInstances() {
    m_debug = Console_SetDebug(&s_quiet);
    GC_SetMultithreaded(false);
    // Made only if absent, because the library may enter a benchmark function several times while
    // it settles the iteration count.
    if (!g_GlobalObject) GlobalObject_Create(0, true);
    for (int i = 0; i < kInstances; ++i) {
      auto* in = new CInstance(float(i), float(i % 100), 200000 + i, -1, false);
      // Rooted at once: the pointer in m_instances alone would not keep the collector from taking
      // the instance.
      GC_AddRoot(in);
      in->AddReal("hp", i, 0);
      Room_AddToIdTable(in);
      m_instances.push_back(in);
    }
  }
  ~CInstances() {
    for (CInstance* in : m_instances) {
      // Leaves the id table before the root goes, so the table never points to an instance that
      // may be collected. There is no delete; the collector owns the memory.
      Room_RemoveFromIdTable(in);
      GC_RemoveRoot(in);
    }
    Console_SetDebug(m_debug);
  }
  // Builds the packet: five 32-bit words, then one id per instance. The third word is the whole
  // size in bytes, header included (20 + 4 * 10,000 = 40,020), and the fifth is the number of ids.
  std::vector<uint8_t> Request() const {
    std::vector<uint8_t> p(16 + 4 + 4 * kInstances);
    const uint32_t header[5] = {0xBE11C0DEu, 44, static_cast<uint32_t>(p.size()), 7, kInstances};
    std::memcpy(p.data(), header, sizeof header);
    for (int i = 0; i < kInstances; ++i) {
      const int32_t id = 200000 + i;
      // The ids must match those given in the constructor: i = 1 puts 200001 at offset 24.
      std::memcpy(p.data() + 20 + 4 * i, &id, 4);
    }
    return p;
  }

 private:
  std::vector<CInstance*> m_instances;
  tagIConsole* m_debug;
};

void BM_DebugRequestInstances(benchmark::State& state) {
  const CInstances instances;
  const std::vector<uint8_t> packet = instances.Request();
  qzSocket client(SOCKET_KIND_TCP);
  Buffer_Standard reply(DEBUG_REPLY_BUFFER_SIZE, BUFFER_KIND_GROW, 1);
  int64_t bytes = 0;
  for (auto _ : state) {
    ProcessDebugPacket(&client, &reply, packet.data(), static_cast<int64_t>(packet.size()));
    // Takes the position as this reply's length, which relies on each call writing from the start
    // of the buffer.
    bytes += reply.Position();
  }
  state.SetBytesProcessed(bytes);
  state.counters["replies/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["reply bytes"] = double(reply.Position());
}
BENCHMARK(BM_DebugRequestInstances)->Unit(benchmark::kMillisecond);

void BM_DebugGameInfo(benchmark::State& state) {
  tagIConsole* debug = Console_SetDebug(&s_quiet);
  // A packet with no payload: its size word, 16, is the header alone.
  const uint32_t header[4] = {0xBE11C0DEu, 44, 16, 2};
  qzSocket client(SOCKET_KIND_TCP);
  Buffer_Standard reply(DEBUG_REPLY_BUFFER_SIZE, BUFFER_KIND_GROW, 1);
  int64_t bytes = 0;
  for (auto _ : state) {
    ProcessDebugPacket(&client, &reply, reinterpret_cast<const uint8_t*>(header), sizeof header);
    bytes += reply.Position();
  }
  state.SetBytesProcessed(bytes);
  state.counters["replies/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  Console_SetDebug(debug);
}
BENCHMARK(BM_DebugGameInfo);

void BM_DebugCaptureText(benchmark::State& state) {
  const char line[] = "step 1234: the player is at 512, 384\n";
  Buffer_Standard reply(64, BUFFER_KIND_GROW, 1);
  int n = 0;
  for (auto _ : state) {
    Debug_CaptureText(line);
    // 800 lines of 37 characters make 29,600 bytes between two drains. A longer line needs a
    // smaller count.
    if (++n == 800) {  // the capture is emptied before it fills, as each reply does
      state.PauseTiming();
      // Rewinds so that each drain overwrites the last one and the buffer does not keep growing.
      reply.Seek(BUFFER_SEEK_START, 0);
      Debug_WriteCapturedText(&reply);
      n = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DebugCaptureText);

}  // namespace
