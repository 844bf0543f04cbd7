#pragma once
// Builds the rows of a catalogue from its types in index order; each type's
// traits must give the index it stands at and the id base plus that index.
#include <array>
#include <memory>
#include <new>

#include "ecs/catalogue.h"
#include "ecs/pool.h"

namespace ECS {

template <Component T>
BasePool* make_pool(World& world, void* place) {
  static_assert(sizeof(Pool<T>) <= kPoolPlaceBytes && alignof(Pool<T>) <= kPoolPlaceAlign);
  return new (place) Pool<T>(&world);
}

template <Component T>
constexpr CatalogueEntry catalogue_entry() {
  return CatalogueEntry{ComponentTraits<T>::name, ComponentTraits<T>::kinds, &make_pool<T>};
}

template <int32_t IdBase, Component... T>
struct CatalogueOf {
  static constexpr std::array<CatalogueEntry, sizeof...(T)> entries = {catalogue_entry<T>()...};
  static const Catalogue& get() {
    static const Catalogue catalogue(IdBase, entries);
    return catalogue;
  }

 private:
  template <size_t... I>
  static constexpr bool in_order(std::index_sequence<I...>) {
    return ((ComponentTraits<T>::index == static_cast<int32_t>(I) &&
             ComponentTraits<T>::type_id == IdBase + static_cast<int32_t>(I)) &&
            ...);
  }
  static_assert(in_order(std::index_sequence_for<T...>{}), "catalogue rows out of index order");
};

}  // namespace ECS
