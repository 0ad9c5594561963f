// Liang and Barsky's clipping for strokes, Sutherland and Hodgman's for outlines, and hatching
// by crossings along each hatch line.
#include "hardcopy/hpgl_shapes.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {
// Cuts strokes and outlines to an upright box, fills outlines with parallel strokes and turns
// cubic curves into chords, in functions that share no state. An outline is a list of points whose
// last joins the first. Both hatching functions measure the extent through across() and refuse the
// same input, so a count of 0 means that hatch() returns no strokes.
constexpr double pi = 3.14159265358979323846;
}

// Each side of the box narrows the range t0 to t1 of the stroke still visible, with a at 0 and b
// at 1. From (-5,5) to (15,5) in a box from 0 to 10, the left side gives t0 = 5/20 = 0.25 and the
// right t1 = 15/20 = 0.75, which leaves (0,5) to (10,5). On false neither point has been changed.
bool clip_segment(PlotterPoint& a, PlotterPoint& b, const Box& box) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0, t1 = 1;
    auto inside = [&](double p, double q) {
        // Parallel to this side, so there is nothing to divide by: the stroke is wholly in or
        // wholly out, and one lying on the side counts as in.
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!inside(-dx, a.x - box.x0) || !inside(dx, box.x1 - a.x) || !inside(-dy, a.y - box.y0) ||
        !inside(dy, box.y1 - a.y))
        return false;
    // Both ends are reckoned from the old a, which the next line may overwrite.
    const PlotterPoint from = a;
    if (t0 > 0) a = {from.x + t0 * dx, from.y + t0 * dy};
    if (t1 < 1) b = {from.x + t1 * dx, from.y + t1 * dy};
    return true;
}

Outline clip_outline(const Outline& outline, const Box& box) {
    Outline in = outline, out;
    // Each edge of the box in turn: keep what lies on its inner side.
    for (int edge = 0; edge < 4 && !in.empty(); ++edge) {
        auto inside = [&](PlotterPoint p) {
            switch (edge) {
                case 0:
                    return p.x >= box.x0;
                case 1:
                    return p.x <= box.x1;
                case 2:
                    return p.y >= box.y0;
                default:
                    return p.y <= box.y1;
            }
        };
        // Called just for p and q on different sides of the edge, so the divisor is not zero. The
        // coordinate across the edge is then set to v itself, as rounding could leave it slightly
        // off.
        auto cross = [&](PlotterPoint p, PlotterPoint q) {
            const double v = edge == 0 ? box.x0 : edge == 1 ? box.x1 : edge == 2 ? box.y0 : box.y1;
            const double t = edge < 2 ? (v - p.x) / (q.x - p.x) : (v - p.y) / (q.y - p.y);
            PlotterPoint r{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
            (edge < 2 ? r.x : r.y) = v;
            return r;
        };
        out.clear();
        for (std::size_t i = 0; i < in.size(); ++i) {
            const PlotterPoint p = in[i], q = in[(i + 1) % in.size()];
            const bool pin = inside(p), qin = inside(q);
            if (pin) out.push_back(p);
            if (pin != qin) out.push_back(cross(p, q));
        }
        std::swap(in, out);
    }
    return in;
}

namespace {

// The outlines' extent across hatch lines at that angle.
void across(const std::vector<Outline>& outlines, double c, double s, double& v0, double& v1) {
    v0 = INFINITY, v1 = -INFINITY;
    for (const Outline& o : outlines)
        for (PlotterPoint p : o) {
            const double v = -s * p.x + c * p.y;
            v0 = std::min(v0, v), v1 = std::max(v1, v);
        }
}

}  // namespace

int hatch_lines(const std::vector<Outline>& outlines, double spacing, double degrees, int most) {
    const double a = degrees * pi / 180;
    double v0, v1;
    across(outlines, std::cos(a), std::sin(a), v0, v1);
    // Written as negations so that NaN fails too. Without points v0 stays above v1, which the
    // first test catches.
    if (!(v1 >= v0) || !std::isfinite(v1 - v0) || !(spacing > 0) || most < 1) return 0;
    // The limit is applied before the cast, as a large quotient would not fit an int.
    return int(std::min<double>(most, (v1 - v0) / spacing + 1));
}

std::vector<std::pair<PlotterPoint, PlotterPoint>> hatch(const std::vector<Outline>& outlines,
                                                         double spacing, double degrees,
                                                         bool even_odd, int most) {
    std::vector<std::pair<PlotterPoint, PlotterPoint>> lines;
    // In a frame turned so that the hatch lines run along u; v across them.
    const double a = degrees * pi / 180, c = std::cos(a), s = std::sin(a);
    double v0, v1;
    across(outlines, c, s, v0, v1);
    if (!(v1 >= v0) || !std::isfinite(v1 - v0) || !(spacing > 0) || most < 1) return lines;
    // An extent of 100 with at most 10 lines widens a spacing of 2 to 10.
    spacing = std::max(spacing, (v1 - v0) / most);
    struct Crossing {
        double u;
        int dir;
    };
    std::vector<Crossing> xs;
    // Lines at whole multiples of the spacing, so that neighbouring areas hatch alike.
    for (double k = std::ceil(v0 / spacing); k * spacing <= v1; ++k) {
        const double v = k * spacing;
        xs.clear();
        for (const Outline& o : outlines)
            for (std::size_t i = 0; i < o.size(); ++i) {
                const PlotterPoint p = o[i], q = o[(i + 1) % o.size()];
                const double pv = -s * p.x + c * p.y, qv = -s * q.x + c * q.y;
                // Half open, so that a line through a corner crosses once.
                if ((pv <= v) == (qv <= v)) continue;
                const double t = (v - pv) / (qv - pv);
                const double pu = c * p.x + s * p.y, qu = c * q.x + s * q.y;
                xs.push_back({pu + t * (qu - pu), qv > pv ? 1 : -1});
            }
        std::sort(xs.begin(), xs.end(),
                  [](const Crossing& l, const Crossing& r) { return l.u < r.u; });
        int winding = 0;
        // Two nested squares drawn the same way round give directions such as 1, 1, -1, -1, hence
        // windings 1, 2, 1: the winding rule fills all three gaps, even-odd the first and third.
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            winding += xs[i].dir;
            const bool inside = even_odd ? (i % 2 == 0) : winding != 0;
            // Crossings that coincide would give a stroke of no length.
            if (!inside || xs[i + 1].u <= xs[i].u) continue;
            auto at = [&](double u) { return PlotterPoint{c * u - s * v, s * u + c * v}; };
            lines.push_back({at(xs[i].u), at(xs[i + 1].u)});
        }
    }
    return lines;
}

// Needs n of at least 1, as the last point is replaced by p3.
std::vector<PlotterPoint> bezier(PlotterPoint p0, PlotterPoint p1, PlotterPoint p2, PlotterPoint p3,
                                 int n) {
    std::vector<PlotterPoint> pts;
    for (int k = 1; k <= n; ++k) {
        const double t = double(k) / n, u = 1 - t;
        const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        pts.push_back({b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                       b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
    }
    pts.back() = p3;
    return pts;
}

}  // namespace kv
