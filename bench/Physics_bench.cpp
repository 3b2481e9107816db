// The physics world's frame against the library stepped directly:
//
// BM_PhysicsPile1000Boxes: 1,000 dynamic boxes of 16 pixels piling on a
//   static floor (instances of an object with a collision event with
//   itself, so every contact is recorded and handed on), one
//   PhysicsWorldUpdate a frame at update speed 60 and frame rate 60; then
//   the same world built on the library alone and stepped by b2World::Step,
//   reported as peer_items_per_second and runner_to_peer.
// BM_PhysicsWater10000: 10,000 water particles in a box settling on a
//   floor, one 1/60 s step of the runner's particle model a frame (the
//   library has no particles: no peer).
//
// items_per_second is frames per second.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Files/Object/CInstance.h"
#include "Files/Physics/Physics_Main.h"

namespace {

constexpr int kBoxes = 1000, kFrames = 120;

// Boxes in rows of 40 above a floor: (x, y) in metres.
b2Vec2 BoxAt(int i) { return b2Vec2(2.0f + float(i % 40) * 1.7f, -float(i / 40) * 1.7f); }

// The same pile on the library alone; seconds per frame over the frames.
double LibraryPile() {
  b2World world(b2Vec2(0, 10));
  b2BodyDef ground;
  ground.position.Set(35, 5);
  b2PolygonShape floor;
  floor.SetAsBox(40, 1);
  world.CreateBody(&ground)->CreateFixture(&floor, 0);
  b2PolygonShape box;
  box.SetAsBox(0.8f, 0.8f);
  for (int i = 0; i < kBoxes; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = BoxAt(i);
    world.CreateBody(&def)->CreateFixture(&box, 1);
  }
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < kFrames; ++f) world.Step(1.0f / 60.0f, 10, 10);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrames;
}

void BM_PhysicsPile1000Boxes(benchmark::State& state) {
  double runnerSeconds = 0;
  int64_t events = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CPhysicsWorld* world = PhysicsWorld_Create(0.1f, 60);
    // Every fixture in one category that collides with itself, as a
    // collision event of the object with itself gives.
    world->categories[0] = {0, 1u, 1u};
    std::vector<std::unique_ptr<CInstance>> instances;
    auto bind = [&](b2Vec2 at, float halfW, float halfH, float density) {
      instances.push_back(
          std::make_unique<CInstance>(at.x * 10, at.y * 10, 100000 + int32_t(instances.size()), 0, false));
      CPhysicsFixture* f = PhysicsFixture_Create();
      PhysicsFixture_SetBoxShape(f, halfW, halfH);
      f->density = density;
      PhysicsWorld_CreateBody(world, f, instances.back().get(), 0, 0, false);
      PhysicsFixture_Delete(f->id);
      PhysicsObject* o = Physics_ObjectOf(instances.back().get());
      o->category = 0;
      *Physics_FilterOf(o->body->GetFixtureList()) = CPhysicsFilter{1u, 1u, 0};
    };
    bind(b2Vec2(35, 5), 40, 1, 0);
    for (int i = 0; i < kBoxes; ++i) bind(BoxAt(i), 0.8f, 0.8f, 1);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) PhysicsWorldUpdate(world, 60, false);
    runnerSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    events += world->contacts.Capacity();
    for (auto& inst : instances) inst->DestroyPhysicsObject();
    PhysicsWorld_Destroy(world);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
  const double peer = LibraryPile();
  const double runner = runnerSeconds / double(state.iterations() * kFrames);
  state.counters["peer_items_per_second"] = 1.0 / peer;
  state.counters["runner_to_peer"] = runner / peer;
  state.counters["contact_capacity"] = double(events) / double(state.iterations());
}
BENCHMARK(BM_PhysicsPile1000Boxes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PhysicsWater10000(benchmark::State& state) {
  CPhysicsWorld* world = PhysicsWorld_Create(0.1f, 60);
  b2BodyDef ground;
  ground.position.Set(0, 12);
  b2PolygonShape floor;
  floor.SetAsBox(40, 1);
  b2FixtureDef def;
  def.shape = &floor;
  Physics_CreateFixture(world->world->CreateBody(&ground), def, CPhysicsFilter{});  // freed with the world
  CPhysicsParticles& p = world->particles;
  p.radius = 0.05f;
  for (int i = 0; i < 10000; ++i) p.Create(0, b2Vec2(float(i % 100) * 0.075f, float(i / 100) * 0.075f), b2Vec2(0, 0), 0, 0);
  for (auto _ : state) p.Step(world->world.get(), 1.0f / 60.0f);
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["particles"] = p.Count();
  PhysicsWorld_Destroy(world);
}
BENCHMARK(BM_PhysicsWater10000)->Unit(benchmark::kMillisecond);

}  // namespace
