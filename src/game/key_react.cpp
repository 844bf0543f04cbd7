/*
 * Fills two tables that pair key numbers with the events stored for them; the system's own
 * execute() does nothing.
 */
#include "game/key_react.h"

void KeyReactSystem::execute() {}
KeyBindings make_pressed_key_bindings() {
  KeyBindings t;
  t.insert(36, QuitEvent{});
  t.insert(15, InvertDebugRender{});
  t.insert(15, InvertDebugRender{});
  t.insert(15, InvertDebugRender{});
  t.insert(85, UseStatueEvent{});
  t.insert(86, UseSkullEvent{});
  return t;
}

// Each action has two keys: 0 and 71 carry direction -1, 3 and 72 direction 1.
KeyBindings make_held_key_bindings() {
  KeyBindings t;
  t.insert(0, MovePlayerEvent{.direction = -1});
  t.insert(3, MovePlayerEvent{.direction = 1});
  t.insert(22, JumpPlayerEvent{});
  t.insert(71, MovePlayerEvent{.direction = -1});
  t.insert(72, MovePlayerEvent{.direction = 1});
  t.insert(73, JumpPlayerEvent{});
  return t;
}
