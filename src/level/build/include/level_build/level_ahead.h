#pragma once
// The next generated level, made in the background while the current one is
// played: once for a death with a statuette (the same level number again) and
// once for a won level (the next number). The build that follows takes a map
// made ahead only when everything its generation depends on is unchanged;
// otherwise it generates the map itself, as if nothing had been made ahead.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/random.h"
#include "level/level_generation.h"
#include "level/level_generator.h"
#include "level/level_map.h"
#include "level/level_template.h"
#include "level/template_info.h"

namespace level {

// One level number to make ahead, with the tileset its build draws with.
struct AheadLevel {
  int32_t level = 0;
  int32_t tileset = -1;
};

// A map made ahead, with the generator state its generation ended with.
struct PreparedMap {
  LevelMap map;
  rng::State after;
  GenerationStats stats;
};

// Starts making the maps of `levels` from the templates of the build just
// done (indexed and loaded, as the build read and checked them) and the
// generator state `from`. A job still running is cancelled first. The job
// prints nothing, reads no file and draws from its own generator state.
void start_level_ahead(std::string folder, std::vector<TemplateInfo> templates, TemplateCopies copies,
                       const rng::State& from, int32_t max_generations, const std::vector<AheadLevel>& levels);

// The map made ahead for this build, when the job was started from equal
// templates, generator state, maximum of generations, level number and tileset;
// it is waited for when still being made. A job that does not match, or whose
// generation failed, gives nothing. Either way no job runs afterwards.
std::optional<PreparedMap> take_level_ahead(const LevelGenerator& fresh, const TemplateCopies& fresh_copies,
                                            const rng::State& now, int32_t max_generations, int32_t level,
                                            int32_t tileset);

// Cancels a running job and waits for its thread to end; nothing made ahead is kept.
void cancel_level_ahead();

// Waits until the job has made (or failed) every map it was started for.
void wait_level_ahead();

// Whether a job's thread exists (running or finished, not yet taken).
bool level_ahead_started();

}  // namespace level
