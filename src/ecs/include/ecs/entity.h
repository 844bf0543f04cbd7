#pragma once
// The entity handle: a 64-bit id and the world whose pools hold its components.
// Ids start at 1 and are never reused; 0 names no entity.
#include <cstdint>
#include <optional>
#include <string>

namespace ECS {
class World;
}

struct Entity {
  uint64_t id = 0;
  ECS::World* world = nullptr;

  // Typed component operations; the pool is found at compile time.
  template <class T>
  Entity add(const T& value = T{}) const;
  template <class T>
  Entity set(const T& value = T{}) const;
  template <class T>
  void update(const T& value) const;
  template <class T>
  bool has() const;
  template <class T>
  const T& get() const;
  template <class T>
  std::optional<T> get_if() const;
  template <class T>
  T* get_pointer() const;
  template <class T>
  Entity remove() const;
  template <class T>
  Entity remove_if_present() const;

  // Removes every non-singleton component of the entity.
  void destroy() const;

  // "Entity{<id>}[Name,Name,]"
  void inspect(std::string& out) const;
  std::string inspect() const;

  friend bool operator==(const Entity& a, const Entity& b) { return a.id == b.id && a.world == b.world; }
  friend bool operator!=(const Entity& a, const Entity& b) { return !(a == b); }
};
