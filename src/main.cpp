#include <cstdio>

#include "app/run_game.h"
#include "game/fatal_report.h"

// The heap is the collector's from the first allocation on (the engine layer
// routes every allocation through it), before main runs.
int main(int argc, char** argv) {
  install_fatal_report();
  const int status = run_game(argc, argv);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}
