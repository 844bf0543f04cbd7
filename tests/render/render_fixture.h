#pragma once
// Shared set-up of the drawing tests: a fresh headless engine on the built resource
// container, a tuning record, a world, and the recorded calls as short texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"
#include "engine/engine.h"
#include "game/config.h"
#include "qv/headless.h"
#include "support/small_tuning.h"

// "Fn a b c": the call's integer arguments, then its floating ones (%g).
std::string describe(const qv::headless::Call& c);

// The recorded calls named in `names` (all drawing calls when empty), described.
std::vector<std::string> drawn(const std::vector<std::string>& names = {});

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A group over the world with the given children, initialised.
  template <class... S>
  ECS::Systems& group() {
    auto g = std::make_unique<ECS::Systems>(world);
    (g->add_new<S>(), ...);
    g->init();
    groups_.push_back(std::move(g));
    return *groups_.back();
  }

  GameWorld world;
  GameConfig config = test_support::small_tuning();
  int32_t debug_font = 0;
  int32_t inventory_font = 0;

 private:
  std::vector<std::unique_ptr<ECS::Systems>> groups_;
};
