#pragma once
// Systems, groups of systems and the per-frame removers.
// A system's class decides its init step, its filter, its per-entity step and
// its per-frame step.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ecs/entity.h"
#include "ecs/filter.h"
#include "ecs/world.h"

namespace ECS {

class System {
 public:
  explicit System(World& world) : world(&world) {}
  virtual ~System() = default;
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  // The class name as the group messages write it.
  virtual std::string_view class_name() const = 0;

  // One-time init step; nothing by default.
  virtual void init() {}

  // The entities the per-entity step visits, over the given world; a class
  // that walks no entities has none.
  virtual std::optional<Filter> filter(World&) const { return std::nullopt; }

  // Per-entity step, for every entity the filter matches.
  virtual void process(Entity) {}

  // Runs the per-entity step over the filter's walk.
  virtual void process_all(const Filter& filter) {
    filter.each_entity([this](Entity e) { process(e); });
  }

  // Per-frame step; the group calls it only while the system is active.
  virtual void execute() {}

  // Whether the group flips `active` before this frame's step (the debug
  // overlay is switched on and off this way); never by default.
  virtual bool toggle_requested() const { return false; }

  bool active = true;
  World* world;
};

// A system whose walk calls its per-entity step directly (a final class's step
// is not looked up per visit) and can inline it into the walk.
template <class Derived>
class SystemOf : public System {
 public:
  using System::System;
  void process_all(const Filter& filter) override {
    Derived& self = static_cast<Derived&>(*this);
    filter.each_entity([&self](Entity e) { self.process(e); });
  }
};

class Systems : public System {
 public:
  explicit Systems(World& world) : System(world) {}

  std::string_view class_name() const override { return "ECS::Systems"; }

  // Appends a child; on an initialised group also runs its init and builds its filter.
  System& add(std::unique_ptr<System> system);

  // Creates a child over this group's world and adds it.
  template <class S, class... Args>
  S& add_new(Args&&... args) {
    auto owned = std::make_unique<S>(*world, std::forward<Args>(args)...);
    S& ref = *owned;
    add(std::move(owned));
    return ref;
  }

  // Init pass over the children, then the filter pass.
  void init() override;
  void teardown();
  // One frame of the group.
  void execute() override;
  std::optional<Filter> filter(World&) const override { return std::nullopt; }

  // "[A, B] wasn't initialized"
  std::string not_initialized_message() const;

  std::vector<std::unique_ptr<System>> children;
  std::vector<std::optional<Filter>> filters;
  bool initialized = false;
};

// Empties the pool of one type each frame; its creation lets single-frame values of the type exist.
class RemoveAllOf : public System {
 public:
  RemoveAllOf(World& world, int32_t component_type);
  std::string_view class_name() const override { return "ECS::RemoveAllOf"; }
  std::optional<Filter> filter(World&) const override { return std::nullopt; }
  void execute() override;

  const int32_t component_type;
};

}  // namespace ECS
