#pragma once
// Program-wide values fixed at start-up and shared by every subsystem: the
// resource numbers, the player and brother lists, the command-line arguments
// and the font table.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/components.h"
#include "game/config.h"

// ---- Resource numbers of the container "resources" -------------------------

namespace res {

// Raw resource holding the tuning record.
constexpr int32_t kTuningRecord = 0;
// Font resources: the first serves the debug, inventory and level fonts, the
// second the story screens.
constexpr int32_t kFont = 0;
constexpr int32_t kModalFont = 1;

// Pictures.
constexpr int32_t kBackgroundDefault = 0;   // levels 2 and 5 (and before the first level)
constexpr int32_t kBackgroundDeep = 1;      // levels 3 and 4
constexpr int32_t kStatuette = 2;
constexpr int32_t kModalPortal = 3;         // level text of the second level
constexpr int32_t kCompass = 4;             // compass lying in a level
constexpr int32_t kCompassDial = 5;
constexpr int32_t kCompassNeedle = 6;
constexpr int32_t kFlower = 7;
constexpr int32_t kBackgroundIntro = 8;     // level 1
constexpr int32_t kHpBarBack = 9;
constexpr int32_t kHpBarFrame = 10;
constexpr int32_t kHpBarFill = 11;
constexpr int32_t kModalTitleBackground = 12;
constexpr int32_t kModalPicture = 15;       // centred on every screen without music
constexpr int32_t kRope = 16;
constexpr int32_t kModalBackground = 17;
constexpr int32_t kSugarSkull = 18;

// Tilesets.
constexpr int32_t kGhostTiles = 0;
constexpr int32_t kDeepLevelTiles = 1;      // levels 3 and 4
constexpr int32_t kSkeletonTiles = 3;
constexpr int32_t kLevelTiles = 4;          // levels 2 and 5
constexpr int32_t kIntroLevelTiles = 6;     // level 1

}  // namespace res

// Which of the hero pictures the player and brother use; the tileset is twice it.
inline constexpr uint8_t hero_variant = 1;
inline constexpr int32_t hero_tileset = 2 * hero_variant;
// The brother is the hero picture, faded.
inline constexpr uint32_t kBrotherTint = 0xFFFFFF96u;

// Level tileset by level number.
int32_t level_tileset(int32_t level);

// Picture of each item kind (0 statuette, 1 sugar skull, 2 flower, 3 compass, 4 rope).
inline constexpr std::array<int32_t, 5> item_sprites = {res::kStatuette, res::kSugarSkull, res::kFlower,
                                                        res::kCompass, res::kRope};
// "Index out of bounds" for a kind outside 0..4.
int32_t item_sprite(int32_t kind);

inline constexpr int32_t kCompassSprite = res::kCompassDial;
inline constexpr int32_t kCompassNeedleSprite = res::kCompassNeedle;

// ---- Lists and arguments ---------------------------------------------------------

// The command-line arguments after the program name.
std::vector<std::string>& program_arguments();

// The player is player_list()[0]; the level build empties the list and
// appends the new player. The same for the brother.
std::vector<Entity>& player_list();
std::vector<Entity>& brother_list();
// First element; "Index out of bounds" when the list is empty.
Entity player();
Entity brother();

// ---- Fonts --------------------------------------------------------------------

enum class FontRole : int32_t { Debug = 0, Inventory = 1, Level = 2, Modals = 3 };
// The member's name, or the number for a value outside the enumeration.
std::string font_role_name(FontRole role);

struct FontEntry {
  int32_t handle = 0;
  int32_t size = 0;
  uint32_t colour = 0;
  int32_t style = 0;
  float scale_x = 1.0f;
  float scale_y = 1.0f;
};

class FontTable {
 public:
  // "Missing hash key: " + the role's name when it has no font.
  const FontEntry& fetch(FontRole role) const;
  void put(FontRole role, const FontEntry& entry);
  bool has(FontRole role) const;
  size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

 private:
  std::vector<std::pair<FontRole, FontEntry>> entries_;
};

FontTable& font_table();

// ---- Start of a run -----------------------------------------------------------------

// Empties the arguments, the lists and the font table, so that a test can start the
// game again.
void reset_game_globals();
