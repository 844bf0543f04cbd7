/*
 * Bridges component types known at compile time and type ids known only at run time. The component
 * list yields both the catalogue and a table of collision event makers. An AnyComponent is visited
 * to recover its concrete type, which then picks the id or the pool.
 */
#include "game/components.h"

#include <string>
#include <type_traits>

#include "ecs/catalogue_of.h"
#include "ecs/error.h"

namespace {
// Only its return type is used, through decltype, so it needs no body.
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
template <class T>
constexpr EventMaker maker_of() {
  if constexpr (std::is_same_v<T, CollisionComponent>)
    return nullptr;  // the base is no event
  else
    return make_event<T>;
}
// The collision records in catalogue order, the base first.
#define QV_MAKER(I, N, K) maker_of<N>(),
#define QV_NO_MAKER(I, N, K, F)
constexpr EventMaker kCollisionMakers[] = {QV_COMPONENTS(QV_NO_MAKER, QV_MAKER)};
#undef QV_MAKER
#undef QV_NO_MAKER
}  // namespace

AnyComponent make_collision_event(int32_t event_type_id, const Collision& record) {
  // Position within the collision records: the base gives 0, where the maker is null, so the check
  // below starts at 1, the first event type.
  const int32_t i = event_type_id - kComponentIdBase - kCollisionBaseIndex;
  if (i < 1 || i > kCollisionEventCount)
    throw ECS::Error("unregistered component type: " + std::string(game_catalogue().name(event_type_id)));
  return kCollisionMakers[i](record);
}
