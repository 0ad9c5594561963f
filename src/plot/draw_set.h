// Drawing one data set, subset by subset, on the screen and (while toplotter is on) the plotter.
#pragma once

#include <string_view>

#include "core/program.h"

namespace kv {

// Draws curset into the frame the pipeline prepared, with its legend on row 25.
void draw_set(Program& p);

// Draws points first ... last of curset in subsetcolour; the cursor uses it to redraw the tail
// of a set after a new break.
void draw_points(Program& p, int first, int last);

// One point's symbol at frame coordinates (x, y): the screen image and, on the plotter, the
// drawn shape or the symbol-mode character, filled when fill is "F". With nolines 0 the plotter
// pen goes down again afterwards for the line to the next point.
void draw_symbol(Program& p, float x, float y, std::string_view symbol, std::string_view fill,
                 bool shape, bool nolines);

// Whether the plotter draws the set's symbol as a shape (its shapesym, for a symbol that names
// one) or as the character of its symbol mode.
bool drawn_as_shape(const Store& st, std::size_t set);

// The screen half of draw_symbol: stamps the letter's image (none while keysym_off is on).
void screen_symbol(Program& p, float x, float y, std::string_view symbol);

// The plotter half: one UC line for "T", "S" and "D", nothing for other letters.
void plotter_shape(Program& p, std::string_view symbol);

// The flashing display of curset (linestyle "F"): blinking dots moved with the arrow keys.
void flashing_display(Program& p);

}  // namespace kv
