/*
 * Runs a group of systems in order, and since a group is itself a System, groups can nest.
 * Children and their filters sit in two parallel vectors: init() fills the filters once every
 * child is initialised, add() extends both on a live group, and execute() reads them by the same
 * index. init() must come before execute(), and teardown() before another init().
 */
#include "ecs/system.h"

#include "ecs/error.h"

namespace ECS {

System& Systems::add(std::unique_ptr<System> system) {
  System& ref = *system;
  if (initialized) {
    // Checked before the child is appended, so a refused group leaves this one as it was.
    if (auto* group = dynamic_cast<Systems*>(system.get()); group && group->initialized)
      throw Error(std::string(group->class_name()) + " already initialized");
    children.push_back(std::move(system));
    // init() runs before filter(), the same order Systems::init() keeps for its children.
    ref.init();
    filters.push_back(ref.filter(*world));
  } else {
    children.push_back(std::move(system));
  }
  return ref;
}

void Systems::init() {
  if (initialized) throw Error(std::string(class_name()) + " already initialized");
  // Walked by index, so a child whose init() adds siblings to this group does not invalidate the
  // loop, and those get initialised too.
  for (size_t i = 0; i < children.size(); ++i) children[i]->init();
  std::vector<std::optional<Filter>> built;
  built.reserve(children.size());
  for (const auto& child : children) built.push_back(child->filter(*world));
  filters = std::move(built);
  initialized = true;
}

void Systems::teardown() {
  if (!initialized) throw Error(std::string(class_name()) + " not initialized");
  for (const auto& child : children)
    if (auto* group = dynamic_cast<Systems*>(child.get())) group->teardown();
  initialized = false;
}

std::string Systems::not_initialized_message() const {
  std::string out = "[";
  for (size_t i = 0; i < children.size(); ++i) {
    if (i) out += ", ";
    out += children[i]->class_name();
  }
  out += "] wasn't initialized";
  return out;
}

void Systems::execute() {
  if (!initialized) throw Error(not_initialized_message());
  // A nested group hands the world back to the group that ran it.
  struct Restore {
    World& w;
    Systems* previous;
    ~Restore() { w.current_systems = previous; }
  } restore{*world, world->current_systems};
  world->current_systems = this;
  for (size_t i = 0; i < children.size(); ++i) {
    if (i >= filters.size()) throw Error("Index out of bounds");
    System& child = *children[i];
    const std::optional<Filter>& filter = filters[i];
    if (filter && child.active) child.process_all(*filter);
    // The toggle falls between the two phases: a child switched on here gets execute() in this
    // pass, but process_all() no sooner than the next.
    if (child.toggle_requested()) child.active = !child.active;
    if (child.active) child.execute();
  }
}

RemoveAllOf::RemoveAllOf(World& w, int32_t type) : System(w), component_type(type) { w.register_remover(type); }

void RemoveAllOf::execute() { world->pool_for(component_type).clear(); }

}  // namespace ECS
