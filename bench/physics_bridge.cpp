// One PhysicSystems run in a level-sized scene: 300 moving bodies (the player,
// skeletons walking on platforms, loot) over 3,000 static ground boxes. The
// frame is split into the engine step, the contact polling and the request
// systems; each is reported in ns per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"
#include "engine/engine.h"
#include "game/config.h"
#include "physics/materials.h"
#include "physics/physic_systems.h"
#include "qv/headless.h"

namespace {

constexpr int kRows = 30;
constexpr int kTilesPerRow = 100;  // 3,000 static shapes
constexpr int kSkeletons = 200;
constexpr int kLoot = 99;  // with the player: 300 moving bodies
constexpr double kTile = 64;
constexpr double kRowGap = 256;

// The game's tuning record, found beside this source in the tree.
GameConfig tuning() {
  const std::string here = __FILE__;
  std::ifstream in(here.substr(0, here.rfind('/')) + "/../assets/tuning.json");
  if (!in) throw std::runtime_error("assets/tuning.json not found");
  std::stringstream text;
  text << in.rdbuf();
  return GameConfig::from_json_text(text.str());
}

struct Scene {
  GameWorld world;
  std::unique_ptr<ECS::Systems> physic;
  ECS::System* collisions = nullptr;
  std::vector<std::unique_ptr<ECS::RemoveAllOf>> event_removers;
  std::vector<Entity> skeletons;

  Scene() {
    qv::headless::reset();
    qv::headless::set_recording(false);
    set_game_config(tuning());
    physic = std::make_unique<ECS::Systems>(world);
    add_physic_systems(*physic);
    for (int32_t t = ECS::type_id<PlayerHitLootEvent>; t <= ECS::type_id<HookCatchWall>; ++t)
      event_removers.push_back(std::make_unique<ECS::RemoveAllOf>(world, t));
    physic->init();
    // Polled by hand, so that its share can be told apart.
    collisions = physic->children.at(1).get();
    collisions->active = false;

    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kTilesPerRow; ++c) {
        const Entity tile = world.new_entity();
        tile.add(PhysicsBodyAddRequest{material::floor, c * kTile, r * kRowGap});
        tile.add(PhysicsAddBoxShapeRequest{0, 0, kTile, kTile});
      }
    auto mover = [&](int32_t m, int k) {
      const int r = k % kRows, c = 1 + (k / kRows) * 7 % (kTilesPerRow - 2);
      const Entity e = world.new_entity();
      e.add(PhysicsBodyAddRequest{m, c * kTile + kTile / 2, r * kRowGap - 30});
      e.add(PhysicsPositionComponent{});
      return e;
    };
    mover(material::player, 0);
    for (int k = 0; k < kSkeletons; ++k) skeletons.push_back(mover(material::enemy, k + 1));
    for (int k = 0; k < kLoot; ++k) mover(material::loot, k + 1 + kSkeletons);
    // Let everything land before measuring.
    for (int f = 0; f < 120; ++f) frame(nullptr);
  }

  ~Scene() { clear_game_config(); }

  // One frame; adds the time of each part to `ns` when given.
  void frame(double* ns) {
    using clock = std::chrono::steady_clock;
    for (size_t k = 0; k < skeletons.size(); ++k)
      skeletons[k].add(PhysicsApplyForceRequest{(k % 2 ? 1.0 : -1.0) * 20000.0, 0, 0, 0, 0});
    const auto t0 = clock::now();
    EngineProcess();
    const auto t1 = clock::now();
    collisions->execute();
    const auto t2 = clock::now();
    physic->execute();
    const auto t3 = clock::now();
    for (auto& r : event_removers) r->execute();
    if (ns) {
      ns[0] += std::chrono::duration<double, std::nano>(t1 - t0).count();
      ns[1] += std::chrono::duration<double, std::nano>(t2 - t1).count();
      ns[2] += std::chrono::duration<double, std::nano>(t3 - t2).count();
    }
  }
};

void BM_PhysicSystemsFrame(benchmark::State& state) {
  Scene scene;
  double ns[3] = {0, 0, 0};
  int64_t events = 0;
  for (auto _ : state) {
    scene.frame(ns);
    events += scene.world.count<PlayerOnFloorEvent>();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_step_ns"] = ns[0] / n;
  state.counters["contact_polling_ns"] = ns[1] / n;
  state.counters["request_systems_ns"] = ns[2] / n;
  state.counters["total_ns"] = (ns[0] + ns[1] + ns[2]) / n;
  benchmark::DoNotOptimize(events);
}
BENCHMARK(BM_PhysicSystemsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
