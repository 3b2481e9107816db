// Dispatching one event to many instances: the step event of 10,000
// instances whose handler does nothing, through the per-event object list,
// the object's instance list and the event performer. Reported per event.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Listing.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_State.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "bench/BenchRunSwitches.h"
#include "tools/pack/Pack.h"

QZ_EVENT(vrs_Object_objBench_Step_0);
void vrs_Object_objBench_Step_0(QZObjectBase*, QZObjectBase*) {}

namespace {

constexpr int kInstances = 10000;

DummyConsole s_quiet;

// A loaded game of one object with an empty step event, and a room of
// instances of it; everything goes again at the end.
class CEventBench {
 public:
  CEventBench() {
    m_debug = Console_SetDebug(&s_quiet);
    m_trace = Console_SetTrace(&s_quiet);
    m_output = Console_SetOutput(&s_quiet);
    GC_SetMultithreaded(false);
    GC_SetEnabled(true);
    Runner_TakeLinkRecord();
    const std::string step = std::to_string(Code_Listing_Find("vrs_Object_objBench_Step_0"));
    const std::string json = R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "Bench", "rooms": [0]},
        {"tag": "OBJT", "objects": [{"name": "objBench", "events": [[], [], [], [{"subtype": 0, "code": )" +
                             step + R"(}]]}]}, {"tag": "STRG"}]})";
    std::string error;
    if (!Pack_BuildFromJson(json, &m_file, &error)) std::abort();
    PreScanGameData(m_file.data(), m_file.size());
    if (!ProcessChunks(m_file.data(), m_file.size())) std::abort();
    ObjectLists_Build();
    m_room = new CRoomDef();
    Common_SetCurrentRoom(m_room);
    for (int i = 0; i < kInstances; ++i) {
      auto* instance = new CInstance(float(i), 0, 100001 + i, 0, true);
      GC_AddRoot(instance);
      Room_InsertByDepth(&m_room->active, instance, 0);
    }
  }
  // The room takes its instances out of play while their object exists.
  ~CEventBench() {
    delete m_room;
    Common_SetCurrentRoom(nullptr);
    Runner_UnloadGame();
    Console_SetDebug(m_debug);
    Console_SetTrace(m_trace);
    Console_SetOutput(m_output);
  }

 private:
  CBenchRunSwitches m_switches;  // put back last
  std::vector<uint8_t> m_file;
  CRoomDef* m_room = nullptr;
  tagIConsole* m_debug;
  tagIConsole* m_trace;
  tagIConsole* m_output;
};

void BM_StepEventTo10000Instances(benchmark::State& state) {
  CEventBench game;
  for (auto _ : state) HandleStep(0);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kInstances);
  state.counters["ns_per_event"] = benchmark::Counter(static_cast<double>(state.iterations()) * kInstances,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepEventTo10000Instances)->Unit(benchmark::kMillisecond);

}  // namespace
