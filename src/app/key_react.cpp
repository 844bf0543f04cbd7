#include "app/key_react.h"

#include "engine/engine.h"
#include "engine/engine_ids.h"

void KeyReactSystem::execute() {
  // A later entry of the same component type replaces an earlier one, so the
  // table order settles which of two keys held together wins.
  for (const auto& [key, value] : pressed_key_bindings)
    if (KeyState(key) == key_state::kWentDown) set_any(input, value);
  for (const auto& [key, value] : held_key_bindings)
    if (KeyState(key) != key_state::kUp) set_any(input, value);
}

KeyBindings make_pressed_key_bindings() {
  KeyBindings t;
  t.insert(36, QuitEvent{});  // Escape
  t.bind_debug_key();         // P
  t.insert(85, UseStatueEvent{});  // F1
  t.insert(86, UseSkullEvent{});   // F2
  return t;
}

KeyBindings make_held_key_bindings() {
  KeyBindings t;
  t.bind_move(0, -1);  // A
  t.bind_move(3, 1);   // D
  t.bind_jump(22);     // W
  t.bind_move(71, -1); // Left
  t.bind_move(72, 1);  // Right
  t.bind_jump(73);     // Up
  return t;
}
