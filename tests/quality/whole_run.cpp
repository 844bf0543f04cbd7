#include "quality/whole_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "ecs/ecs.h"
#include "game/components.h"
#include "engine/engine.h"
#include "game/globals.h"
#include "qv/headless.h"

namespace quality {

namespace {

struct Hash {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <typename T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
};

void hash_call(Hash& h, const qv::headless::Call& c) {
  h.bytes(c.fn, std::strlen(c.fn));
  h.value(c.n_ints);
  for (int i = 0; i < c.n_ints; ++i) h.value(c.ints[i]);
  h.value(c.n_floats);
  for (int i = 0; i < c.n_floats; ++i) h.value(c.floats[i]);
  h.bytes(c.text.data(), c.text.size());
  h.value(c.layer);
  h.value(c.screen);
}

// Folds the calls recorded since the last take into per-frame hashes; the
// frame being recorded stays open until its EngineProcess arrives.
class Tracer {
 public:
  explicit Tracer(Trace* out) : out_(out) {}
  void take() {
    for (const auto& c : qv::headless::take_calls()) {
      hash_call(open_, c);
      if (c.is("EngineProcess")) close();
    }
  }
  // Every body's position, read after the frame's game systems ran.
  void bodies(ECS::World& world) {
    take();
    auto& pool = world.pool<PhysicsBodyComponent>();
    for (int32_t s = 0; s < pool.count; ++s) {
      double v[6] = {};
      BodyCoords(pool.data[static_cast<size_t>(s)].body, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
      open_.value(pool.entities[static_cast<size_t>(s)]);
      for (const double d : v) open_.value(d);
    }
    qv::headless::take_calls();  // the reads themselves are not part of the game
  }

 private:
  void close() {
    if (out_) out_->frames.push_back(open_.h);
    open_ = Hash{};
  }
  Trace* out_;
  Hash open_;
};

uint64_t player_id() { return player_list().empty() ? 0 : player_list().front().id; }

}  // namespace

uint64_t Trace::total() const {
  Hash h;
  for (const uint64_t f : frames) h.value(f);
  return h.h;
}

std::string random_script(uint64_t seed, int64_t first, int64_t frames) {
  std::mt19937_64 r(seed);
  auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(r); };
  std::string s;
  auto line = [&](int64_t f, const std::string& what) { s += std::to_string(f) + " " + what + "\n"; };
  const int64_t end = first + frames;
  for (int64_t f = first | 1; f < end; f += 2) line(f, "tap Enter");
  for (int64_t f = first; f < end;) {
    const int64_t len = pick(10, 120);
    const char* key = pick(0, 2) == 0 ? "A" : pick(0, 1) ? "D" : "Right";
    line(f, std::string("down ") + key);
    line(std::min(f + len, end - 1), std::string("up ") + key);
    for (int64_t t = f; t < f + len && t < end; t += pick(5, 40)) {
      switch (pick(0, 9)) {
        case 0: case 1: case 2:
          line(t, "down W");
          line(std::min(t + pick(1, 30), end - 1), "up W");
          break;
        case 3: case 4:
          line(t, "cursor " + std::to_string(pick(0, 1279)) + " " + std::to_string(pick(0, 719)));
          line(t, "click left");
          break;
        case 5:
          line(t, "cursor " + std::to_string(pick(0, 1279)) + " " + std::to_string(pick(0, 400)));
          line(t, "click right");
          break;
        case 6:
          line(t, pick(0, 3) == 0 ? "tap F1" : "tap F2");
          break;
        default:
          break;
      }
    }
    f += len + pick(0, 20);
  }
  return s;
}

RunCounts play(const RunOptions& o, Trace* trace) {
  RunCounts counts;
  Tracer tracer(trace);
  int64_t next_probe = o.probe_every;
  for (uint64_t game_seed = o.seed; counts.frames < o.frames; ++game_seed) {
    // Each game on a fresh engine, with input of its own.
    const int64_t left = o.frames - counts.frames;
    qv::headless::reset();
    qv::headless::set_recording(trace != nullptr);
    // Enter goes on well past the end, so that no story screen waits for ever.
    qv::headless::set_script(random_script(game_seed, 1, left + 20000));
    StartOptions start;
    start.seed = std::make_pair(game_seed, game_seed * 2 + 1);
    Game g = start_game(start);
    ++counts.games;
    uint64_t player = 0;
    int64_t next_change = o.next_level_every;
    bool running = true;
    while (running && qv::headless::frame() < left) {
      // The death screens and the last ending screen leave only on the close
      // request: keep one a little ahead, so that such a screen ends the game
      // after a while and a new one starts.
      qv::headless::set_frame_limit(qv::headless::frame() + 120);
      if (next_change > 0 && qv::headless::frame() >= next_change) {
        // After the last level come the endings: close soon.
        if (g.world->get_singleton<GameLevel>().level >= 5) qv::headless::set_frame_limit(qv::headless::frame() + 20);
        g.world->new_entity().add(NextLevel{});
        next_change += o.next_level_every;
      }
      const int32_t level_before = g.world->get_singleton<GameLevel>().level;
      running = run_frame(g);
      const int32_t level = g.world->get_singleton<GameLevel>().level;
      counts.level_changes += level != level_before;
      counts.top_level = std::max(counts.top_level, level);
      if (player_id() != player) {
        ++counts.level_builds, player = player_id();
        if (std::getenv("QV_SOAK_VERBOSE"))
          std::fprintf(stderr, "game %d frame %ld: level %d built\n", counts.games, long(qv::headless::frame()), level);
      }
      if (trace) tracer.bodies(*g.world);
      if (o.probe && counts.frames + qv::headless::frame() >= next_probe) {
        o.probe(counts.frames + qv::headless::frame());
        next_probe += o.probe_every;
      }
    }
    if (trace) tracer.take();
    counts.frames += std::max<int64_t>(qv::headless::frame(), 1);
  }
  return counts;
}

}  // namespace quality
