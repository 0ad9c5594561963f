// The frame and the axes with their ticks and labels, on the screen and, while toplotter is on,
// on the plotter.
#pragma once

#include "core/program.h"

namespace kv {

// Clears the screen and draws the frame just outside the unit square; clears replot.
void draw_frame(Program& p);

// Lays out and draws the X axis and then the Y axis, linear or logarithmic, from the range.
void draw_axes(Program& p);

}  // namespace kv
