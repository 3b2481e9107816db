// Collisions among many moving instances at constant density (one 16 x 16
// instance per 32 x 32 of room): the step's collision pass, place_meeting
// and collision_rectangle through the spatial index, each beside a
// brute-force pass over every instance and beside Box2D's b2DynamicTree
// doing the same broad phase (followed by the same exact test).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/BenchGame.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Event/Event_State.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Collision.h"
#include "Files/Object/World/Object_CollisionPass.h"
#include "Files/Object/World/Object_CollisionQuery.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Room/Room_State.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

// One instance per 32 x 32 cell: 1,000 instances get a square with sides of about 1,012, 10,000
// get 3,200. Raising the count widens the room and leaves the crowding the same.
constexpr float kCell = 32;
constexpr float kStep = 3;

// A game of one object whose instances collide with each other (an event
// with no code), and a room of count of them scattered over a square of
// count cells.
class CCollisionBench {
 public:
  // The generator is seeded with the count, so benchmarks of the same size start from the same
  // scatter and draw the same sequence of moves.
  explicit CCollisionBench(int count)
      : m_game(R"({"chunks": [{"tag": "GEN8", "version": 15, "name": "Bench", "rooms": [0]},
                   {"tag": "OBJT", "objects": [{"name": "objBody", "sprite": 0}]}, {"tag": "STRG"}]})"),
        m_side(std::sqrt(float(count)) * kCell),
        m_rng(count) {
    const std::vector<uint32_t> opaque(16 * 16, 0xFFFFFFFFu);
    m_sprite->LoadFromPixels(opaque.data(), 16, 16, 1, false, false, false, 0, 0, true);
    // Slot 0 is the sprite the object's description names. The table gets a bare pointer while
    // m_sprite keeps ownership, so the destructor has to empty the slot again.
    Sprite_Register(0, m_sprite.get());
    // Sub-event 0 is the index of the other object, here objBody itself, so any two instances form
    // a pair the collision pass has to handle.
    ObjectDef_SetEvent(Object_Get(0), EV_COLLISION, 0, new CObjectEvent(nullptr, 0));
    ObjectLists_Build();
    m_room = new CRoomDef();
    Common_SetCurrentRoom(m_room);
    std::uniform_real_distribution<float> at(0, m_side);
    for (int i = 0; i < count; ++i) m_instances.push_back(Room_AddInstanceAtDepth(m_room, at(m_rng), at(m_rng), 0, 0));
    // Brings the index up to date for the new instances here, so that the timed loops do not pay
    // for the first fill.
    RTree_UpdateDirtyInstances();
  }

  // The room takes its instances out of play while their object exists.
  ~CCollisionBench() {
    // This body runs before the members are destroyed, so the game is still loaded and the sprite
    // still exists while the room goes.
    delete m_room;
    Common_SetCurrentRoom(nullptr);
    RTree_Destroy();
    // Must come before m_sprite is freed, or the sprite table would keep a pointer to a dead
    // sprite while m_game unloads.
    Sprite_Register(0, nullptr);
  }
  CCollisionBench(const CCollisionBench&) = delete;
  CCollisionBench& operator=(const CCollisionBench&) = delete;

  // A small random move inside the square.
  void Move(CInstance* i) {
    std::uniform_real_distribution<float> step(-kStep, kStep);
    // Adding the side before fmod keeps the value positive, so a step over an edge comes back in
    // at the opposite one. With a side of 3,200, 1 - 3 becomes 3,198 and 3,199 + 2 becomes 1.
    i->SetPosition(std::fmod(i->x + step(m_rng) + m_side, m_side), std::fmod(i->y + step(m_rng) + m_side, m_side));
  }
  void MoveAll() {
    for (CInstance* i : m_instances) Move(i);
  }
  // The instances in turn.
  size_t NextIndex() {
    // Steps before it returns, so the first call gives 1 and index 0 comes after the last. A
    // place_meeting iteration calls it twice: 1 moves and 2 asks, then 3 moves and 4 asks. With an
    // even count the movers are thus the odd indices and the askers the even ones. The list must
    // not be empty.
    m_next = (m_next + 1) % m_instances.size();
    return m_next;
  }
  CInstance* Next() { return m_instances[NextIndex()]; }
  float RandomPlace() { return std::uniform_real_distribution<float>(0, m_side)(m_rng); }
  // A coordinate up to half an instance away.
  float Nudge(float v) { return v + std::uniform_real_distribution<float>(-8, 8)(m_rng); }

  const std::vector<CInstance*>& Instances() const { return m_instances; }

 private:
  // Declared first, so the game is loaded before the other members are made and unloaded after
  // they are gone.
  CBenchGame m_game;
  float m_side;
  std::mt19937 m_rng;
  std::unique_ptr<CSprite> m_sprite = std::make_unique<CSprite>();
  CRoomDef* m_room = nullptr;
  std::vector<CInstance*> m_instances;
  size_t m_next = 0;
};

// Edges are inclusive: a right edge of 15 meets a left edge of 15 but not one of 16. It reads the
// stored boxes as they are, so a moved instance needs Refresh first.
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
  // Keeps a reference to the caller's list, which must outlive this object and keep its order,
  // because proxy k stands for instance k.
  explicit CBox2DBroadPhase(const std::vector<CInstance*>& instances) : m_instances(instances) {
    for (size_t k = 0; k < instances.size(); ++k) {
      Refresh(instances[k]);
      // The user data holds the index itself, cast to a pointer; it is never dereferenced, and
      // index 0 is simply a null pointer.
      m_proxies.push_back(m_tree.CreateProxy(Box(instances[k]), reinterpret_cast<void*>(k)));
    }
  }
  // Moves instance k as the game moves it and tells the tree.
  void Move(CCollisionBench& game, size_t k) {
    CInstance* i = m_instances[k];
    // Read before the move, because MoveProxy wants the displacement as well as the new box. The
    // tree stretches its stored box along it, so that small further moves can stay inside without
    // a reinsertion.
    const b2Vec2 from(i->x, i->y);
    game.Move(i);
    Refresh(i);
    m_tree.MoveProxy(m_proxies[k], Box(i), b2Vec2(i->x, i->y) - from);
  }
  // The instances whose box meets the box, by the exact test.
  template <typename Visit>
  void Query(const b2AABB& box, Visit visit) const {
    // Adapts the visitor to the callback object b2DynamicTree expects. The visitor's result passes
    // straight through: false ends the query, true goes on to the next candidate.
    struct CQuery {
      const CBox2DBroadPhase* self;
      Visit* visit;
      bool QueryCallback(int32 proxy) {
        return (*visit)(self->m_instances[reinterpret_cast<size_t>(self->m_tree.GetUserData(proxy))]);
      }
    } query{this, &visit};
    // The tree compares its own enlarged boxes, so it can report instances that do not really meet
    // the box. Visitors therefore have to run the exact test themselves.
    m_tree.Query(&query, box);
  }
  // Takes the integer edges unchanged. Box2D also counts touching boxes as overlapping, so no pair
  // that BoxesMeet accepts is lost here.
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
    // The moves are timed in all three versions of the pass, so their cost is part of each result.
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
    // All boxes are made current before the pair loop, since BoxesMeet does not refresh them.
    for (CInstance* i : all) Refresh(i);
    // Reset on each pass, so the counter reports the pairs of the last pass and not a running
    // total.
    pairs = 0;
    // Starting b after a tests each pair once and no instance against itself: 499,500 box tests
    // for 1,000 instances, 49,995,000 for 10,000.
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
    // Every instance moves before the first query, in the same order as MoveAll, so all queries
    // see the finished positions.
    for (size_t k = 0; k < all.size(); ++k) broad.Move(game, k);
    pairs = 0;
    for (CInstance* i : all)
      broad.Query(CBox2DBroadPhase::Box(i), [&](CInstance* other) {
        // A meeting pair turns up in both instances' queries, and each instance finds itself too.
        // Comparing addresses keeps one of the two sightings and drops the self-hit.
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


// Up to 8 away on each axis, from self's real position; x is drawn before y.
CProbePlace Near(CCollisionBench& game, const CInstance* i) { return {game.Nudge(i->x), game.Nudge(i->y)}; }

void BM_PlaceMeeting_Index(benchmark::State& state) {
  CCollisionBench game(int(state.range(0)));
  int64_t met = 0;
  for (auto _ : state) {
    // The mover and the asker are different instances, so each iteration has one changed instance
    // to bring up to date and one query to answer.
    game.Move(game.Next());
    CInstance* self = game.Next();
    const CProbePlace p = Near(game, self);
    met += Command_PlaceMeeting({self, self}, 0, p.x, p.y);
  }
  state.counters["met"] = double(met) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// Self at the probe place with its box for there, as the query computes
// it; back where it was afterwards.
class CProbe {
 public:
  // The initialisers save position and box before the body overwrites them. The flags are not
  // saved, so self's box should be current when the probe is made.
  CProbe(CInstance* self, const CProbePlace& p)
      : m_self(self), m_x(self->x), m_y(self->y),
        m_box{self->bbox_left, self->bbox_top, self->bbox_right, self->bbox_bottom} {
    self->x = p.x;
    self->y = p.y;
    Compute_BoundingBox(self, false);
  }
  // Puts the saved box back instead of computing it again. The Box2D tree is not told of the probe
  // at all; self's proxy stays at the real place, which does no harm because Meets rejects self.
  ~CProbe() {
    m_self->x = m_x;
    m_self->y = m_y;
    m_self->bbox_left = m_box[0], m_self->bbox_top = m_box[1];
    m_self->bbox_right = m_box[2], m_self->bbox_bottom = m_box[3];
  }
  CProbe(const CProbe&) = delete;
  CProbe& operator=(const CProbe&) = delete;

 private:
  CInstance* m_self;
  float m_x, m_y;
  int32_t m_box[4];
};

// Whether the instance meets self (at its probe place), by the same exact test.
bool Meets(CInstance* self, CInstance* other) {
  // The cheap checks come first, so the exact test runs only for another instance whose box
  // already meets self's.
  return other != self && BoxesMeet(self, other) && Collision_Instance(other, self, 1, false);
}

void BM_PlaceMeeting_BruteForce(benchmark::State& state) {
  CCollisionBench game(int(state.range(0)));
  int64_t met = 0;
  for (auto _ : state) {
    game.Move(game.Next());
    CInstance* self = game.Next();
    // The probe needs a name: it holds self at the probe place until the iteration ends, whereas
    // an unnamed temporary would put self back at once.
    const CProbe probe(self, Near(game, self));
    bool hit = false;
    for (CInstance* other : game.Instances()) {
      // Refreshed only when reached. After an early hit, later instances may stay dirty until
      // another iteration gets to them.
      Refresh(other);
      if ((hit = Meets(self, other))) break;
    }
    met += hit;
  }
  // At most one hit is counted per iteration, so this is the share of questions answered yes, from
  // 0 to 1.
  state.counters["met"] = double(met) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_PlaceMeeting_Box2D(benchmark::State& state) {
  CCollisionBench game(int(state.range(0)));
  CBox2DBroadPhase broad(game.Instances());
  int64_t met = 0;
  for (auto _ : state) {
    broad.Move(game, game.NextIndex());
    CInstance* self = game.Next();
    const CProbe probe(self, Near(game, self));
    bool hit = false;
    // Returns false on the first meeting, which stops the query with hit still true; otherwise hit
    // ends as false.
    broad.Query(CBox2DBroadPhase::Box(self), [&](CInstance* other) { return !(hit = Meets(self, other)); });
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
    // Corners are inclusive, so adding 47 gives 48 pixels: x = 10 covers 10 to 57. Only whether
    // something was found counts, not which instance.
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
      // One hit settles the question, as in the other two versions, so found grows by at most one
      // per iteration.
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
  for (auto _ : state) {
    broad.Move(game, game.NextIndex());
    const float x = game.RandomPlace(), y = game.RandomPlace();
    b2AABB box;
    box.lowerBound.Set(x, y);
    box.upperBound.Set(x + 47, y + 47);
    bool hit = false;
    broad.Query(box, [&](CInstance* i) {
      // The tree only narrows the candidates; the instance's own rectangle test decides, and a hit
      // ends the query.
      hit = i->CollisionRectangle(x, y, x + 47, y + 47, 0);
      return !hit;
    });
    found += hit;
  }
  state.counters["found"] = double(found) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()));
}

// Both sizes have the same density, so an instance has about as many neighbours at 10,000 as at
// 1,000, while the brute-force pass does about 100 times the pair tests.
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
