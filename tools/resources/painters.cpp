/*
 * Sends a picture name to the code that draws it: figures and backdrops are matched here, and
 * whatever remains goes to paint_interface, which throws on a name it does not know.
 */
#include "painters.h"

#include <algorithm>
#include <stdexcept>

#include "characters.h"

namespace res {

sf::Image paint(const std::string& name, const ArtBook& art) {
  if (name == "hero") return paint_hero_frames();
  if (name == "skeleton") return paint_skeleton_frames();
  if (name == "ghost") return paint_ghost_frames();
  static const char* backdrops[] = {"graveyard", "title", "catacombs", "deep_world", "story"};
  if (std::find(std::begin(backdrops), std::end(backdrops), name) != std::end(backdrops))
    return paint_backdrop(name, art);
  return paint_interface(name, art);
}

}  // namespace res
