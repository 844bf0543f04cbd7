/*
 * Brings the engine up in a fixed order: settings, EngineInit, materials, tuning record, fonts.
 * The body registries must be filled before start_engine runs, because it declares materials from
 * them. The parsed tuning record becomes the game configuration, and the font handles go into the
 * shared font table under their roles.
 */
#include "app/engine_startup.h"

#include <string>

#include "app/body_classes.h"
#include "ecs/error.h"
#include "engine/engine.h"
#include "game/config.h"
#include "game/globals.h"

namespace {

void create_font(FontRole role, int32_t resource, int32_t size) {
  constexpr uint32_t kColour = 255;
  const int32_t handle = FontCreate(resource, size, kColour, 0, 1.0f, 1.0f);
  font_table().put(role, FontEntry{handle, size, kColour, 0, 1.0f, 1.0f});
}

}  // namespace

void start_engine() {
  EngineSet(4, 0);
  EngineSet(3, 1);
  EngineSet(8, 0);
  EngineSet(13, 671);
  EngineSet(14, 101);
  EngineSet(15, 208);
  EngineSet(16, 244);
  EngineInit("resources");

  Engine::declare_registered_materials();

  int32_t size = 0;
  const char* bytes = static_cast<const char*>(RawResource(res::kTuningRecord, &size));
  // A size of zero or less gives an empty text, so the end pointer never lies before the start.
  const std::string text(bytes, bytes + (size > 0 ? size : 0));
  GameConfig config;
  try {
    config = read_tuning_record(text);
  } catch (const ECS::Error& e) {
    // The record's messages give line and column only, the colour's not even
    // those: name the file they are in, and the key when the message can't.
    const std::string key = e.context().empty() ? "" : ", " + e.context();
    throw ECS::Error(e.what(), "in the tuning record, raw resource " + std::to_string(res::kTuningRecord) + " (" +
                                   RawResourceFile(res::kTuningRecord) + ")" + key + ":");
  }
  // Reached only when the record was read whole; a failed read leaves the configuration unset by
  // this function.
  set_game_config(config);

  create_font(FontRole::Debug, res::kFont, 12);
  create_font(FontRole::Inventory, res::kFont, 24);
  create_font(FontRole::Level, res::kFont, 36);
  create_font(FontRole::Modals, res::kModalFont, 36);
}
