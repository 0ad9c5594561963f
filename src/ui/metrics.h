// Screen geometry: the plot margins, the world window around the unit-square frame, and the
// metrics that place symbols, the cursor and screen labels.
#pragma once

#include "platform/screen.h"

namespace kv {

struct Geometry {
    // Margins around the frame, as fractions of it.
    float mleft = 0, mbottom = 0, mright = 0, mtop = 0;
    // Recomputed by screen_metrics.
    float stepx = 0, stepy = 0;    // one pixel of a 640 x 200 grid, in frame units
    float sym_dx = 0, sym_dy = 0;  // from a point to the corner a symbol image is stamped at
    float char_dx = 0, char_dy = 0;
    float Wtot = 0, Htot = 0, top1 = 0;
};

// Recomputes the metrics for the card code and clears the screen.
void screen_metrics(Geometry& g, int cardtype, Screen& screen);

// The world window (-mleft, -mbottom) to (1 + mright, 1 + mtop + extra_top).
void set_plot_window(const Geometry& g, Screen& screen, float extra_top = 0);

// The mapping from data values to frame fractions that dotted_box needs.
struct FrameMap {
    float xaxis_lo = 0, xspan = 1, yaxis_lo = 0, yspan = 1;
    bool logx = false, logy = false;
};

// Draws (or, drawn twice, erases) the dotted rectangle between two corners in data units with
// the dot image by exclusive-or; the dot spacing is a fraction of each side.
void dotted_box(Screen& screen, const FrameMap& map, const Image& dot, float spacing, float x1,
                float y1, float x2, float y2);

}  // namespace kv
