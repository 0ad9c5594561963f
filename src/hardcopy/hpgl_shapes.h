// The geometry under the HPGL interpreter: strokes and outlines cut to a window, the hatching of a
// filled area, and Bézier curves in chords.
#pragma once

#include <vector>

#include "hardcopy/hpgl_interpreter.h"

namespace kv {

struct Box {
    double x0, y0, x1, y1;  // x0 <= x1, y0 <= y1
};

// The part of the stroke a-b inside the box; false when none of it is.
bool clip_segment(PlotterPoint& a, PlotterPoint& b, const Box& box);

// The outline cut to the box (its parts outside run along the box's edges); empty when it lies
// wholly outside.
Outline clip_outline(const Outline& outline, const Box& box);

// The strokes that hatch the outlines with lines `spacing` apart at `degrees` from the x axis,
// inside them by the even-odd or the winding rule; at most `most` lines across (a finer spacing
// is widened to that many).
std::vector<std::pair<PlotterPoint, PlotterPoint>> hatch(const std::vector<Outline>& outlines,
                                                         double spacing, double degrees,
                                                         bool even_odd, int most);

// How many lines hatch() draws across the outlines, at most `most`.
int hatch_lines(const std::vector<Outline>& outlines, double spacing, double degrees, int most);

// The cubic Bézier curve from p0 to p3 with the control points p1 and p2, in n chords: the n
// points after p0.
std::vector<PlotterPoint> bezier(PlotterPoint p0, PlotterPoint p1, PlotterPoint p2, PlotterPoint p3,
                                 int n);

}  // namespace kv
