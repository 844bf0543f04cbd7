/*
 * Gives body classes numeric material ids and hands the registered materials and contact rules to
 * the engine. The functions share one process-wide BodyRegistries object.
 * register_game_body_classes empties and refills it, and declare_registered_materials reads it
 * later, so registration has to come first.
 */
#include "app/body_classes.h"

#include "ecs/error.h"
#include "engine/engine.h"

namespace Engine {

std::string class_name(BodyClass body_class) {
  switch (body_class) {
    case BodyClass::Body: return "Engine::Body";
    case BodyClass::StaticBody: return "Engine::StaticBody";
    case BodyClass::KinematicBody: return "Engine::KinematicBody";
  }
  return "Engine::Body";
}

BodyRegistries& body_registries() {
  static BodyRegistries registries;
  return registries;
}

int32_t register_body_class(BodyClass body_class) {
  auto& materials = body_registries().materials;
  for (const auto& [c, id] : materials)
    if (c == body_class) return id;
  // Ids start at 1 and follow the order of registration: after a reset StaticBody gets 0 + 1 = 1,
  // then KinematicBody gets 1 + 1 = 2.
  const int32_t id = static_cast<int32_t>(materials.size()) + 1;
  materials.emplace_back(body_class, id);
  return id;
}

int32_t material_id(BodyClass body_class) {
  for (const auto& [c, id] : body_registries().materials)
    if (c == body_class) return id;
  throw ECS::Error("Missing hash key: " + class_name(body_class));
}

void register_game_body_classes() {
  body_registries() = BodyRegistries{};
  register_body_class(BodyClass::StaticBody);
  register_body_class(BodyClass::KinematicBody);
}

void declare_registered_materials() {
  const BodyRegistries& r = body_registries();
  for (const auto& [c, id] : r.materials) {
    if (c == BodyClass::StaticBody || c == BodyClass::KinematicBody) continue;
    const std::array<double, 4>* params = nullptr;
    for (const auto& [pc, p] : r.material_params)
      if (pc == c) params = &p;
    // A registered class without parameters stops the start-up here, before params is
    // dereferenced.
    if (!params) throw ECS::Error("Missing hash key: " + class_name(c));
    Material(id, (*params)[0], (*params)[1], (*params)[2], 0, (*params)[3]);
  }
  // material_id throws for a class that was never registered, so a rule can't name one.
  for (const auto& [a, b, kind] : r.collision_rules) MaterialCollisions(material_id(a), material_id(b), kind);
}

}  // namespace Engine
