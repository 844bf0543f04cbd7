#pragma once
// Panel state of the story screens.
#include <array>
#include <cstdint>

// Panels opened since the last engine frame, the panel new panels go into
// (0 = the screen) and its coordinates. Reset after every engine frame.
struct GuiPanelState {
  int32_t counter = 0;
  int32_t current = 0;
  std::array<float, 6> coords{};
};
GuiPanelState& gui_panel_state();
void reset_gui_panel_state();
