/*
 * Bodies of the entity handle's typed operations, kept apart from entity.h because they need World
 * and Pool to be complete types. A call finds the type's pool through the handle's world and
 * passes it the id, so the world pointer must be set. Adding and removing return the handle by
 * value, which lets calls be chained.
 */
#pragma once
// The ECS framework: catalogue, world, entity operations, filters, systems.
#include <optional>
#include <string>

#include "ecs/catalogue.h"
#include "ecs/component.h"
#include "ecs/entity.h"
#include "ecs/error.h"
#include "ecs/filter.h"
#include "ecs/pool.h"
#include "ecs/system.h"
#include "ecs/world.h"

template <class T>
Entity Entity::add(const T& value) const {
  world->pool<T>().add(id, value);
  return *this;
}

template <class T>
QV_HOT Entity Entity::set(const T& value) const {
  world->pool<T>().set(id, value);
  return *this;
}

template <class T>
QV_HOT void Entity::update(const T& value) const {
  world->pool<T>().update(id, value);
}

template <class T>
QV_HOT bool Entity::has() const {
  return world->pool<T>().has(id);
}

template <class T>
QV_HOT const T& Entity::get() const {
  return world->pool<T>().get(id);
}

template <class T>
QV_HOT std::optional<T> Entity::get_if() const {
  return world->pool<T>().get_if(id);
}

template <class T>
QV_HOT T* Entity::get_pointer() const {
  return world->pool<T>().pointer(id);
}

template <class T>
Entity Entity::remove() const {
  ECS::Pool<T>& p = world->pool<T>();
  // The id plays no part for a singleton: setting count to 0 is the removal, so a second one
  // throws whichever entity asks.
  if constexpr (ECS::is_singleton<T>) {
    if (p.count == 0) throw ECS::Error(p.cant_remove_singleton_message());
    p.count = 0;
  } else {
    if (!p.has(id)) throw ECS::Error(p.cant_remove_message(id));
    p.remove_entity(id);
  }
  return *this;
}

// Absence is no error here, unlike in remove(). For a singleton type the body compiles to nothing,
// so a stored value stays.
template <class T>
Entity Entity::remove_if_present() const {
  if constexpr (!ECS::is_singleton<T>) {
    ECS::Pool<T>& p = world->pool<T>();
    if (p.has(id)) p.remove_entity(id);
  }
  return *this;
}
