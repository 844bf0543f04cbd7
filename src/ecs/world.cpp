#include "ecs/world.h"

#include <limits>
#include <string>

#include "ecs/ecs.h"

namespace ECS {

World::World(const Catalogue& catalogue) : catalogue_(catalogue), members_(catalogue.size()) {
  if (catalogue.size() > kMaxPools)
    throw Error("component catalogue of " + std::to_string(catalogue.size()) + " types: at most " +
                std::to_string(kMaxPools) + " are supported");
  try {
    for (int32_t i = 0; i < catalogue.size(); ++i) {
      BasePool* p = catalogue.at(i).make_pool(*this, places_[static_cast<size_t>(i)].bytes);
      ++built_;
      // A row naming another index would make pool<T>() hand out the wrong pool.
      if (p->type_id != catalogue.id_base() + i)
        throw Error("component catalogue row " + std::to_string(i) + " makes the pool of " + std::string(p->name()));
      pools_[static_cast<size_t>(i)] = p;
    }
  } catch (...) {
    destroy_pools();  // the destructor does not run for a world that failed to build
    throw;
  }
}

void World::destroy_pools() {
  for (int32_t i = built_ - 1; i >= 0; --i)
    std::launder(reinterpret_cast<BasePool*>(places_[static_cast<size_t>(i)].bytes))->~BasePool();
  built_ = 0;
}

World::~World() { destroy_pools(); }

Entity World::new_entity() {
  const uint64_t c = entity_counter_;
  if (c == std::numeric_limits<uint64_t>::max()) throw Error("Arithmetic overflow");
  entity_counter_ = c + 1;
  return Entity{c, this};
}

void World::unregistered(int32_t id) const {
  throw Error("unregistered component type: " + std::string(catalogue_.name(id)));
}

BasePool& World::register_remover(int32_t id) {
  BasePool& p = pool_for(id);
  p.has_remover = true;
  return p;
}

void World::destroy(uint64_t id) {
  // A copy: each removal clears its bit, and the last one gives the row back.
  uint64_t row[Membership::kMaxWords];
  if (!members_.row(id, row)) return;
  Membership::each_pool(row, [&](int32_t p) { pools_[static_cast<size_t>(p)]->remove_entity(id); });
}

void World::destroy_holders(BasePool& holders) {
  // The ids are taken first: destroying them moves the pool's entries around.
  const std::vector<uint64_t> ids(holders.entities.begin(), holders.entities.begin() + holders.count);
  const int32_t n_pools = catalogue_.size();
  // An entity of a MultipleComponents pool may appear in several slots; the
  // counting below needs each id once.
  if (holders.multiple() || holders.singleton()) {
    for (const uint64_t id : ids) destroy(id);
    return;
  }
  // How many of the doomed entities each pool holds.
  std::array<size_t, kMaxPools> doomed{};
  uint64_t row[Membership::kMaxWords];
  for (const uint64_t id : ids) {
    if (members_.row(id, row)) Membership::each_pool(row, [&](int32_t p) { ++doomed[static_cast<size_t>(p)]; });
  }
  // A pool that keeps entities, or that a walk is going over, has them taken
  // out one by one, in the same order as destroying them one by one; the
  // others lose every entity and are emptied as a whole. Pools do not affect
  // one another, so each pool's removals may run apart from the others'.
  uint64_t partial[Membership::kMaxWords] = {};
  bool any_partial = false;
  for (int32_t p = 0; p < n_pools; ++p) {
    const BasePool& pool = *pools_[static_cast<size_t>(p)];
    const size_t d = doomed[static_cast<size_t>(p)];
    if (d != 0 && (d != pool.index.size() || pool.walk)) {
      partial[p / 64] |= uint64_t(1) << (p % 64);
      any_partial = true;
    }
  }
  for (const uint64_t id : ids) {
    if (any_partial && members_.row(id, row)) {
      for (int32_t k = 0; k < Membership::kMaxWords; ++k) row[k] &= partial[k];
      Membership::each_pool(row, [&](int32_t p) { pools_[static_cast<size_t>(p)]->remove_entity(id); });
    }
    members_.clear_row(id);
  }
  for (int32_t p = 0; p < n_pools; ++p)
    if (doomed[static_cast<size_t>(p)] != 0 && !(partial[p / 64] & (uint64_t(1) << (p % 64))))
      pools_[static_cast<size_t>(p)]->drop_entries();
}

void Catalogue::list_to_s(const std::vector<int32_t>& list, std::string& out) const {
  out += "[";
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ", ";
    out += name(list[i]);
  }
  out += "]";
}

}  // namespace ECS

void Entity::destroy() const { world->destroy(id); }

void Entity::inspect(std::string& out) const {
  out += "Entity{";
  out += std::to_string(id);
  out += "}[";
  uint64_t row[ECS::Membership::kMaxWords];
  if (world->members().row(id, row)) {
    const auto pools = world->pools();
    ECS::Membership::each_pool(row, [&](int32_t p) {
      out += pools[static_cast<size_t>(p)]->name();
      out += ",";
    });
  }
  out += "]";
}

std::string Entity::inspect() const {
  std::string out;
  inspect(out);
  return out;
}
