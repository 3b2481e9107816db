// Paths, grids and time lines: a route across a 100 x 100 motion planning
// grid (with and without diagonals, the clearing of the marks included)
// beside Boost Graph's breadth-first search of the same grid in the same
// run; 1,000 instances following a smooth path of 100 points at precision
// 8; the per-step run of 10,000 instances' time lines.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/visitors.hpp>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "Files/Code/Code_Listing.h"
#include "Files/GC/GC.h"
#include "Files/Motion/Motion_Grid.h"
#include "Files/Object/CInstance.h"
#include "Files/Path/Path_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_State.h"
#include "Files/TimeLine/TimeLine_Main.h"

QZ_EVENT(vrs_Object_benchMoment);
void vrs_Object_benchMoment(QZObjectBase*, QZObjectBase*) {}

namespace {

// --- a route across a grid ---

constexpr int kSide = 100;
constexpr int kCell = 8;

// The same random walls as a grid of the runner and as a Boost graph of the
// free cells, with a start and a goal in opposite corners.
class CGridBench {
 public:
  explicit CGridBench(bool diagonal) : m_graph(kSide * kSide), m_diagonal(diagonal) {
    std::mt19937 random(100);
    std::bernoulli_distribution blocked(0.25);
    m_grid = MPGrid_Create(0, 0, kSide, kSide, kCell, kCell);
    m_wall.resize(kSide * kSide);
    for (int x = 0; x < kSide; ++x)
      for (int y = 0; y < kSide; ++y) m_wall[Cell(x, y)] = blocked(random);
    m_wall[Cell(0, 0)] = m_wall[Cell(kSide - 1, kSide - 1)] = false;
    for (int x = 0; x < kSide; ++x)
      for (int y = 0; y < kSide; ++y)
        if (m_wall[Cell(x, y)]) MPGrid_AddCell(m_grid, x, y);
    for (int x = 0; x < kSide; ++x)
      for (int y = 0; y < kSide; ++y) AddEdges(x, y);
  }
  ~CGridBench() { MPGrid_FreeAll(); }
  CGridBench(const CGridBench&) = delete;
  CGridBench& operator=(const CGridBench&) = delete;

  bool Route(CMotionPath* path) const {
    return MPGrid_Path(m_grid, path, 2, 2, kSide * kCell - 3, kSide * kCell - 3, m_diagonal);
  }
  // The breadth-first distances from the start; the goal's.
  int Search(std::vector<int>* distance) const {
    std::fill(distance->begin(), distance->end(), -1);
    (*distance)[0] = 0;
    boost::breadth_first_search(
        m_graph, boost::vertex(0, m_graph),
        boost::visitor(boost::make_bfs_visitor(boost::record_distances(distance->data(), boost::on_tree_edge()))));
    return (*distance)[Cell(kSide - 1, kSide - 1)];
  }

 private:
  static size_t Cell(int x, int y) { return size_t(x) * kSide + size_t(y); }
  bool Free(int x, int y) const { return x >= 0 && y >= 0 && x < kSide && y < kSide && !m_wall[Cell(x, y)]; }
  // Right and down, and with diagonals the two forward ones whose sides are free.
  void AddEdges(int x, int y) {
    if (!Free(x, y)) return;
    if (Free(x + 1, y)) boost::add_edge(Cell(x, y), Cell(x + 1, y), m_graph);
    if (Free(x, y + 1)) boost::add_edge(Cell(x, y), Cell(x, y + 1), m_graph);
    if (!m_diagonal) return;
    const bool right = Free(x + 1, y);
    if (right && Free(x, y + 1) && Free(x + 1, y + 1)) boost::add_edge(Cell(x, y), Cell(x + 1, y + 1), m_graph);
    if (right && Free(x, y - 1) && Free(x + 1, y - 1)) boost::add_edge(Cell(x, y), Cell(x + 1, y - 1), m_graph);
  }

  using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;
  Graph m_graph;
  std::vector<bool> m_wall;
  int32_t m_grid = -1;
  bool m_diagonal;
};

void BM_GridPath_Runner(benchmark::State& state) {
  const CGridBench bench(state.range(0) != 0);
  CMotionPath path;
  if (!bench.Route(&path)) return state.SkipWithError("no route across the grid");
  for (auto _ : state) benchmark::DoNotOptimize(bench.Route(&path));
  state.counters["points"] = path.GetNumber();
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_GridPath_BoostGraph(benchmark::State& state) {
  const CGridBench bench(state.range(0) != 0);
  std::vector<int> distance(kSide * kSide);
  if (bench.Search(&distance) < 0) return state.SkipWithError("no route across the grid");
  for (auto _ : state) benchmark::DoNotOptimize(bench.Search(&distance));
  state.counters["points"] = bench.Search(&distance) + 1;
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// --- instances in a room ---

// A loaded game of one object, a room of instances of it and, for the
// time lines, one time line of a moment every 10 steps up to 100.
class CRoomBench {
 public:
  explicit CRoomBench(int count) : m_game(Json()) {
    m_room = new CRoomDef();
    Common_SetCurrentRoom(m_room);
    for (int i = 0; i < count; ++i) m_instances.push_back(Room_AddInstanceAtDepth(m_room, float(i % 640), 0, 0, 0));
  }
  ~CRoomBench() {
    delete m_room;
    Common_SetCurrentRoom(nullptr);
  }
  CRoomBench(const CRoomBench&) = delete;
  CRoomBench& operator=(const CRoomBench&) = delete;

  const std::vector<CInstance*>& Instances() const { return m_instances; }

 private:
  static std::string Json() {
    std::string moments;
    const std::string code = std::to_string(Code_Listing_Find("vrs_Object_benchMoment"));
    for (int step = 0; step <= 100; step += 10)
      moments += (step ? ", " : "") + std::string(R"({"step": )") + std::to_string(step) + R"(, "code": )" + code + "}";
    return R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "Bench", "rooms": [0]},
               {"tag": "OBJT", "objects": [{"name": "objBench"}]},
               {"tag": "TMLN", "timelines": [{"name": "tlBench", "moments": [)" +
           moments + "]}]}, {\"tag\": \"STRG\"}]}";
  }

  CBenchGame m_game;
  CRoomDef* m_room = nullptr;
  std::vector<CInstance*> m_instances;
};

// A closed smooth path of 100 points round a wobbly circle.
int32_t WobblyPath() {
  const int32_t index = Path_Add();
  CMotionPath* path = Path_Get(index);
  path->SetKind(PATH_KIND_SMOOTH);
  path->SetPrecision(8);
  for (int i = 0; i < 100; ++i) {
    const double a = 2 * 3.141592653589793 * i / 100, r = 300 + 40 * std::sin(7 * a);
    path->AddPoint(float(400 + r * std::cos(a)), float(400 + r * std::sin(a)), float(50 + i));
  }
  return index;
}

void BM_PathFollow1000Instances(benchmark::State& state) {
  CRoomBench room(1000);
  const int32_t path = WobblyPath();
  int i = 0;
  for (CInstance* instance : room.Instances()) instance->StartPath(path, float(2 + i++ % 5), 1, 0, false, 1);
  for (auto _ : state)
    for (CInstance* instance : room.Instances()) benchmark::DoNotOptimize(instance->AdvancePath());
  state.counters["computed"] = Path_Get(path)->GetComputedCount();
  state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}

void BM_HandleTimelines10000Instances(benchmark::State& state) {
  CRoomBench room(10000);
  int i = 0;
  for (CInstance* instance : room.Instances()) {
    instance->SetTimelineIndex(0);
    instance->pathRec->timelinePosition = float(i++ % 100);
    instance->flags |= INSTANCE_TIMELINE_RUNNING | INSTANCE_TIMELINE_LOOP;
  }
  for (auto _ : state) HandleTimelines();
  state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}

}  // namespace

BENCHMARK(BM_GridPath_Runner)->Arg(0)->Arg(1)->ArgName("diagonal");
BENCHMARK(BM_GridPath_BoostGraph)->Arg(0)->Arg(1)->ArgName("diagonal");
BENCHMARK(BM_PathFollow1000Instances);
BENCHMARK(BM_HandleTimelines10000Instances);
