#include "level_build/level_ahead.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace level {

namespace {

struct Slot {
  AheadLevel wanted;
  bool done = false;
  std::optional<PreparedMap> made;  // empty when its generation failed or was cancelled
};

class Ahead {
 public:
  ~Ahead() { stop(); }

  void start(std::string folder, std::vector<TemplateInfo> templates, TemplateCopies copies, const rng::State& from,
             int32_t max_generations, const std::vector<AheadLevel>& levels) {
    stop();
    if (levels.empty()) return;
    folder_ = std::move(folder);
    templates_ = std::move(templates);
    copies_ = std::move(copies);
    from_ = from;
    max_generations_ = max_generations;
    slots_.clear();
    for (const AheadLevel& l : levels) slots_.push_back({l, false, std::nullopt});
    cancel_.store(false);
    try {
      worker_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      // No thread to be had: every build then generates its own map.
      slots_.clear();
    }
  }

  std::optional<PreparedMap> take(const LevelGenerator& fresh, const TemplateCopies& fresh_copies,
                                  const rng::State& now, int32_t max_generations, int32_t level,
                                  int32_t tileset) {
    if (!worker_.joinable()) return std::nullopt;
    // Read only while the job runs: the job works on its own copies.
    const bool same_inputs = now == from_ && max_generations == max_generations_ && fresh.folder == folder_ &&
                             fresh.size == kLevelSize && fresh.templates == templates_ && same_copies(fresh_copies);
    Slot* slot = nullptr;
    if (same_inputs)
      for (Slot& s : slots_)
        if (s.wanted.level == level && s.wanted.tileset == tileset) slot = &s;
    std::optional<PreparedMap> out;
    if (slot) {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [&] { return slot->done; });
      out = std::move(slot->made);
    }
    stop();
    return out;
  }

  void wait() {
    if (!worker_.joinable()) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] {
      for (const Slot& s : slots_)
        if (!s.done) return false;
      return true;
    });
  }

  void stop() {
    if (!worker_.joinable()) return;
    cancel_.store(true);
    worker_.join();
    slots_.clear();
    templates_.clear();
    copies_.clear();
  }

  bool started() const { return worker_.joinable(); }

 private:
  // The flipped copy follows from the plain one.
  bool same_copies(const TemplateCopies& fresh) const {
    if (fresh.size() != copies_.size()) return false;
    for (size_t i = 0; i < fresh.size(); ++i)
      if (!(fresh[i].first == copies_[i].first)) return false;
    return true;
  }

  void run() {
    for (Slot& slot : slots_) {
      std::optional<PreparedMap> made;
      if (!cancel_.load()) {
        try {
          // As a build starts: a fresh generator holding only the indexed templates.
          LevelGenerator g(kLevelSize, folder_);
          g.templates = templates_;
          rng::restore_state(from_);
          GenerationStats stats;
          LevelMap map = generate_from(g, copies_, max_generations_, &stats, slot.wanted.level, &cancel_);
          made = PreparedMap{std::move(map), rng::saved_state(), stats};
        } catch (...) {
          // No acceptable level, cancelled, or out of memory: the build then
          // generates inline and meets the same fault itself.
          made.reset();
        }
      }
      {
        const std::lock_guard lock(mutex_);
        slot.made = std::move(made);
        slot.done = true;
      }
      done_.notify_all();
    }
  }

  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::condition_variable done_;
  // Set before the thread starts and left alone until it is joined.
  std::string folder_;
  std::vector<TemplateInfo> templates_;
  TemplateCopies copies_;
  rng::State from_;
  int32_t max_generations_ = 0;
  std::vector<Slot> slots_;  // the entries' `done` and `made` under mutex_
};

// Destroyed at the program's end, which cancels and joins a job still running.
Ahead& ahead() {
  static Ahead a;
  return a;
}

}  // namespace

void start_level_ahead(std::string folder, std::vector<TemplateInfo> templates, TemplateCopies copies,
                       const rng::State& from, int32_t max_generations, const std::vector<AheadLevel>& levels) {
  ahead().start(std::move(folder), std::move(templates), std::move(copies), from, max_generations, levels);
}

std::optional<PreparedMap> take_level_ahead(const LevelGenerator& fresh, const TemplateCopies& fresh_copies,
                                            const rng::State& now, int32_t max_generations, int32_t level,
                                            int32_t tileset) {
  return ahead().take(fresh, fresh_copies, now, max_generations, level, tileset);
}

void cancel_level_ahead() { ahead().stop(); }

void wait_level_ahead() { ahead().wait(); }

bool level_ahead_started() { return ahead().started(); }

}  // namespace level
