#include "app/level_flow.h"

#include <optional>

#include "ecs/checked.h"
#include "game/globals.h"
#include "gameplay/rope.h"
#include "level_build/level_build.h"
#include "story/modal.h"
#include "story/music.h"

namespace {

using level::kLastLevel;

// Music track indices of music_tracks.
constexpr size_t kSilence = 0;

void request_quit(ECS::World& world) { world.new_entity().add(QuitEvent{}); }

}  // namespace

bool next_level(ECS::World& world) {
  world.created_singleton<Inventory>().compass = false;
  // A rope still out is paid for before the level goes.
  const ECS::Filter rope_users = ECS::Filter(world).all_of<RopeUser>();
  if (const auto rope = rope_users.find_entity()) cancel_rope(*rope);

  GameLevel& level = world.created_singleton<GameLevel>();
  level.level = checked::add(level.level, int32_t{1});

  switch (level.level) {
    case 1:
      load_level(world, true);
      return false;
    case 2:
      show_modal(Modal::GotoFirstLevel);
      play_music(1);
      break;
    case 3:
      play_music(kSilence);
      show_modal(Modal::GotoSecondLevel);
      play_music(2);
      break;
    case 4:
      play_music(kSilence);
      show_modal(Modal::GotoThirdLevel);
      play_music(3);
      break;
    case kLastLevel:
      play_music(kSilence);
      show_modal(Modal::GotoFourthLevel);
      play_music(3);
      break;
    default:
      play_music(4);
      show_modal(Modal::Won1);
      show_modal(Modal::Won2);
      show_modal(Modal::Won3);
      request_quit(world);
      // The game ends at this frame's quit test: a level after the last one
      // would never be seen, so none is built.
      return true;
  }
  load_level(world, false);
  return false;
}

void restart_level(ECS::World& world) {
  // The death is requested on the player itself, which goes with the
  // carriers: its cause is read first. No player or no cause shows no screen.
  std::optional<int32_t> cause;
  if (world.created_singleton<Inventory>().statues == 0 && !player_list().empty()) {
    if (const auto c = player().get_if<DeathCause>()) cause = c->cause;
  }
  destroy_carriers<RestartLevel>(world);
  Inventory& inv = world.created_singleton<Inventory>();
  inv.compass = false;

  if (inv.statues > 0) {
    show_modal(Modal::RescuedByStatue);
    Inventory& after = world.created_singleton<Inventory>();
    after.statues = checked::sub(after.statues, int32_t{1});
    load_level(world, false);
    return;
  }
  if (cause) {
    switch (*cause) {
      case 0: show_modal(Modal::KilledByMonster); break;
      case 1: show_modal(Modal::KilledByPressure); break;
      case 2: show_modal(Modal::KilledBySpikes); break;
      default: break;
    }
  }
  request_quit(world);
}
