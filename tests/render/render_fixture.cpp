/*
 * Prepares the global state that the drawing tests share and turns recorded engine calls into
 * comparable strings. SetUp resets the engine before it creates the fonts, and drawn() empties the
 * engine's record as it filters and describes it.
 */
#include "render/render_fixture.h"

#include <cstdio>

#include "game/globals.h"

std::string describe(const qv::headless::Call& c) {
  std::string out = c.fn;
  for (int k = 0; k < c.n_ints; ++k) {
    out += ' ';
    out += std::to_string(c.i(k));
  }
  for (int k = 0; k < c.n_floats; ++k) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %g", c.f(k));
    out += buf;
  }
  if (!c.text.empty()) {
    out += " '";
    out += c.text;
    out += '\'';
  }
  return out;
}

// Taking the calls also discards those not named in `names`, so a test that needs several kinds
// must ask for them together.
std::vector<std::string> drawn(const std::vector<std::string>& names) {
  static const std::vector<std::string> drawing = {"SetLayer", "Sprite", "DrawTiled", "TexturedTriangle", "DrawText",
                                                   "DrawTextBoxed", "DebugPhysicsRender", "Camera"};
  const std::vector<std::string>& wanted = names.empty() ? drawing : names;
  std::vector<std::string> out;
  for (const auto& c : qv::headless::take_calls())
    for (const auto& n : wanted)
      if (c.is(n)) out.push_back(describe(c));
  return out;
}

void RenderTest::SetUp() {
  qv::headless::reset();
  EngineInit("resources");
  set_game_config(config);
  font_table().clear();
  debug_font = FontCreate(0, 12, 255, 0, 1.0f, 1.0f);
  inventory_font = FontCreate(0, 24, 255, 0, 1.0f, 1.0f);
  font_table().put(FontRole::Debug, FontEntry{.handle = debug_font, .size = 12});
  font_table().put(FontRole::Inventory, FontEntry{.handle = inventory_font, .size = 24});
  player_list().clear();
  // The set-up's own calls are dropped, so a test sees only what it caused.
  qv::headless::take_calls();
}

// These are globals and would otherwise carry over into the next test.
void RenderTest::TearDown() {
  clear_game_config();
  font_table().clear();
  player_list().clear();
}
