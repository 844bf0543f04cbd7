/*
 * Keeps one panel state for the whole program, zeroed by assignment.
 */
#include "story/gui_panel.h"

GuiPanelState& gui_panel_state() {
  static GuiPanelState state;
  return state;
}

void reset_gui_panel_state() { gui_panel_state() = GuiPanelState{}; }
