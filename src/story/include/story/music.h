#pragma once
// The game's music: the tracks of the container and the call that starts one.
#include <array>
#include <cstddef>
#include <cstdint>

struct MusicHandle {
  int32_t id;
  float volume;
};
// 0 stops the music; 1 to 3 the level tracks; 4 the endings and the last screens.
inline constexpr std::array<MusicHandle, 5> music_tracks = {
    MusicHandle{-1, 100.0f}, MusicHandle{0, 100.0f}, MusicHandle{1, 100.0f}, MusicHandle{2, 100.0f},
    MusicHandle{3, 100.0f}};
// Music of one of the tracks above.
void play_music(size_t index);
