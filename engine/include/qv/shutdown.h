// The end of the engine's life in a program.
#pragma once

namespace qv {

// Tears the engine down in a fixed order: the window back end (window and music) first,
// then physics and fonts. The program calls it before main returns, so that no engine
// state is left for the destructors of statics, which may run after the media library's
// own (its error stream among them). An engine call after it starts a fresh engine.
void shutdown();

}  // namespace qv
