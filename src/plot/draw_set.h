// Drawing one data set, subset by subset, on the screen and (while toplotter is on) the plotter.
#pragma once

#include <string_view>

#include "app/program.h"

namespace kv {

// Draws curset into the frame the pipeline prepared, with its legend on row 25.
void draw_set(Program& p);

// Draws points first ... last of curset in subsetcolour; the cursor uses it to redraw the tail
// of a set after a new break.
void draw_points(Program& p, int first, int last);

}  // namespace kv
