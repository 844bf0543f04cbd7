#pragma once
// The start of a run.

// Empties every program-wide value that a run fills (lists, fonts, panel state,
// shown screens, tuning record), so that a test can start the game again.
void reset_program_globals();
