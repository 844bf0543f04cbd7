#pragma once
// The one small tuning record of the tests that run single systems or draw: round
// values, so that a test can work out what a step must give. A test that needs
// another value changes its fixture's copy.
#include "game/config.h"

namespace test_support {

inline GameConfig small_tuning() {
  GameConfig config;
  config.tile_size = 64;
  // The player, damage and enemies.
  config.player_walk_force = 100;
  config.player_air_walk_force = 30;
  config.player_stop_force = 80;
  config.player_speed = 50;
  config.speedcontrol_scale = 20;
  config.speedcontrol_zero = 2;
  config.player_jump_force = 10;
  config.player_jump_force_acc = 4;
  config.player_max_jump_force = 20;
  config.gravity = 9.8;
  config.monster_damage = 20;
  config.monster_hit_force = 1000;
  config.spikes_damage = 10;
  config.spikes_jump = 700;
  config.pressure_damage = 60;
  config.enemy_force = 5;
  config.enemy_speed = 100;
  config.ghost_speed = 120;
  config.ghost_range = 400;
  // Items, throwing, portals, the brother and the rope.
  config.rope_piece = 10;
  config.throw_flower_speed = 500;
  config.throw_flower_delay = 30;
  config.throw_rope_speed = 900;
  config.rope_base_force = 300;
  config.teleport_speed = 600;  // 10 px per frame
  config.brother_range = 300;
  // The level build.
  config.platform_speed_x = 100;
  config.platform_speed_y = 50;
  config.skeleton_chance = 1.0;
  config.ghost_chance = 0.0;
  // Drawing.
  config.camera = 1.0;
  config.damage_show_time = 10;
  config.damage_show_color = 0xFF0000FFu;
  return config;
}

}  // namespace test_support
