// Collisions among many moving instances at constant density (one 16 x 16
// instance per 32 x 32 of room): the step's collision pass, place_meeting
// and collision_rectangle through the spatial index, each beside a
// brute-force pass over every instance and beside Box2D's b2DynamicTree
// doing the same broad phase (followed by the same exact test).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Debug/Debug_Console.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Event/Event_State.h"
#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Collision.h"
#include "Files/Object/Object_CollisionQuery.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Room/Room_State.h"
#include "Files/Runner/Runner_Load.h"
#include "Files/Runner/Runner_Options.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "tools/pack/Pack.h"

namespace {

constexpr float kCell = 32;
constexpr float kStep = 3;

DummyConsole s_quiet;

// A game of one object whose instances collide with each other (an event
// with no code), and a room of count of them scattered over a square of
// count cells; everything goes again at the end.
class CCollisionBench {
 public:
  explicit CCollisionBench(int count) : m_side(std::sqrt(float(count)) * kCell), m_rng(count) {
    m_debug = Console_SetDebug(&s_quiet);
    m_trace = Console_SetTrace(&s_quiet);
    m_output = Console_SetOutput(&s_quiet);
    GC_SetMultithreaded(false);
    GC_SetEnabled(true);
    Runner_TakeLinkRecord();
    const std::string json = R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "Bench", "rooms": [0]},
        {"tag": "OBJT", "objects": [{"name": "objBody", "sprite": 0}]}, {"tag": "STRG"}]})";
    std::string error;
    if (!Pack_BuildFromJson(json, &m_file, &error)) std::abort();
    PreScanGameData(m_file.data(), m_file.size());
    if (!ProcessChunks(m_file.data(), m_file.size())) std::abort();
    const std::vector<uint32_t> opaque(16 * 16, 0xFFFFFFFFu);
    m_sprite->LoadFromPixels(opaque.data(), 16, 16, 1, false, false, false, 0, 0, true);
    Sprite_Register(0, m_sprite.get());
    CObjectDef* body = Object_Get(0);
    ObjectDef_SetEvent(body, EV_COLLISION, 0, new CObjectEvent(nullptr, 0));
    ObjectLists_Build();
    m_room = new CRoomDef();
    Common_SetCurrentRoom(m_room);
    std::uniform_real_distribution<float> at(0, m_side);
    for (int i = 0; i < count; ++i) m_instances.push_back(Room_AddInstanceAtDepth(m_room, at(m_rng), at(m_rng), 0, 0));
    RTree_UpdateDirtyInstances();
  }

  ~CCollisionBench() {
    delete m_room;
    Common_SetCurrentRoom(nullptr);
    RTree_Destroy();
    Sprite_Register(0, nullptr);
    RunnerFreeGame();
    Function_Free();
    Variable_BuiltIn_Free();
    Code_Variable_FreeAll();
    Options_SetDefaults();
    GC_Finish();
    GC_Shutdown();
    GC_CollectAll();
    GC_Reset();
    Console_SetDebug(m_debug);
    Console_SetTrace(m_trace);
    Console_SetOutput(m_output);
  }
  CCollisionBench(const CCollisionBench&) = delete;
  CCollisionBench& operator=(const CCollisionBench&) = delete;

  // A small random move inside the square.
  void Move(CInstance* i) {
    std::uniform_real_distribution<float> step(-kStep, kStep);
    i->SetPosition(std::fmod(i->x + step(m_rng) + m_side, m_side), std::fmod(i->y + step(m_rng) + m_side, m_side));
  }
  void MoveAll() {
    for (CInstance* i : m_instances) Move(i);
  }
  CInstance* Next() {
    m_next = (m_next + 1) % m_instances.size();
    return m_instances[m_next];
  }
  float RandomPlace() { return std::uniform_real_distribution<float>(0, m_side)(m_rng); }
  // A coordinate up to half an instance away.
  float Nudge(float v) { return v + std::uniform_real_distribution<float>(-8, 8)(m_rng); }

  const std::vector<CInstance*>& Instances() const { return m_instances; }

 private:
  float m_side;
  std::mt19937 m_rng;
  std::vector<uint8_t> m_file;
  std::unique_ptr<CSprite> m_sprite = std::make_unique<CSprite>();
  CRoomDef* m_room = nullptr;
  std::vector<CInstance*> m_instances;
  size_t m_next = 0;
  tagIConsole* m_debug;
  tagIConsole* m_trace;
  tagIConsole* m_output;
};

bool BoxesMeet(const CInstance* a, const CInstance* b) {
  return a->bbox_right >= b->bbox_left && b->bbox_right >= a->bbox_left && a->bbox_bottom >= b->bbox_top &&
         b->bbox_bottom >= a->bbox_top;
}

void Refresh(CInstance* i) {
  if (i->flags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(i, false);
}

// Box2D's tree over the same instances, kept up to date by MoveProxy.
class CBox2DBroadPhase {
 public:
  explicit CBox2DBroadPhase(const std::vector<CInstance*>& instances) : m_instances(instances) {
    for (size_t k = 0; k < instances.size(); ++k) {
      Refresh(instances[k]);
      m_proxies.push_back(m_tree.CreateProxy(Box(instances[k]), reinterpret_cast<void*>(k)));
    }
  }
  void Moved(size_t k, const b2Vec2& displacement) {
    Refresh(m_instances[k]);
    m_tree.MoveProxy(m_proxies[k], Box(m_instances[k]), displacement);
  }
  // The instances whose box meets the box, by the exact test.
  template <typename Visit>
  void Query(const b2AABB& box, Visit visit) const {
    struct CQuery {
      const CBox2DBroadPhase* self;
      Visit* visit;
      bool QueryCallback(int32 proxy) {
        return (*visit)(self->m_instances[reinterpret_cast<size_t>(self->m_tree.GetUserData(proxy))]);
      }
    } query{this, &visit};
    m_tree.Query(&query, box);
  }
  static b2AABB Box(const CInstance* i) {
    b2AABB box;
    box.lowerBound.Set(float(i->bbox_left), float(i->bbox_top));
    box.upperBound.Set(float(i->bbox_right), float(i->bbox_bottom));
    return box;
  }

 private:
  const std::vector<CInstance*>& m_instances;
  b2DynamicTree m_tree;
  std::vector<int32> m_proxies;
};

// --- the collision pass ---

void BM_CollisionPass_Index(benchmark::State& state) {
  CCollisionBench game(int(state.range(0)));
  for (auto _ : state) {
    game.MoveAll();
    HandleCollision();
  }
  state.counters["pairs"] = HandleCollision_GetStats().pairsHandled;
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_CollisionPass_BruteForce(benchmark::State& state) {
  CCollisionBench game(int(state.range(0)));
  const std::vector<CInstance*>& all = game.Instances();
  int64_t pairs = 0;
  for (auto _ : state) {
    game.MoveAll();
    for (CInstance* i : all) Refresh(i);
    pairs = 0;
    for (size_t a = 0; a < all.size(); ++a)
      for (size_t b = a + 1; b < all.size(); ++b)
        if (BoxesMeet(all[a], all[b]) && Collision_Instance(all[a], all[b], 1, false)) ++pairs;
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = double(pairs);
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_CollisionPass_Box2D(benchmark::State& state) {
  CCollisionBench game(int(state.range(0)));
  const std::vector<CInstance*>& all = game.Instances();
  CBox2DBroadPhase broad(all);
  int64_t pairs = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < all.size(); ++k) {
      const b2Vec2 from(all[k]->x, all[k]->y);
      game.Move(all[k]);
      broad.Moved(k, b2Vec2(all[k]->x, all[k]->y) - from);
    }
    pairs = 0;
    for (CInstance* i : all)
      broad.Query(CBox2DBroadPhase::Box(i), [&](CInstance* other) {
        if (other < i && BoxesMeet(i, other) && Collision_Instance(i, other, 1, false)) ++pairs;
        return true;
      });
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = double(pairs);
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// --- place_meeting: one instance moves, another asks at a place nearby ---

struct CProbePlace {
  float x, y;
};


CProbePlace Near(CCollisionBench& game, const CInstance* i) { return {game.Nudge(i->x), game.Nudge(i->y)}; }

void BM_PlaceMeeting_Index(benchmark::State& state) {
  CCollisionBench game(int(state.range(0)));
  int64_t met = 0;
  for (auto _ : state) {
    game.Move(game.Next());
    CInstance* self = game.Next();
    const CProbePlace p = Near(game, self);
    met += Command_PlaceMeeting({self, self}, 0, p.x, p.y);
  }
  state.counters["met"] = double(met) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// The probe's box, as the query computes it.
CInstance* ProbeBox(CInstance* self, const CProbePlace& p, int32_t saved[4], float* x, float* y) {
  *x = self->x, *y = self->y;
  saved[0] = self->bbox_left, saved[1] = self->bbox_top, saved[2] = self->bbox_right, saved[3] = self->bbox_bottom;
  self->x = p.x, self->y = p.y;
  Compute_BoundingBox(self, false);
  return self;
}
void Unprobe(CInstance* self, const int32_t saved[4], float x, float y) {
  self->x = x, self->y = y;
  self->bbox_left = saved[0], self->bbox_top = saved[1], self->bbox_right = saved[2], self->bbox_bottom = saved[3];
}

void BM_PlaceMeeting_BruteForce(benchmark::State& state) {
  CCollisionBench game(int(state.range(0)));
  int64_t met = 0;
  for (auto _ : state) {
    game.Move(game.Next());
    CInstance* self = game.Next();
    const CProbePlace p = Near(game, self);
    int32_t saved[4];
    float x, y;
    ProbeBox(self, p, saved, &x, &y);
    bool hit = false;
    for (CInstance* other : game.Instances()) {
      if (other == self) continue;
      Refresh(other);
      if (BoxesMeet(self, other) && Collision_Instance(other, self, 1, false)) {
        hit = true;
        break;
      }
    }
    Unprobe(self, saved, x, y);
    met += hit;
  }
  state.counters["met"] = double(met) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_PlaceMeeting_Box2D(benchmark::State& state) {
  CCollisionBench game(int(state.range(0)));
  CBox2DBroadPhase broad(game.Instances());
  int64_t met = 0;
  size_t moving = 0;
  for (auto _ : state) {
    moving = (moving + 2) % game.Instances().size();
    CInstance* mover = game.Instances()[moving];
    const b2Vec2 from(mover->x, mover->y);
    game.Move(mover);
    broad.Moved(moving, b2Vec2(mover->x, mover->y) - from);
    CInstance* self = game.Instances()[(moving + 1) % game.Instances().size()];
    const CProbePlace p = Near(game, self);
    int32_t saved[4];
    float x, y;
    ProbeBox(self, p, saved, &x, &y);
    bool hit = false;
    broad.Query(CBox2DBroadPhase::Box(self), [&](CInstance* other) {
      hit = other != self && BoxesMeet(self, other) && Collision_Instance(other, self, 1, false);
      return !hit;
    });
    Unprobe(self, saved, x, y);
    met += hit;
  }
  state.counters["met"] = double(met) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// --- collision_rectangle: one instance moves, a 48 x 48 rectangle anywhere ---

void BM_CollisionRectangle_Index(benchmark::State& state) {
  CCollisionBench game(int(state.range(0)));
  int64_t found = 0;
  for (auto _ : state) {
    game.Move(game.Next());
    const float x = game.RandomPlace(), y = game.RandomPlace();
    found += Command_CollisionRectangle({}, x, y, x + 47, y + 47, 0, false, false, nullptr) != nullptr;
  }
  state.counters["found"] = double(found) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_CollisionRectangle_BruteForce(benchmark::State& state) {
  CCollisionBench game(int(state.range(0)));
  int64_t found = 0;
  for (auto _ : state) {
    game.Move(game.Next());
    const float x = game.RandomPlace(), y = game.RandomPlace();
    for (CInstance* i : game.Instances()) {
      if (!i->CollisionRectangle(x, y, x + 47, y + 47, 0)) continue;
      ++found;
      break;
    }
  }
  state.counters["found"] = double(found) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_CollisionRectangle_Box2D(benchmark::State& state) {
  CCollisionBench game(int(state.range(0)));
  CBox2DBroadPhase broad(game.Instances());
  int64_t found = 0;
  size_t moving = 0;
  for (auto _ : state) {
    moving = (moving + 1) % game.Instances().size();
    CInstance* mover = game.Instances()[moving];
    const b2Vec2 from(mover->x, mover->y);
    game.Move(mover);
    broad.Moved(moving, b2Vec2(mover->x, mover->y) - from);
    const float x = game.RandomPlace(), y = game.RandomPlace();
    b2AABB box;
    box.lowerBound.Set(x, y);
    box.upperBound.Set(x + 47, y + 47);
    bool hit = false;
    broad.Query(box, [&](CInstance* i) {
      hit = i->CollisionRectangle(x, y, x + 47, y + 47, 0);
      return !hit;
    });
    found += hit;
  }
  state.counters["found"] = double(found) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()));
}

BENCHMARK(BM_CollisionPass_Index)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollisionPass_Box2D)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollisionPass_BruteForce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaceMeeting_Index)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaceMeeting_Box2D)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaceMeeting_BruteForce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionRectangle_Index)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionRectangle_Box2D)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionRectangle_BruteForce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
