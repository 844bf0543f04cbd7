#pragma once
// The table a world is built over: per fixed index a component type's name,
// kinds and pool factory; type ids are the id base plus the index. The id
// just below the base belongs to the base type of all components and names
// no pool.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ecs/component.h"

namespace ECS {

class BasePool;
class World;

struct CatalogueEntry {
  std::string_view name;
  uint32_t kinds = 0;
  // Builds the type's pool in the given place (kPoolPlaceBytes, 64-byte aligned).
  BasePool* (*make_pool)(World&, void* place) = nullptr;
};

class Catalogue {
 public:
  constexpr Catalogue(int32_t id_base, std::span<const CatalogueEntry> entries)
      : id_base_(id_base), entries_(entries) {}

  int32_t id_base() const { return id_base_; }
  int32_t size() const { return static_cast<int32_t>(entries_.size()); }
  const CatalogueEntry& at(int32_t index) const { return entries_[static_cast<size_t>(index)]; }

  // Whether a type id is one of the catalogue's.
  bool contains(int32_t id) const { return id >= id_base_ && id - id_base_ < size(); }

  // Name of a type id as every message writes it; "ECS::Component" outside the catalogue.
  std::string_view name(int32_t id) const {
    return contains(id) ? at(id - id_base_).name : std::string_view("ECS::Component");
  }

  // Kinds of a type id; 0 outside the catalogue.
  uint32_t kinds(int32_t id) const { return contains(id) ? at(id - id_base_).kinds : 0u; }
  bool multiple(int32_t id) const { return (kinds(id) & kMultiple) != 0; }

  // Writes "[A, B]" for a list of type ids.
  void list_to_s(const std::vector<int32_t>& list, std::string& out) const;

 private:
  int32_t id_base_;
  std::span<const CatalogueEntry> entries_;
};

}  // namespace ECS
