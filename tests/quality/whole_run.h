#pragma once
// Whole headless runs of the game in this process: a seeded start, scripted
// random input, and a trace of every engine frame (the draw and engine calls
// made in it and the position of every physics body after it).
#include <cstdint>
#include <string>
#include <vector>

#include "app/run_game.h"

namespace quality {

// Random play for `frames` engine frames from `first` on: Enter every other
// frame (the story screens leave at once), walking left and right, jumps held
// for a while, flowers thrown and the rope cast at random screen points, now
// and then a statuette or sugar skull used. Never Escape, never the debug key.
std::string random_script(uint64_t seed, int64_t first, int64_t frames);

// One 64-bit hash per engine frame.
struct Trace {
  std::vector<uint64_t> frames;
  uint64_t total() const;
};

// What a long run went through.
struct RunCounts {
  int64_t frames = 0;
  int games = 0;         // starts of the game (a death without a statuette ends one)
  int level_builds = 0;  // a new player entity appeared
  int level_changes = 0; // next-level steps
  int top_level = 0;
};

struct RunOptions {
  uint64_t seed = 1;
  int64_t frames = 3000;
  // A next-level request every this many frames (0: never), so that runs
  // cross generated levels of every number.
  int64_t next_level_every = 0;
  bool trace = true;
  // Called every this many frames with the frame count (memory checks).
  int64_t probe_every = 0;
  void (*probe)(int64_t frame) = nullptr;
};

// Starts the game, plays until `frames` engine frames have passed, starting a
// new game whenever one ends, and traces every engine frame when asked.
RunCounts play(const RunOptions& options, Trace* trace = nullptr);

}  // namespace quality
