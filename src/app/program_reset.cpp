#include "app/program_reset.h"

#include "game/config.h"
#include "game/globals.h"
#include "story/modal.h"

void reset_program_globals() {
  program_arguments().clear();
  player_list().clear();
  brother_list().clear();
  font_table().clear();
  reset_gui_panel_state();
  clear_shown_modals();
  clear_game_config();
}
