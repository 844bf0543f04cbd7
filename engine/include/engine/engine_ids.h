// Numbers the engine's functions take and give (see engine.h), named once for
// every caller.
#pragma once

#include <cstdint>

// Values read with EngineGet: the screen's size in pixels, and the camera
// view's extent before zoom.
namespace engine_get {
inline constexpr int32_t kScreenWidth = 1;
inline constexpr int32_t kScreenHeight = 2;
inline constexpr int32_t kViewWidth = 100;
inline constexpr int32_t kViewHeight = 101;
}  // namespace engine_get

// Settings written with EngineSet.
namespace engine_set {
inline constexpr int32_t kWorldSpeed = 9;  // thousandths; 0 stands the world still
}  // namespace engine_set

// What KeyState and MouseState report.
namespace key_state {
inline constexpr int32_t kUp = 0;
inline constexpr int32_t kHeld = 1;
inline constexpr int32_t kWentDown = 2;
}  // namespace key_state

// Keys the game asks for by number outside the key binding tables.
namespace key_code {
inline constexpr int32_t kQuitRequest = -1;  // the window's close request
inline constexpr int32_t kEnter = 58;
}  // namespace key_code

// Mouse buttons for MouseState and cursor axes for MouseGet.
namespace mouse {
inline constexpr int32_t kLeftButton = 0;
inline constexpr int32_t kRightButton = 1;
inline constexpr int32_t kXAxis = 0;
inline constexpr int32_t kYAxis = 1;
}  // namespace mouse

// Drawing layers: below `kScreen` through the camera, from `kScreen` on in screen space.
namespace layer {
inline constexpr int32_t kWorld = 1;
inline constexpr int32_t kScreen = 100;
}  // namespace layer

// BodyCoords modes: 0 and 2 read the body, 1 sets position and velocity, 3 adds to the velocity.
namespace coords_mode {
inline constexpr int32_t kRead = 0;
inline constexpr int32_t kSet = 1;
inline constexpr int32_t kReadWithValues = 2;
inline constexpr int32_t kAddVelocity = 3;
constexpr bool reads(int32_t mode) { return mode == kRead || mode == kReadWithValues; }
}  // namespace coords_mode

namespace colour {
inline constexpr uint32_t kUntinted = 0xFFFFFFFFu;
}  // namespace colour
