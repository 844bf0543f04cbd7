// Numbers the engine's functions take and give (see engine.h), named once for
// every caller.
#pragma once

#include <cstdint>

// Values read with EngineGet: the screen's size in pixels, and the camera
// view's extent before zoom.
namespace engine_get {
inline constexpr int32_t screen_width = 1;
inline constexpr int32_t screen_height = 2;
inline constexpr int32_t view_width = 100;
inline constexpr int32_t view_height = 101;
}  // namespace engine_get

// Settings written with EngineSet.
namespace engine_set {
inline constexpr int32_t world_speed = 9;  // thousandths; 0 stands the world still
}  // namespace engine_set

// What KeyState and MouseState report.
namespace key_state {
inline constexpr int32_t up = 0;
inline constexpr int32_t held = 1;
inline constexpr int32_t went_down = 2;
}  // namespace key_state

// Keys the game asks for by number outside the key binding tables.
namespace key_code {
inline constexpr int32_t quit_request = -1;  // the window's close request
inline constexpr int32_t enter = 58;
}  // namespace key_code

// Mouse buttons for MouseState and cursor axes for MouseGet.
namespace mouse {
inline constexpr int32_t left_button = 0;
inline constexpr int32_t right_button = 1;
inline constexpr int32_t x_axis = 0;
inline constexpr int32_t y_axis = 1;
}  // namespace mouse

// Drawing layers: below `screen` through the camera, from `screen` on in screen space.
namespace layer {
inline constexpr int32_t world = 1;
inline constexpr int32_t screen = 100;
}  // namespace layer

// BodyCoords modes: 0 and 2 read the body, 1 sets position and velocity, 3 adds to the velocity.
namespace coords_mode {
inline constexpr int32_t read = 0;
inline constexpr int32_t set = 1;
inline constexpr int32_t read_with_values = 2;
inline constexpr int32_t add_velocity = 3;
constexpr bool reads(int32_t mode) { return mode == read || mode == read_with_values; }
}  // namespace coords_mode

namespace colour {
inline constexpr uint32_t untinted = 0xFFFFFFFFu;
}  // namespace colour
