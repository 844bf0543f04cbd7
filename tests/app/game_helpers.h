#pragma once
// Shared helpers of the program-frame tests: scripted runs on the headless
// engine and a compact account of what the player saw and heard.
#include <map>
#include <string>
#include <vector>

#include "qv/headless.h"
#include "story/modal_texts.h"

namespace test_game {

// Enter goes down in every odd frame from `first` on, so every story screen
// leaves within two of its passes.
inline std::string enter_taps(int first = 1, int frames = 400) {
  std::string s;
  for (int f = first; f < first + frames; f += 2) s += std::to_string(f) + " tap Enter\n";
  return s;
}

// The screens shown and the music played, in order: "S<id>" for each screen
// (one entry however many passes it took; "+M" when it plays music itself),
// "M<id>" for music outside a screen.
inline std::vector<std::string> story(const std::vector<qv::headless::Call>& calls) {
  std::map<std::string, int32_t> first_lines;
  for (const int32_t id : modal_text_ids()) first_lines[modal_lines(modal_text(id)).front()] = id;
  std::vector<std::string> out;
  bool in_pass = false;
  bool pass_music = false;
  int32_t screen = -1;
  std::string last_screen;
  for (const auto& c : calls) {
    if (c.is("Background")) {
      in_pass = true;
      pass_music = false;
      screen = -1;
    } else if (c.is("Music")) {
      if (in_pass) {
        pass_music = true;
      } else {
        std::string entry = "M";
        entry += std::to_string(c.i(0));
        out.push_back(entry);
        last_screen.clear();
      }
    } else if (c.is("DrawTextBoxed") && in_pass && screen < 0) {
      const auto it = first_lines.find(c.text);
      screen = it == first_lines.end() ? 99 : it->second;
    } else if (c.is("EngineProcess") && in_pass) {
      in_pass = false;
      if (screen >= 0) {
        std::string entry = "S";
        entry += std::to_string(screen);
        if (pass_music) entry += "+M";
        if (entry != last_screen) out.push_back(entry);
        last_screen = entry;
      }
    }
  }
  return out;
}

inline int count_calls(const std::vector<qv::headless::Call>& calls, const char* name) {
  int n = 0;
  for (const auto& c : calls) n += c.is(name);
  return n;
}

}  // namespace test_game
