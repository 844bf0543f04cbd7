#include "game/components.h"

#include <string>

#include "ecs/catalogue_of.h"
#include "ecs/error.h"

namespace {
template <size_t... Is>
auto catalogue_of(std::index_sequence<Is...>)
    -> ECS::CatalogueOf<kComponentIdBase, typename ComponentAt<static_cast<int32_t>(Is)>::type...>;
using GameCatalogue = decltype(catalogue_of(std::make_index_sequence<kComponentCount>{}));
}  // namespace

const ECS::Catalogue& game_catalogue() { return GameCatalogue::get(); }

int32_t AnyComponent::type_id() const {
  return std::visit([](const auto& v) { return ECS::type_id<std::decay_t<decltype(v)>>; }, value);
}

Entity set_any(Entity e, const AnyComponent& value) {
  std::visit([e](const auto& v) { e.world->pool<std::decay_t<decltype(v)>>().set(e.id, v); }, value.value);
  return e;
}

namespace {
template <class T>
AnyComponent make_event(const Collision& c) {
  return AnyComponent(T{c});
}
using EventMaker = AnyComponent (*)(const Collision&);
constexpr int32_t kFirstEvent = ECS::component_index<PlayerHitLootEvent>;
constexpr EventMaker kEventMakers[] = {
    make_event<PlayerHitLootEvent>,    make_event<PlayerOnFloorEvent>,    make_event<PlayerOnCrashingFloorEvent>,
    make_event<PlayerOnMovingFloorEvent>, make_event<PlayerOnSpikesEvent>, make_event<PlayerHitByEnemyEvent>,
    make_event<EnemyOnWaypoint>,       make_event<EnemyHitByFlower>,      make_event<JumpToPortal>,
    make_event<BrotherTouch>,          make_event<HookCatchWall>,
};
static_assert(std::size(kEventMakers) == 11);
static_assert(ECS::component_index<HookCatchWall> == kFirstEvent + 10);
}  // namespace

AnyComponent make_collision_event(int32_t event_type_id, const Collision& record) {
  const int32_t i = event_type_id - kComponentIdBase - kFirstEvent;
  if (i < 0 || i >= 11)
    throw ECS::Error("unregistered component type: " + std::string(game_catalogue().name(event_type_id)));
  return kEventMakers[i](record);
}
