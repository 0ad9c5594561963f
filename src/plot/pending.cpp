// Entries of the plotting subsystem that are not built yet; each goes when its real one comes.
#include "plot/axes_menu.h"
#include "plot/draw_set.h"
#include "plot/options_menu.h"
#include "plot/pipeline.h"

namespace kv {

void screen_plot(Program&) {}
void plot_pipeline(Program&) {}
void plot_next_set(Program&) {}
void axes_menu(Program&) {}
void options_menu(Program&) {}
void draw_set(Program&) {}
void draw_points(Program&, int, int) {}

}  // namespace kv
