#pragma once
// A tiny synthesiser for the music tracks. A song text holds:
//   tempo <beats per minute>
//   beats <length of the song in beats>     (every voice repeats its line to fill it)
//   echo <feedback 0..1> <delay in beats>   (optional)
//   voice <name> wave <sine|triangle|square|saw|noise|bell|organ> [volume v]
//         [attack s] [decay s] [sustain 0..1] [release s] [vibrato semitones]
//   <note tokens of that voice, any number of lines>
// A note token is a pitch (C4, F#3, Bb2), a chord (A3+C4+E4), "x" (a hit, for
// noise) or "r" (rest), optionally followed by ":<beats>" (default 1).
// The song loops seamlessly: tails that run past the end are folded back to the start.
#include <SFML/Config.hpp>
#include <string>
#include <vector>

namespace res {

std::vector<sf::Int16> render_song(const std::string& text, const std::string& origin, unsigned sample_rate);

}  // namespace res
