/*
 * Builds entity filters from component types and finds the first entity that passes one. The
 * all_of, any_of and exclude calls record each type twice, as an id and as a resolved pool, and
 * refuse a second MultipleComponents type. find_entity asks choose_walk for the cheapest set of
 * pools that can contain a match, then tests each candidate with satisfy. If a type has no pool,
 * the tests go by id instead of by the stored pools.
 */
#include "ecs/filter.h"

#include "ecs/checked.h"
#include "ecs/error.h"

namespace ECS {

namespace {
const std::string kSeveral = "iterating over several MultipleComponents isn't supported: ";
}

// Raises when the filter already remembers a MultipleComponents type or group.
void Filter::check_multiple(int32_t type) const {
  if (multiple_type) {
    const Catalogue& c = world->catalogue();
    throw Error(kSeveral + std::string(c.name(*multiple_type)) + " and " + std::string(c.name(type)));
  }
  if (multiple_any_of) {
    std::string msg = kSeveral;
    world->catalogue().list_to_s(any_of_list[static_cast<size_t>(*multiple_any_of)], msg);
    msg += " and ";
    msg += world->catalogue().name(type);
    throw Error(msg);
  }
}

// First MultipleComponents member of the list (or 0); raises when it has two or more.
void Filter::check_list(const std::vector<int32_t>& types, int32_t& first_multiple) const {
  first_multiple = 0;
  int n = 0;
  for (int32_t t : types)
    if (world->catalogue().multiple(t)) {
      if (n == 0) first_multiple = t;
      ++n;
    }
  if (n >= 2) {
    std::string msg = kSeveral;
    world->catalogue().list_to_s(types, msg);
    throw Error(msg);
  }
  // A single multiple type in this list can still clash with one from an earlier call.
  if (n == 1) check_multiple(first_multiple);
}

// A type without a pool leaves the filter to the tests by type id, which raise
// "unregistered component type: ..." when they reach it, as they always have.
const BasePool* Filter::resolve(int32_t type) {
  if (!world->catalogue().contains(type)) {
    unresolved_ = true;
    plain_ = false;
    // The stored pools are incomplete from here on, and unresolved_ stays set, so satisfy_rest
    // uses the id lists, which keep every type.
    all_of_entries.clear();
    return nullptr;
  }
  return &world->pool_for(type);
}

void Filter::resolve_all_of(int32_t type) {
  const BasePool* p = resolve(type);
  // This also guards the null that resolve returns for a type without a pool.
  if (unresolved_) return;
  // A singleton has no entries per entity, so it is tested by its count and kept apart from the
  // ordinary pools.
  if (p->singleton()) {
    all_of_singletons.push_back(p);
    plain_ = false;
  } else {
    all_of_entries.push_back(p);
  }
}

Filter& Filter::all_of(int32_t type) {
  if (world->catalogue().multiple(type)) {
    check_multiple(type);
    multiple_type = type;
  }
  all_of_list.push_back(type);
  resolve_all_of(type);
  return *this;
}

Filter& Filter::all_of(const std::vector<int32_t>& types) {
  int32_t m = 0;
  // Checked before anything is stored, so a refused list leaves the filter as it was.
  check_list(types, m);
  if (m) multiple_type = m;
  all_of_list.insert(all_of_list.end(), types.begin(), types.end());
  for (int32_t t : types) resolve_all_of(t);
  return *this;
}

Filter& Filter::any_of(const std::vector<int32_t>& types) {
  // A group of one means the same as a required type, and as such it can take part in the choice
  // of the smallest pool.
  if (types.size() == 1) return all_of(types[0]);
  if (types.empty()) throw Error("any_of list can't be empty");
  int32_t m = 0;
  check_list(types, m);
  std::vector<int32_t> group;
  group.reserve(types.size());
  // The multiple type moves to the front: with M multiple, {A, M, B} becomes {M, A, B}. The group
  // walk then scans M's pool first, and the later pools skip entities found in it.
  if (m) {
    group.push_back(m);
    bool moved = false;
    for (int32_t t : types) {
      if (t == m && !moved) {
        moved = true;
        continue;
      }
      group.push_back(t);
    }
    // The size before the push below is the index the group is about to get.
    multiple_any_of = static_cast<int32_t>(any_of_list.size());
  } else {
    group = types;
  }
  std::vector<const BasePool*> pools;
  pools.reserve(group.size());
  for (int32_t t : group) pools.push_back(resolve(t));
  any_of_list.push_back(std::move(group));
  any_of_pools.push_back(std::move(pools));
  plain_ = false;
  return *this;
}

Filter& Filter::exclude(int32_t type) {
  exclude_list.push_back(type);
  exclude_pools.push_back(resolve(type));
  plain_ = false;
  return *this;
}

Filter& Filter::exclude(const std::vector<int32_t>& types) {
  for (int32_t t : types) exclude(t);
  return *this;
}

// Tests what goes beyond the ordinary all_of pools. Predicates come last, so they are called only
// for entities that pass the type tests.
bool Filter::satisfy_rest(Entity e) const {
  if (unresolved_) return satisfy_by_type(e);
  // A set singleton counts as held by every entity, so the count alone decides.
  for (const BasePool* p : all_of_singletons)
    if (p->count == 0) return false;
  for (const auto& group : any_of_pools) {
    bool held = false;
    for (const BasePool* p : group)
      if (p->has(e.id)) {
        held = true;
        break;
      }
    if (!held) return false;
  }
  for (const BasePool* p : exclude_pools)
    if (p->has(e.id)) return false;
  return predicates.empty() || satisfy_predicates(e);
}

// Makes the same tests as satisfy_rest from the id lists, looking each pool up again. A failed
// test returns at once, so a type without a pool raises only if the earlier tests pass.
bool Filter::satisfy_by_type(Entity e) const {
  const World& w = *world;
  for (int32_t t : all_of_list)
    if (!w.pool_for(t).has(e.id)) return false;
  for (const auto& group : any_of_list) {
    bool held = false;
    for (int32_t t : group)
      if (w.pool_for(t).has(e.id)) {
        held = true;
        break;
      }
    if (!held) return false;
  }
  for (int32_t t : exclude_list)
    if (w.pool_for(t).has(e.id)) return false;
  return satisfy_predicates(e);
}

bool Filter::satisfy_predicates(Entity e) const {
  for (const auto& p : predicates)
    if (!p(e)) return false;
  return true;
}

// Picks the pools to walk so that few entities need testing. The result is only a set of
// candidates: find_entity still tests the whole filter on each.
Filter::WalkChoice Filter::choose_walk() const {
  WalkChoice c;
  // An entity can have several entries in a multiple pool, and only a walk over that pool meets
  // each of them, so its size doesn't matter.
  if (multiple_type) {
    c.kind = WalkKind::SinglePool;
    c.pool_type = *multiple_type;
    return c;
  }
  if (multiple_any_of) {
    c.kind = WalkKind::Group;
    c.group = *multiple_any_of;
    return c;
  }
  World& w = *world;
  // Singleton pools hold no entries to walk, although a set singleton counts as held
  // by every entity: they stay out of the size choice. An unset one matches nobody.
  bool have_pool = false;
  int32_t pool_type = 0, pool_count = 0;
  for (int32_t t : all_of_list) {
    const BasePool& p = w.pool_for(t);
    if (p.singleton()) {
      if (p.count == 0) return c;
      continue;
    }
    if (!have_pool || p.count < pool_count) {
      have_pool = true;
      pool_type = t;
      pool_count = p.count;
    }
  }
  // The smallest required pool is empty, so no entity can hold all the required types.
  if (have_pool && pool_count == 0) return c;
  bool have_group = false;
  int32_t group = -1, group_total = 0;
  for (size_t g = 0; g < any_of_list.size(); ++g) {
    int32_t total = 0;
    for (int32_t t : any_of_list[g]) {
      const BasePool& p = w.pool_for(t);
      if (p.singleton()) continue;
      // An entity with two types of the group is counted twice, so the total is an upper limit on
      // the candidates.
      total = checked::add(total, p.count);
    }
    if (!have_group || total < group_total) {
      have_group = true;
      group = static_cast<int32_t>(g);
      group_total = total;
    }
  }
  if (have_group && group_total == 0) {
    // A group made only of set singletons is held by everyone; otherwise nobody matches.
    bool all_set_singletons = true;
    for (int32_t t : any_of_list[static_cast<size_t>(group)]) {
      const BasePool& p = w.pool_for(t);
      if (!(p.singleton() && p.count > 0)) all_set_singletons = false;
    }
    if (!all_set_singletons) return c;
    have_group = false;
  }
  // With required pools of 40 and 7 entries and a group of 5 + 1 = 6, the group is walked, as 7 is
  // more than 6. At a group total of 7 the single pool wins the tie.
  if (have_pool && (!have_group || pool_count <= group_total)) {
    c.kind = WalkKind::SinglePool;
    c.pool_type = pool_type;
  } else if (have_group) {
    c.kind = WalkKind::Group;
    c.group = group;
  } else {
    c.kind = WalkKind::AllPools;
  }
  return c;
}

std::optional<Entity> Filter::find_entity() const {
  const WalkChoice choice = choose_walk();
  World& w = *world;
  // Returns the first entry of one pool that passes. The skip test comes before satisfy, so
  // predicates don't run for skipped entities.
  auto scan = [&](BasePool& p, auto&& skip) -> std::optional<Entity> {
    if (p.singleton()) return std::nullopt;
    const int32_t n = p.count;
    // The bound n leaves out entries added during the scan, and the second test stops it when a
    // predicate has shrunk the pool.
    for (int32_t s = 0; s < n && s < p.count; ++s) {
      const uint64_t id = p.entities[static_cast<size_t>(s)];
      // Set before the tests, so after a match the pool's cursor stays on the entry that was
      // found.
      p.cursor = {id, s};
      const Entity e{id, world};
      if (skip(e)) continue;
      if (satisfy(e)) return e;
    }
    return std::nullopt;
  };
  auto no_skip = [](Entity) { return false; };
  switch (choice.kind) {
    case WalkKind::None:
      return std::nullopt;
    case WalkKind::SinglePool:
      return scan(w.pool_for(choice.pool_type), no_skip);
    case WalkKind::Group: {
      const auto& group = any_of_list[static_cast<size_t>(choice.group)];
      for (size_t k = 0; k < group.size(); ++k) {
        BasePool& p = w.pool_for(group[k]);
        if (p.count == 0) continue;
        // An entity with entries in the first and third pools is tested in the first scan and
        // skipped in the third.
        auto earlier = [&](Entity e) {
          for (size_t j = 0; j < k; ++j)
            if (w.pool_for(group[j]).has(e.id)) return true;
          return false;
        };
        if (auto found = scan(p, earlier)) return found;
      }
      return std::nullopt;
    }
    case WalkKind::AllPools: {
      // The visited set belongs to the world, so it has to be emptied on every way out; the
      // destructor does this after a match, after a full walk and when a predicate throws.
      struct ClearVisited {
        World& w;
        ~ClearVisited() { w.visited.clear(); }
      } clear_after{w};
      // Marks the entity as it asks, so an entity with five components is tested once, not five
      // times.
      auto seen = [&](Entity e) {
        if (w.visited.contains(e.id)) return true;
        w.visited.insert(e.id);
        return false;
      };
      for (BasePool* p : w.pools())
        if (auto found = scan(*p, seen)) return found;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace ECS
