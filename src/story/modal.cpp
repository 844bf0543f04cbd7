/*
 * Runs a story screen as a frame loop of its own and remembers which screens were shown.
 * show_modal wraps the text, stops the world, then redraws through draw_screen until a key ends
 * the loop. Each redraw nests panels through the shared GuiPanelState: one for the screen and,
 * inside it, one per line. That state has to be reset after every EngineProcess, or the panel
 * numbers would run on from frame to frame.
 */
#include "story/modal.h"

#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/engine_ids.h"
#include "game/globals.h"
#include "story/gui_panel.h"
#include "story/music.h"

namespace {

std::set<int32_t>& shown_modals() {
  static std::set<int32_t> shown;
  return shown;
}

// The last screens of the game: music instead of the centred picture, and
// only the quit request leaves them.
bool is_final_screen(int32_t id) {
  return id == static_cast<int32_t>(Modal::Won3) || id == static_cast<int32_t>(Modal::KilledByPressure) ||
         id == static_cast<int32_t>(Modal::KilledBySpikes) || id == static_cast<int32_t>(Modal::KilledByMonster);
}

// Opens a panel inside the current one and makes it current.
void open_panel(float px, float py, float w, float h, int32_t mode_w, int32_t mode_h) {
  GuiPanelState& gui = gui_panel_state();
  // Raised before use, so the first panel of a frame is 1 and 0 stays the screen itself.
  gui.counter += 1;
  Panel(gui.counter, gui.current, px, py, w, h, mode_w, mode_h);
  for (int32_t i = 0; i < 6; ++i) gui.coords[static_cast<size_t>(i)] = GetGUICoord(i);
  gui.current = gui.counter;
}

void draw_screen(int32_t id, const std::vector<std::string>& lines) {
  Background(id == static_cast<int32_t>(Modal::Welcome1) ? res::kModalTitleBackground : res::kModalBackground, 1.0f,
             1.0f, 0.0f, 0, colour::kUntinted);
  if (is_final_screen(id)) {
    play_music(4);
  } else {
    const float w = static_cast<float>(EngineGet(engine_get::kScreenWidth));
    const float h = static_cast<float>(EngineGet(engine_get::kScreenHeight));
    Sprite(res::kModalPicture, w * 0.5f, h * 0.5f, 1.0f, 1.0f, 0.0f, colour::kUntinted);
  }
  // Tests the optional, not the number in it, so kind 0 still draws its picture.
  if (const auto kind = modal_icon_kind(id))
    Sprite(item_sprite(*kind), 500.0f, 400.0f, 2.0f, 2.0f, 0.0f, colour::kUntinted);
  if (id == static_cast<int32_t>(Modal::GotoThirdLevel)) {
    DrawTiled(hero_tileset, 1, 450.0f, 540.0f, 1.0f, 1.0f, 0.0f, colour::kUntinted);
    DrawTiled(hero_tileset, 5, 500.0f, 500.0f, -1.5f, 1.5f, 0.0f, kBrotherTint);
  } else if (id == static_cast<int32_t>(Modal::GotoFirstLevel)) {
    Sprite(res::kModalPortal, 850.0f, 450.0f, 1.0f, 1.0f, 0.0f, colour::kUntinted);
  }
  const FontEntry& font = font_table().fetch(FontRole::Modals);

  GuiPanelState& gui = gui_panel_state();
  // A copy, since open_panel changes the state in place. The counter is not put back afterwards:
  // from a reset state with three lines, the screen is panel 1 and the lines are 2, 3 and 4, each
  // with parent 1.
  const GuiPanelState saved = gui;
  open_panel(150.0f, 100.0f, static_cast<float>(EngineGet(engine_get::kScreenWidth)),
             static_cast<float>(EngineGet(engine_get::kScreenHeight)), 2, 2);
  for (const auto& line : lines) draw_modal_line(line, font);
  gui.current = saved.current;
  gui.coords = saved.coords;
}

}  // namespace

void draw_modal_line(const std::string& text, const FontEntry& font) {
  GuiPanelState& gui = gui_panel_state();
  const GuiPanelState saved = gui;
  open_panel(10.0f, 5.0f, 300.0f, 35.0f, 1, 4);
  // gui is a reference, so these are the coordinates open_panel has just read for this line.
  DrawTextBoxed(font.handle, text.c_str(), gui.coords[0], gui.coords[1], gui.coords[2], gui.coords[3], 0, 0);
  gui.current = saved.current;
  gui.coords = saved.coords;
}

void show_modal(int32_t id) {
  // Numbers from 19 up are never recorded, so they show each time and modal_shown answers false
  // for them.
  if (id < static_cast<int32_t>(Modal::AlwaysShown)) {
    if (shown_modals().count(id)) return;
    shown_modals().insert(id);
  }
  // The text is wrapped once; the screen is drawn anew every frame it stays up.
  const std::vector<std::string> lines = modal_lines(modal_text(id));
  // The world stands still while the story is told.
  EngineSet(engine_set::kWorldSpeed, 0);
  for (;;) {
    draw_screen(id, lines);
    EngineProcess();
    // Done before the key checks, so that the caller also gets back a zeroed panel state.
    reset_gui_panel_state();
    if (KeyState(key_code::kQuitRequest) == key_state::kWentDown) break;
    if (!is_final_screen(id) && KeyState(key_code::kEnter) == key_state::kWentDown) break;
  }
  EngineSet(engine_set::kWorldSpeed, 1000);
}

bool modal_shown(int32_t id) { return shown_modals().count(id) > 0; }

void clear_shown_modals() { shown_modals().clear(); }
