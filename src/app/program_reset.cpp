#include "app/program_reset.h"

#include "game/config.h"
#include "game/globals.h"
#include "story/gui_panel.h"
#include "story/modal.h"

// Each module empties what it owns.
void reset_program_globals() {
  reset_game_globals();
  clear_game_config();
  clear_shown_modals();
  reset_gui_panel_state();
}
