#pragma once
// The animated characters, drawn as jointed figures so that a walking cycle is
// a table of joint angles rather than hand-drawn frames. All face right.
#include <SFML/Graphics/Image.hpp>

namespace res {

sf::Image paint_hero_frames();      // 64x64: 0 standing, 1 airborne, 2-5 walking
sf::Image paint_skeleton_frames();  // 40x40: 0-9 walking, 10 spare, 11-14 falling apart
sf::Image paint_ghost_frames();     // 40x40: 0-8 floating, 9 gone

}  // namespace res
