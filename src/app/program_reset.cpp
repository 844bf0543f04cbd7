#include "app/program_reset.h"

#include "game/config.h"
#include "game/globals.h"
#include "level_build/level_ahead.h"
#include "story/gui_panel.h"
#include "story/modal.h"

// Each module empties what it owns.
void reset_program_globals() {
  // A level made ahead for the last run is of no use to the next.
  level::cancel_level_ahead();
  reset_game_globals();
  clear_game_config();
  clear_shown_modals();
  reset_gui_panel_state();
}
