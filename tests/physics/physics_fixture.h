#pragma once
// A world with the children of the game's PhysicSystems group, the headless
// engine and the game's tuning record, for driving the physics bridge frame by
// frame.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"
#include "engine/engine.h"
#include "game/config.h"
#include "physics/physic_systems.h"
#include "qv/headless.h"

namespace physics_test {

inline GameConfig game_tuning() {
  std::ifstream in(QV_SOURCE_DIR "/assets/tuning.json");
  std::stringstream text;
  text << in.rdbuf();
  return GameConfig::from_json_text(text.str());
}

// The calls of one engine function among recorded ones.
inline std::vector<qv::headless::Call> only(const std::vector<qv::headless::Call>& calls, std::string_view fn) {
  std::vector<qv::headless::Call> out;
  for (const auto& c : calls)
    if (c.is(fn)) out.push_back(c);
  return out;
}

// Names of the recorded calls, without the frame steps.
inline std::vector<std::string> names(const std::vector<qv::headless::Call>& calls) {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (!c.is("EngineProcess")) out.emplace_back(c.fn);
  return out;
}

class PhysicsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::headless::reset();
    config = game_tuning();
    group = std::make_unique<ECS::Systems>(world);
    add_physic_systems(*group);
    physic = group.get();
    // The event removers live in GameSystems; here they only let events exist.
    for (int32_t t = ECS::type_id<PlayerHitLootEvent>; t <= ECS::type_id<HookCatchWall>; ++t)
      event_removers.push_back(std::make_unique<ECS::RemoveAllOf>(world, t));
  }
  void TearDown() override { clear_game_config(); }

  // Loads the tuning record and declares the materials (the group's init).
  void start() {
    set_game_config(config);
    physic->init();
  }

  // One frame as the game runs it: the engine step, then PhysicSystems.
  void frame() {
    EngineProcess();
    physic->execute();
  }

  // Empties the collision events, as GameSystems' removers do.
  void clear_events() {
    for (auto& r : event_removers) r->execute();
  }

  Entity with_body(int32_t material, double x, double y) {
    const Entity e = world.new_entity();
    e.add(PhysicsBodyAddRequest{material, x, y});
    e.add(PhysicsPositionComponent{});
    return e;
  }

  int32_t body_of(Entity e) const { return e.get<PhysicsBodyComponent>().body; }

  GameConfig config;
  GameWorld world;
  std::unique_ptr<ECS::Systems> group;
  ECS::Systems* physic = nullptr;
  std::vector<std::unique_ptr<ECS::RemoveAllOf>> event_removers;
};

}  // namespace physics_test
