/*
 * Handles loot from the moment it can be picked up until it is spent. A touched Lootable goes into
 * the Inventory singleton, which the statue and skull systems draw on and the compass system
 * reads. Using a skull only starts a flight: it saves the body's material, asks for the body's
 * removal and adds IsTeleporting, and the teleport system does the rest. The checks for a use come
 * before the modal and the count change, so a refused use costs nothing.
 */
#include "gameplay/items.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "ecs/checked.h"
#include "engine/engine.h"
#include "engine/engine_ids.h"
#include "game/config.h"
#include "game/globals.h"
#include "game/random.h"
#include "game/player.h"
#include "story/modal.h"

namespace {

// The skull's flight is drawn in its own colour instead of the portal's.
constexpr uint32_t kSkullFlightColour = 0x00006464u;
constexpr float kHealLimit = 90.0f;
constexpr float kFullHealth = 100.0f;

Entity the_player(ECS::World& world) { return Entity{player().id, &world}; }

// Centre of a level cell, in world pixels.
double cell_centre(int32_t cell, double tile) { return (static_cast<double>(cell) + 0.5) * tile; }

}  // namespace

namespace inventory {

// Changes the stock of one kind of loot, where a negative count takes some away. Only the rope
// branch stops at zero, so whoever takes statues, skulls or flowers must check the stock first. An
// unknown kind changes nothing.
void add(Inventory& inv, int32_t kind, int32_t count) {
  switch (static_cast<LootKind>(kind)) {
    case LootKind::Statuette: inv.statues = checked::add(inv.statues, count); break;
    case LootKind::SugarSkull: inv.skulls = checked::add(inv.skulls, count); break;
    case LootKind::Flower: inv.flowers = checked::add(inv.flowers, count); break;
    // A flag, not a total: a count of 0 or more sets it and a negative one clears it.
    case LootKind::Compass: inv.compass = count >= 0; break;
    case LootKind::Rope:
      if (count >= 1) {
        // A positive count is in pieces, each worth rope_piece, while a negative one is taken as
        // it is: with rope 5, a count of -8 becomes -5 and leaves 0.
        inv.rope = checked::add(inv.rope, checked::mul(count, game_config().rope_piece));
      } else {
        // Taking rope back never leaves less than none.
        inv.rope = checked::add(inv.rope, std::max(count, checked::sub(0, inv.rope)));
      }
      break;
    default: break;
  }
}

// Gives -1 for a kind without a case, which the caller takes as no screen to show.
int32_t pickup_screen(int32_t kind) {
  switch (static_cast<LootKind>(kind)) {
    case LootKind::Statuette: return static_cast<int32_t>(Modal::FoundStatue);
    case LootKind::SugarSkull: return static_cast<int32_t>(Modal::FoundSkull);
    case LootKind::Flower: return static_cast<int32_t>(Modal::FoundFlower);
    case LootKind::Compass: return static_cast<int32_t>(Modal::FoundCompass);
    case LootKind::Rope: return static_cast<int32_t>(Modal::FoundRope);
  }
  return -1;
}

}  // namespace inventory

void MakeSomethingLootable::process(Entity e) {
  const WillBeLootable will = e.get<WillBeLootable>();
  // Tested again on each run until the tick reaches ready_tick; the item is loot from that very
  // tick on.
  if (world->get_singleton<GameState>().tick < will.ready_tick) return;
  e.remove<WillBeLootable>();
  e.add<Lootable>({will.kind});
}

void RemoveLootOnHitSystem::process(Entity v) {
  const Entity loot{v.get<PlayerHitLootEvent>().entity_b.id, world};
  // A flower still in flight is touched this way too; it is not loot yet.
  const std::optional<Lootable> lootable = loot.get_if<Lootable>();
  if (!lootable) return;
  const int32_t screen = inventory::pickup_screen(lootable->kind);
  if (screen >= 0) show_modal(screen);
  inventory::add(world->created_singleton<Inventory>(), lootable->kind, 1);
  // Dropping Lootable at once keeps a second hit on the same loot from paying again, since the
  // body is only asked to go.
  loot.remove<Lootable>();
  loot.add<PhysicsBodyRemoveRequest>({true});
}

void ProcessStatueUse::process(Entity) {
  Inventory& inv = world->created_singleton<Inventory>();
  if (inv.statues <= 0) return;
  // No live player (a rejected level before its restart): nobody to heal.
  const std::optional<Entity> found = gameplay::find_player(*world);
  if (!found) return;
  const Entity p = *found;
  // At 90 or more the statue is kept; at 89 it is spent and health goes to 100.
  if (p.get<Health>().hp >= kHealLimit) return;
  show_modal(Modal::UsedStatue);
  inv.statues = checked::sub(inv.statues, 1);
  p.set<Health>({kFullHealth});
}

void ProcessSkullsUse::process(Entity) {
  Inventory& inv = world->created_singleton<Inventory>();
  if (inv.skulls <= 0) return;
  // No live player (a rejected level before its restart): nobody to carry.
  const std::optional<Entity> found = gameplay::find_player(*world);
  if (!found) return;
  const Entity p = *found;
  // Refused during a flight and until the player has left the last landing point.
  if (p.has<AfterTeleport>() || p.has<IsTeleporting>()) return;
  if (world->get_singleton<GameLevel>().level < 2) return;
  const InterestingPoints interesting = p.get<InterestingPoints>();
  const PhysicsPositionComponent pos = p.get<PhysicsPositionComponent>();
  const double tile = static_cast<double>(game_config().tile_size);
  // No destination at all: the skull is kept and nothing is shown.
  if (!interesting.points || interesting.points->empty()) return;
  const std::vector<TileCell>& points = *interesting.points;
  // Being less than a tile from a point's centre on both axes counts as standing there and refuses
  // the skull, so the sampled target is at least a tile away on one axis.
  for (const TileCell& c : points)
    if (std::abs(cell_centre(c.x, tile) - pos.x) < tile && std::abs(cell_centre(c.y, tile) - pos.y) < tile) return;

  show_modal(Modal::UsedSkull);
  inv.skulls = checked::sub(inv.skulls, 1);
  const TileCell target = rng::sample(points);
  // The material must be saved now, because ProcessTeleportationSystem builds the new body from it
  // on landing.
  p.add<SavedPhysicsMaterial>({p.get<PhysicsBodyComponent>().material});
  // With false only the body goes; the player entity stays, as it still has to fly.
  p.add<PhysicsBodyRemoveRequest>({false});
  p.add<IsTeleporting>({cell_centre(target.x, tile), cell_centre(target.y, tile)});
  p.set<RenderColor>({kSkullFlightColour});
}

void ProcessCompass::process(Entity target) {
  if (!world->get_singleton<Inventory>().compass) return;
  SetLayer(layer::kScreen);
  const PhysicsPositionComponent from = the_player(*world).get<PhysicsPositionComponent>();
  const PhysicsPositionComponent to = target.get<PhysicsPositionComponent>();
  const double angle = std::atan2(to.y - from.y, to.x - from.x);
  // Read anew on each call, so the compass keeps 80 units from the right and bottom edges when the
  // screen size changes.
  auto corner_x = [] { return static_cast<float>(checked::sub(EngineGet(engine_get::kScreenWidth), 80)); };
  auto corner_y = [] { return static_cast<float>(checked::sub(EngineGet(engine_get::kScreenHeight), 80)); };
  Sprite(kCompassSprite, corner_x(), corner_y(), 1.0f, 1.0f, 0.0f, colour::kUntinted);
  // Radians become degrees with the sign turned: a target straight along positive y gives 90 from
  // atan2 and is drawn with -90.
  Sprite(kCompassNeedleSprite, corner_x(), corner_y(), 1.0f, 1.0f,
         static_cast<float>(-(angle * 180.0 / std::numbers::pi)), colour::kUntinted);
}
