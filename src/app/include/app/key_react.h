#pragma once
// Key reaction: key-binding tables turned into request components on the input entity.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"

// Engine key code -> component value; a key inserted again keeps its place
// and takes the new value. Iterated in insertion order.
class KeyBindings {
 public:
  using Entry = std::pair<int32_t, AnyComponent>;
  void insert(int32_t key, AnyComponent value) {
    for (auto& e : entries_)
      if (e.first == key) {
        e.second = std::move(value);
        return;
      }
    entries_.emplace_back(key, std::move(value));
  }
  // A key that walks the player in a direction (-1 left, 1 right).
  void bind_move(int32_t key, int32_t direction) { insert(key, MovePlayerEvent{.direction = direction}); }
  void bind_jump(int32_t key) { insert(key, JumpPlayerEvent{}); }
  // P switches the debug overlay.
  void bind_debug_key() { insert(15, InvertDebugRender{}); }

  size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

class KeyReactSystem final : public ECS::SystemOf<KeyReactSystem> {
 public:
  std::string_view class_name() const override { return "KeyReactSystem"; }
  void execute() override;

  KeyReactSystem(ECS::World& world, Entity input, KeyBindings pressed, KeyBindings held)
      : ECS::SystemOf<KeyReactSystem>(world), input(input), pressed_key_bindings(std::move(pressed)), held_key_bindings(std::move(held)) {}

  Entity input;
  KeyBindings pressed_key_bindings;
  KeyBindings held_key_bindings;
};

// The two tables built at start-up: keys that fire when pressed this frame, and keys that fire while held.
KeyBindings make_pressed_key_bindings();
KeyBindings make_held_key_bindings();
