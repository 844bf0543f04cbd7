/*
 * Renders a text score into 16-bit samples of one loop. The whole text is parsed first into voices
 * with their note tokens; then each voice is mixed into one shared buffer, the echo is added and
 * the sum is squeezed into range. The buffer is treated as a ring: what rings on past the end is
 * added at the start, so the loop point keeps its tails. Positions are counted in beats and become
 * seconds and samples only when a note is placed.
 */
#include "synth.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "canvas.h"

namespace res {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Attack, decay and release are in seconds, sustain is a share of the peak level, and vibrato is a
// depth in semitones. The values here hold for settings the voice line omits.
struct Voice {
  std::string name, wave = "sine";
  double volume = 0.3, attack = 0.01, decay = 0.2, sustain = 0.7, release = 0.2, vibrato = 0;
  std::vector<std::string> tokens;
};

// Semitones from A4 of a pitch name like "C#4"; throws on anything else.
double pitch_to_hz(const std::string& p, const std::string& where) {
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (p.size() < 2 || p[0] < 'A' || p[0] > 'G') throw std::runtime_error(where + ": bad pitch " + p);
  int semi = base[p[0] - 'A'];
  size_t i = 1;
  if (p[i] == '#') semi++, i++;
  else if (p[i] == 'b') semi--, i++;
  if (i >= p.size() || p.find_first_not_of("0123456789", i) != std::string::npos)
    throw std::runtime_error(where + ": bad pitch " + p);
  int octave = std::stoi(p.substr(i));
  // For C#4, semi is 1, so the distance is 1 - 9 + 0 = -8 semitones and the result about 277.2 Hz.
  int from_a4 = semi - 9 + (octave - 4) * 12;
  return 440.0 * std::pow(2.0, from_a4 / 12.0);
}

// Phase counts cycles, not radians, and f is the position within the current one.
double oscillator(const std::string& wave, double phase, double t, double hz, int seed_index) {
  double f = phase - std::floor(phase);
  if (wave == "sine") return std::sin(2 * kPi * f);
  if (wave == "triangle") return 4 * std::fabs(f - 0.5) - 1;
  if (wave == "square") return f < 0.5 ? 0.7 : -0.7;
  if (wave == "saw") return (2 * f - 1) * 0.7;
  if (wave == "organ")
    return 0.6 * std::sin(2 * kPi * f) + 0.3 * std::sin(4 * kPi * f) + 0.15 * std::sin(6 * kPi * f);
  if (wave == "bell") {
    double index = 2.5 * std::exp(-t * 3);
    // The modulator turns 3.5 times per cycle and so repeats only every second cycle; it needs the
    // full phase, as f would restart it halfway.
    return std::sin(2 * kPi * f + index * std::sin(2 * kPi * phase * 3.5));
  }
  if (wave == "noise") return hash01(int(t * 22050), seed_index, 7) * 2 - 1 + 0 * hz;
  throw std::runtime_error("unknown wave " + wave);
}

// The release multiplies a curve that keeps running, so a note let go during its attack fades
// without a jump. The time settings must be above zero, since they are divisors.
double envelope(const Voice& v, double t, double held) {
  double level;
  if (t < v.attack) level = t / v.attack;
  else if (t < v.attack + v.decay) level = 1 - (1 - v.sustain) * (t - v.attack) / v.decay;
  else level = v.sustain;
  if (t > held) {
    double r = (t - held) / v.release;
    level *= r >= 1 ? 0 : 1 - r;
  }
  return level;
}

}  // namespace

std::vector<sf::Int16> render_song(const std::string& text, const std::string& origin, unsigned rate) {
  double tempo = 0, beats = 0, echo_feedback = 0, echo_beats = 0;
  std::vector<Voice> voices;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    throw std::runtime_error(origin + ":" + std::to_string(number) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++number;
    // "#" starts a comment only at the start of a word; inside a pitch it is a sharp.
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
        line.erase(i);
        break;
      }
    std::istringstream words(line);
    std::string w;
    if (!(words >> w)) continue;
    if (w == "tempo") {
      if (!(words >> tempo) || tempo <= 0) fail("bad tempo");
    } else if (w == "beats") {
      if (!(words >> beats) || beats <= 0) fail("bad beats");
    } else if (w == "echo") {
      if (!(words >> echo_feedback >> echo_beats) || echo_feedback < 0 || echo_feedback >= 1 || echo_beats <= 0)
        fail("bad echo");
    } else if (w == "voice") {
      Voice v;
      if (!(words >> v.name)) fail("voice needs a name");
      for (std::string key; words >> key;) {
        if (key == "wave") {
          if (!(words >> v.wave)) fail("wave needs a value");
          // Called only for its exception, so that an unknown wave is refused even if the voice
          // never plays.
          oscillator(v.wave, 0, 0, 0, 0);
          continue;
        }
        double value;
        if (!(words >> value)) fail(key + " needs a value");
        if (key == "volume") v.volume = value;
        else if (key == "attack") v.attack = std::max(value, 0.001);
        else if (key == "decay") v.decay = std::max(value, 0.001);
        else if (key == "sustain") v.sustain = value;
        else if (key == "release") v.release = std::max(value, 0.001);
        else if (key == "vibrato") v.vibrato = value;
        else fail("unknown voice setting " + key);
      }
      voices.push_back(v);
    } else {
      // Any other first word begins a line of notes, which continues the latest voice; a part may
      // span several lines.
      if (voices.empty()) fail("notes before the first voice");
      do voices.back().tokens.push_back(w);
      while (words >> w);
    }
  }
  if (tempo <= 0 || beats <= 0) throw std::runtime_error(origin + ": tempo and beats are required");

  const double beat_s = 60.0 / tempo;
  const size_t length = size_t(beats * beat_s * rate);
  std::vector<double> mix(length, 0.0);
  int seed_index = 0;
  for (const Voice& v : voices) {
    // Without this, the modulo by the token count below would divide by zero.
    if (v.tokens.empty()) continue;
    double at = 0;  // in beats
    // The tokens start over until the loop is full, so a four-beat pattern plays four times in 16
    // beats. A duration must be positive for this to end.
    for (size_t k = 0; at < beats; k = (k + 1) % v.tokens.size()) {
      std::string tok = v.tokens[k];
      double dur = 1;
      if (auto colon = tok.find(':'); colon != std::string::npos) {
        dur = std::stod(tok.substr(colon + 1));
        tok = tok.substr(0, colon);
        if (dur <= 0) throw std::runtime_error(origin + ": bad duration in " + v.tokens[k]);
      }
      if (tok != "r") {
        std::vector<double> freqs;
        std::istringstream chord(tok);
        for (std::string p; std::getline(chord, p, '+');)
          freqs.push_back(p == "x" ? 0 : pitch_to_hz(p, origin + " voice " + v.name));
        // Sounding for 92% of its length sets a note off from the next: one beat at tempo 120 is
        // held for 0.46 s. A note running past the loop's end is shortened to it first.
        const double held = std::min(dur, beats - at) * beat_s * 0.92;
        const size_t start = size_t(at * beat_s * rate);
        const size_t n = size_t((held + v.release) * rate);
        ++seed_index;
        for (double hz : freqs) {
          double phase = 0;
          for (size_t s = 0; s < n; ++s) {
            double t = double(s) / rate;
            // Five swings a second, growing to full depth over the first half second.
            double vib = v.vibrato > 0 ? std::pow(2.0, v.vibrato / 12.0 * std::sin(2 * kPi * 5 * t) * std::min(t * 2, 1.0)) : 1;
            // Summing the phase step by step keeps the wave continuous while vibrato changes the
            // pitch.
            phase += hz * vib / rate;
            double sample = oscillator(v.wave, phase, t, hz, seed_index) * envelope(v, t, held) * v.volume;
            // The modulo wraps the tail to the start of the loop. Dividing by the root of the note
            // count keeps chords from growing in loudness with each added note.
            mix[(start + s) % length] += sample / std::sqrt(double(freqs.size()));
          }
        }
      }
      at += dur;
    }
  }
  if (echo_beats > 0) {
    const size_t delay = size_t(echo_beats * beat_s * rate);
    std::vector<double> wet(length, 0.0);
    // The first pass finds silence behind the start; the second finds the echo left at the end.
    // Adding length before subtracting keeps the unsigned index from going below zero.
    for (int pass = 0; pass < 2; ++pass)  // twice round, so the loop point carries the echo too
      for (size_t s = 0; s < length; ++s)
        wet[s] = (mix[(s + length - delay % length) % length] + wet[(s + length - delay % length) % length]) * echo_feedback;
    for (size_t s = 0; s < length; ++s) mix[s] += wet[s];
  }
  std::vector<sf::Int16> out(length);
  // tanh stays within -1..1, so loud sums bend gently instead of overflowing: a mix of 1.0 gives
  // 22847, and no sample passes 30000.
  for (size_t s = 0; s < length; ++s) out[s] = sf::Int16(std::tanh(mix[s]) * 30000);
  return out;
}

}  // namespace res
