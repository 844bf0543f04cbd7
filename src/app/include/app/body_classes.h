#pragma once
// The engine's body classes and the material registries kept for them. The
// game registers the static and kinematic classes at start-up; engine start-up
// declares a material for every other registered class and a contact rule for
// every registered pair (none with the registries as the game fills them: the
// physics bridge declares the real materials).
#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Engine {

enum class BodyClass { Body, StaticBody, KinematicBody };

// "Engine::Body", "Engine::StaticBody", "Engine::KinematicBody".
std::string class_name(BodyClass body_class);

struct BodyRegistries {
  // Class -> material id, in insertion order; a class takes the count before it plus one.
  std::vector<std::pair<BodyClass, int32_t>> materials;
  // Class -> density, friction, elasticity and radius of its material.
  std::vector<std::pair<BodyClass, std::array<double, 4>>> material_params;
  // Pair of classes -> contact rule kind, in insertion order.
  std::vector<std::tuple<BodyClass, BodyClass, int32_t>> collision_rules;
};

BodyRegistries& body_registries();

// Registers a class (no effect when it is already registered); returns its id.
int32_t register_body_class(BodyClass body_class);
// "Missing hash key: " + class name for a class that is not registered.
int32_t material_id(BodyClass body_class);

// Fills the registries as the game starts: the static class, then the kinematic one.
void register_game_body_classes();

// Declares the registered materials and rules to the engine (engine start-up).
void declare_registered_materials();

}  // namespace Engine
