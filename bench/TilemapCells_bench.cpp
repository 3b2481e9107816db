// Every cell of a 256 x 256 tilemap stored with tilemap_set and read back
// with tilemap_get, each builtin found once by name and then called by its
// index with an array of argument pointers, as compiled code calls it; and,
// as the peer in the same run, the same writes and reads of a
// std::vector<uint32_t>. Reports cells per second (items_per_second), a
// store and a read counting one each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Layer.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_State.h"

namespace {

constexpr int kSide = 256;

// A room in play holding one layer with a map of kSide x kSide cells (no
// tile set: every word may be stored).
class CTilemapRoom {
 public:
  // The layer builtins are registered for the benchmark and the table is
  // emptied after it, as the other benchmarks leave it: a table left holding
  // only this family kept later ones from registering theirs.
  CTilemapRoom() {
    InitLayerFunctions();
    Common_SetCurrentRoom(&m_room);
    CRoomLayer* layer = Layer_Create(&m_room, 0, "Ground");
    auto* map = static_cast<CLayerTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
    Layer_ResizeTilemap(map, kSide, kSide);
    m_id = Layer_AddElement(&m_room, layer, map, true);
  }
  ~CTilemapRoom() {
    Common_SetCurrentRoom(nullptr);
    Function_Free();
  }
  CTilemapRoom(const CTilemapRoom&) = delete;
  CTilemapRoom& operator=(const CTilemapRoom&) = delete;

  int32_t Id() const { return m_id; }

 private:
  CRoomDef m_room;
  int32_t m_id = -1;
};

int IndexOf(const char* name) {
  int index = -1;
  return Function_Find(name, &index) ? index : -1;
}

void BM_TilemapSetGetBuiltins(benchmark::State& state) {
  CTilemapRoom room;
  const int set = IndexOf("tilemap_set"), get = IndexOf("tilemap_get");
  if (set < 0 || get < 0) {
    state.SkipWithError("the tilemap builtins are not registered");
    return;
  }
  RValue args[4] = {RValue_MakeReal(room.Id()), RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(0)};
  RValue* setArgs[4] = {&args[0], &args[1], &args[2], &args[3]};
  RValue* getArgs[3] = {&args[0], &args[2], &args[3]};
  RValue result = RValue_MakeReal(0);
  double sum = 0;
  for (auto _ : state) {
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        args[1].real = (x + y) & 0x7FFFF;
        args[2].real = x;
        args[3].real = y;
        Function_CallBuiltin(nullptr, nullptr, &result, 4, set, setArgs);
      }
    }
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        args[2].real = x;
        args[3].real = y;
        Function_CallBuiltin(nullptr, nullptr, &result, 3, get, getArgs);
        sum += result.real;
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  RValue_Release(&result);
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kSide * kSide);
}
BENCHMARK(BM_TilemapSetGetBuiltins)->Unit(benchmark::kMillisecond);

void BM_TilemapSetGetVector(benchmark::State& state) {
  std::vector<uint32_t> cells(size_t(kSide) * kSide);
  double sum = 0;
  for (auto _ : state) {
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) cells[size_t(y) * kSide + size_t(x)] = uint32_t((x + y) & 0x7FFFF);
    benchmark::ClobberMemory();
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) sum += cells[size_t(y) * kSide + size_t(x)];
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kSide * kSide);
}
BENCHMARK(BM_TilemapSetGetVector)->Unit(benchmark::kMillisecond);

}  // namespace
