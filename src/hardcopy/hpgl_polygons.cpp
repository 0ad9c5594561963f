// HPGL's areas: rectangles, wedges and the polygon buffer, edged, or filled by the fill type.
#include "hardcopy/hpgl_machine.h"

#include <algorithm>
#include <cmath>

namespace kv::hpgl {

// In the absolute form the two parameters are the opposite corner in user units. In the relative
// form they are an offset from the pen, scaled by kx() and ky(). The pen position itself is not
// changed.
void Interpreter::rectangle(bool absolute, bool filled) {
    if (polygon_mode_) return;
    PlotterPoint c = absolute ? plotter_point(p_[0], p_[1])
                              : PlotterPoint{pos_.x + p_[0] * kx(), pos_.y + p_[1] * ky()};
    if (!reachable(c)) return;
    const Outline o = {pos_, {c.x, pos_.y}, c, {pos_.x, c.y}};
    filled ? fill({o}, true) : edge(o);
}

// The pen stands at the centre. A negative radius turns the start angle by half a circle and its
// size is used from there on: radius -100 at 90 degrees starts the arc at 270 degrees with radius
// 100.
void Interpreter::wedge(bool filled) {
    if (polygon_mode_) return;
    const Vec c = user_point(pos_);
    const double r = p_[0], sweep = std::clamp(p_[2], -360.0, 360.0);
    const double a0 = p_[1] * pi / 180 + (r < 0 ? pi : 0);
    const int n = chords(sweep, chord_given(3), r);
    Outline o;
    const bool whole = std::fabs(sweep) >= 360;
    // A partial wedge starts at the centre, so the side that closes the outline gives the second
    // radius. A whole circle has no centre corner, and drops its last arc point because edge()
    // joins the ends itself.
    if (!whole) o.push_back(pos_);
    o.push_back(
        plotter_point(c.x + std::fabs(r) * std::cos(a0), c.y + std::fabs(r) * std::sin(a0)));
    for (PlotterPoint q : arc_points(c, std::fabs(r), a0, sweep, n)) o.push_back(q);
    if (whole) o.pop_back();
    // One unreachable corner drops the whole wedge, before anything is drawn.
    for (PlotterPoint& q : o)
        if (!reachable(q)) return;
    filled ? fill({o}, true) : edge(o);
}

void Interpreter::edge(const Outline& o) {
    for (std::size_t k = 0; k < o.size(); ++k) stroke(o[k], o[(k + 1) % o.size()]);
}

void Interpreter::polygon_mode(int what) {
    if (what == 0) {
        polygon_mode_ = true;
        poly_.clear();
        poly_.push_back({{pos_}, {false}});
        return;
    }
    if (!polygon_mode_) return;
    close_subpolygon();
    if (what == 2) polygon_mode_ = false;
}

// corners and drawn keep equal lengths: drawn[k] tells whether the side from corner k-1 to corner
// k is visible, so entry 0 is a mere placeholder.
void Interpreter::corner(PlotterPoint q, bool drawn) {
    if (!charge(1)) return;
    if (++corners_ > plotter::most_corners) {
        beyond_ = true;
        return;
    }
    // After a closed subpolygon, a drawn line starts the next one at the pen position, while a
    // move starts it at its own target.
    if (poly_.empty() || subpolygon_closed_) {
        poly_.push_back({{drawn ? pos_ : q}, {false}});
        subpolygon_closed_ = false;
        if (!drawn) return;
    } else if (!drawn && poly_.back().corners.size() == 1) {
        // Moves before the first side only shift the starting corner.
        poly_.back().corners[0] = q;
        return;
    }
    poly_.back().corners.push_back(q);
    poly_.back().drawn.push_back(drawn);
}

void Interpreter::close_subpolygon() {
    if (poly_.empty() || subpolygon_closed_) return;
    Subpolygon& sp = poly_.back();
    if (sp.corners.size() > 1) {
        const PlotterPoint first = sp.corners.front();
        // No side of zero length is added when the last corner already lies on the first.
        if (!(sp.corners.back() == first)) {
            sp.corners.push_back(first);
            sp.drawn.push_back(down_);
        }
        pos_ = first;
    }
    subpolygon_closed_ = true;
}

void Interpreter::edge_polygon() {
    for (const Subpolygon& sp : poly_)
        for (std::size_t k = 1; k < sp.corners.size(); ++k)
            if (sp.drawn[k]) stroke(sp.corners[k - 1], sp.corners[k]);
}

void Interpreter::fill_polygon(bool even_odd) {
    std::vector<Outline> outlines;
    // Sides made with the pen up still bound the area; only edge_polygon() leaves them out.
    for (const Subpolygon& sp : poly_)
        if (sp.corners.size() >= 3) outlines.push_back(sp.corners);
    if (!outlines.empty()) fill(std::move(outlines), even_odd);
}

void Interpreter::fill_type() {
    const long t = p_.empty() ? 1 : std::lround(p_[0]);
    if (t == 1 || t == 2 || p_.empty()) {
        set_.fill_type = 1;
    } else if (t == 3 || t == 4) {
        set_.fill_type = int(t);
        if (p_.size() >= 2) {
            // Zero stands for the default spacing, which fill() works out as a hundredth of
            // diagonal().
            set_.hatch_spacing = p_[1] > 0 && std::isfinite(p_[1]) ? p_[1] : 0;
            set_.hatch_user_units = set_.scaled;
        }
        if (p_.size() >= 3 && std::isfinite(p_[2])) set_.hatch_angle = std::fmod(p_[2], 360);
    } else if (t == 10) {
        set_.fill_type = 10;
        if (p_.size() >= 2) set_.shade = std::clamp(p_[1], 0.0, 100.0);
    } else {
        // Patterns of a printer's own (11, 21, 22): a solid fill stands for them.
        set_.fill_type = 1;
    }
}

void Interpreter::fill(std::vector<Outline> outlines, bool even_odd) {
    if (set_.window) {
        for (Outline& o : outlines) o = clip_outline(o, *set_.window);
        outlines.erase(std::remove_if(outlines.begin(), outlines.end(),
                                      [](const Outline& o) { return o.size() < 3; }),
                       outlines.end());
    }
    if (outlines.empty()) return;
    std::size_t points = 0;
    for (const Outline& o : outlines) points += o.size();
    if (!charge(double(points))) return;
    // Both passes of a cross-hatch are charged before either is drawn, so a refused charge leaves
    // no half-drawn hatch.
    if (set_.fill_type == 3 || set_.fill_type == 4) {
        double spacing = set_.hatch_spacing > 0
                             ? set_.hatch_spacing * (set_.hatch_user_units ? std::fabs(kx()) : 1)
                             : 0.01 * diagonal();
        // Each hatch line looks at every edge, and sorts its crossings.
        for (int pass = 0; pass < (set_.fill_type == 4 ? 2 : 1); ++pass)
            if (!charge(
                    2.0 * double(points) *
                    hatch_lines(outlines, spacing, set_.hatch_angle + 90 * pass, hatch_lines_most)))
                return;
        // Hatch lines are solid whatever the current line type, which is put back afterwards.
        sink_.line_type({});
        for (int pass = 0; pass < (set_.fill_type == 4 ? 2 : 1); ++pass)
            for (auto [a, b] :
                 hatch(outlines, spacing, set_.hatch_angle + 90 * pass, even_odd, hatch_lines_most))
                segment(a, b);
        sink_.line_type(dashes());
        return;
    }
    const double shade = set_.fill_type == 10 ? set_.shade / 100 : 1;
    if (shade <= 0) return;
    // Only the solid or shaded fill converts its corners here; hatch lines have gone out through
    // segment().
    for (Outline& o : outlines)
        for (PlotterPoint& q : o) q = to_sheet(q);
    mark();
    sink_.fill(outlines, even_odd, shade);
}

}  // namespace kv::hpgl
