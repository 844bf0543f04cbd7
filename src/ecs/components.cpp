/*
 * Answers questions about component types by their numeric id: whether a type may occur several
 * times, how a list of types reads in a message, and which event a collision produces. Ids are
 * turned into table indices by subtracting kComponentIdBase. The flags of multiple types are
 * shared by the whole program and must be registered before a caller asks for them.
 */
#include "ecs/components.h"

#include <string>

#include "ecs/error.h"

namespace ECS {

namespace {
// The local static is built on the first call, so types can register even from initialisers of
// other source files.
std::array<bool, kComponentCount>& multiple_registry() {
  static std::array<bool, kComponentCount> registry{};
  return registry;
}
}  // namespace

bool multiple_component(int32_t id) {
  // The range test runs first and keeps a foreign id from indexing the array.
  return is_component_type(id) && multiple_registry()[static_cast<size_t>(id - kComponentIdBase)];
}

void register_multiple_component(int32_t id) {
  if (is_component_type(id)) multiple_registry()[static_cast<size_t>(id - kComponentIdBase)] = true;
}

void component_list_to_s(const std::vector<int32_t>& list, std::string& out) {
  out += "[";
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ", ";
    out += component_name(list[i]);
  }
  out += "]";
}

int32_t AnyComponent::type_id() const {
  return std::visit([](const auto& v) { return ComponentTraits<std::decay_t<decltype(v)>>::type_id; }, value);
}

namespace {
template <class T>
AnyComponent make_event(const Collision& c) {
  return AnyComponent(T{c});
}
using EventMaker = AnyComponent (*)(const Collision&);
// The makers are found by distance from this first event, so their order must match the order of
// the component indices. The asserts below check the count and the last position, but not the
// order in between.
constexpr int32_t kFirstEvent = component_index<PlayerHitLootEvent>;
constexpr EventMaker kEventMakers[] = {
    make_event<PlayerHitLootEvent>,    make_event<PlayerOnFloorEvent>,    make_event<PlayerOnCrashingFloorEvent>,
    make_event<PlayerOnMovingFloorEvent>, make_event<PlayerOnSpikesEvent>, make_event<PlayerHitByEnemyEvent>,
    make_event<EnemyOnWaypoint>,       make_event<EnemyHitByFlower>,      make_event<JumpToPortal>,
    make_event<BrotherTouch>,          make_event<HookCatchWall>,
};
static_assert(std::size(kEventMakers) == 11);
static_assert(component_index<HookCatchWall> == kFirstEvent + 10);
}  // namespace

AnyComponent make_collision_event(int32_t event_type_id, const Collision& record) {
  // The id ten above the first event gives i = 10 and makes a HookCatchWall; eleven above is out
  // of range and throws.
  const int32_t i = event_type_id - kComponentIdBase - kFirstEvent;
  if (i < 0 || i >= 11) throw Error("unregistered component type: " + std::string(component_name(event_type_id)));
  return kEventMakers[i](record);
}

}  // namespace ECS
