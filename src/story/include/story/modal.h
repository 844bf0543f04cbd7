#pragma once
// The story screens: each takes over the program with its own frame loop
// until the player dismisses it.
#include <cstdint>

#include "story/modal_texts.h"

struct FontEntry;

// Shows screen `id`; screens below AlwaysShown return at once when already
// shown in this run. "Missing hash key: " + name for a screen without a text.
void show_modal(int32_t id);
inline void show_modal(Modal id) { show_modal(static_cast<int32_t>(id)); }

// Draws one line of a screen as a panel of its own inside the current panel.
void draw_modal_line(const std::string& text, const FontEntry& font);

bool modal_shown(int32_t id);
// Forgets the screens shown (a new run).
void clear_shown_modals();
