/*
 * Starts a listed track; an index above 4 throws std::out_of_range.
 */
#include "story/music.h"

#include "engine/engine.h"

void play_music(size_t index) {
  const MusicHandle& m = music_tracks.at(index);
  Music(m.id, m.volume);
}
