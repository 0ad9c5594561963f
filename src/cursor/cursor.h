// The cursor: point-jumping and free, subset breaks, the seek of a reversal, zoom corners.
#pragma once

#include "core/program.h"

namespace kv {

// Runs until Esc. From the main menu zoommode is off; the Axes menu's Zoom turns it on.
void cursor(Program& p);

// The point a seek of the next X reversal lands on, searching the set's frame X values
// x[1 ... n] from point from + 10 onward; 0 when there is none.
int seek_reversal(const float* x, int n, int from);

// The point of x[1 ... n], y[1 ... n] nearest to (cx, cy); the lower number wins a tie.
int nearest_point(const float* x, const float* y, int n, float cx, float cy);

}  // namespace kv
