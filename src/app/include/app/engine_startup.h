#pragma once
// Starting the engine: its settings, the resource container "resources", the
// tuning record from raw resource 0 and the four fonts.

// Runs once, as the first init step of the game. Every failure is fatal.
void start_engine();
