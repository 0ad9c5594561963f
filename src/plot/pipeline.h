// The plot pipeline: one drawing path for the screen and, while toplotter is on, the plotter.
#pragma once

#include "core/program.h"

namespace kv {

// The main-menu item "Screen-Plot": commits a newly read set and draws it, rescaling if needed.
void screen_plot(Program& p);

// A full redraw of frame, axes and every set.
void plot_pipeline(Program& p);

// Draws set plotfile of a pass over all sets.
void plot_next_set(Program& p);

// Carries a pass over all sets on to its end, set by set, as the main loop does after
// "Screen-Plot".
void finish_pass(Program& p);

}  // namespace kv
