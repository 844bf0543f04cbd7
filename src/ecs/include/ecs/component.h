#pragma once
// What the framework needs to know of a component type, at compile time. The
// framework names no component itself: a catalogue specialises
// ComponentTraits<T> for each of its types.
#include <concepts>
#include <cstdint>
#include <string_view>

namespace ECS {

// Kinds of a component type; plain is the absence of the others.
enum Kind : uint32_t {
  kPlain = 0,
  kTag = 1,
  kSingleton = 2,
  kMultiple = 4,
  kSingleFrame = 8,
};

// Specialised by a catalogue with: index (its pool's position), type_id
// (the catalogue's id base + index), kinds and name.
template <class T>
struct ComponentTraits;

template <class T>
concept Component = requires {
  { ComponentTraits<T>::index } -> std::convertible_to<int32_t>;
  { ComponentTraits<T>::type_id } -> std::convertible_to<int32_t>;
  { ComponentTraits<T>::kinds } -> std::convertible_to<uint32_t>;
  { ComponentTraits<T>::name } -> std::convertible_to<std::string_view>;
};

template <Component T>
inline constexpr int32_t component_index = ComponentTraits<T>::index;
template <Component T>
inline constexpr int32_t type_id = ComponentTraits<T>::type_id;
template <Component T>
inline constexpr bool is_singleton = (ComponentTraits<T>::kinds & kSingleton) != 0;
template <Component T>
inline constexpr bool is_multiple = (ComponentTraits<T>::kinds & kMultiple) != 0;
template <Component T>
inline constexpr bool is_single_frame = (ComponentTraits<T>::kinds & kSingleFrame) != 0;
template <Component T>
inline constexpr bool is_tag = (ComponentTraits<T>::kinds & kTag) != 0;

}  // namespace ECS

// Declares the traits of type T at index I of a catalogue whose ids start at BASE.
#define ECS_COMPONENT(T, I, BASE, KINDS)                    \
  template <>                                               \
  struct ECS::ComponentTraits<T> {                          \
    static constexpr int32_t index = (I);                   \
    static constexpr int32_t type_id = (BASE) + (I);        \
    static constexpr uint32_t kinds = (KINDS);              \
    static constexpr std::string_view name = #T;            \
  }
