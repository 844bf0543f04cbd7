/*
 * Keeps the arguments, entity lists and font table in one function-local static, and maps level
 * and item numbers to resources. The list and table accessors return references into that static,
 * so a reset empties the very objects that callers may already refer to.
 */
#include "game/globals.h"

// Any level other than 1, 2 and 5, including 0, gets the deep tileset.
int32_t level_tileset(int32_t level) {
  if (level == 1) return res::kIntroLevelTiles;
  if (level == 2 || level == 5) return res::kLevelTiles;
  return res::kDeepLevelTiles;
}

int32_t item_sprite(int32_t kind) {
  if (kind < 0 || kind >= static_cast<int32_t>(item_sprites.size())) throw ECS::Error("Index out of bounds");
  return item_sprites[static_cast<size_t>(kind)];
}

namespace {

// Everything of this file that a run fills, in one place, so that a new run
// starts from one assignment.
struct ProgramState {
  std::vector<std::string> arguments;
  std::vector<Entity> players;
  std::vector<Entity> brothers;
  FontTable fonts;
};

ProgramState& program_state() {
  // Built on the first call, so it is ready whenever an accessor first runs.
  static ProgramState state;
  return state;
}

}  // namespace

std::vector<std::string>& program_arguments() { return program_state().arguments; }

std::vector<Entity>& player_list() { return program_state().players; }

std::vector<Entity>& brother_list() { return program_state().brothers; }

Entity player() {
  if (player_list().empty()) throw ECS::Error("Index out of bounds");
  return player_list().front();
}

Entity brother() {
  if (brother_list().empty()) throw ECS::Error("Index out of bounds");
  return brother_list().front();
}

std::string font_role_name(FontRole role) {
  switch (role) {
    case FontRole::Debug: return "Debug";
    case FontRole::Inventory: return "Inventory";
    case FontRole::Level: return "Level";
    case FontRole::Modals: return "Modals";
  }
  // Reached only by a value outside the enumeration: a role cast from 7 yields "7".
  return std::to_string(static_cast<int32_t>(role));
}

// The reference points into the vector, so a later put of a new role may invalidate it.
const FontEntry& FontTable::fetch(FontRole role) const {
  for (const auto& [r, e] : entries_)
    if (r == role) return e;
  throw ECS::Error("Missing hash key: " + font_role_name(role));
}

void FontTable::put(FontRole role, const FontEntry& entry) {
  for (auto& [r, e] : entries_)
    if (r == role) {
      e = entry;
      return;
    }
  entries_.emplace_back(role, entry);
}

bool FontTable::has(FontRole role) const {
  for (const auto& [r, e] : entries_)
    if (r == role) return true;
  return false;
}

FontTable& font_table() { return program_state().fonts; }

void reset_game_globals() { program_state() = ProgramState{}; }
