#include <cstdio>

#include "app/run_game.h"
#include "game/fatal_report.h"
#include "qv/shutdown.h"

// The heap is the collector's from the first allocation on (the engine layer
// routes every allocation through it), before main runs.
int main(int argc, char** argv) {
  install_fatal_report();
  const int status = run_game(argc, argv);
  // The engine goes now, in its own order, not among the statics after main.
  qv::shutdown();
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}
