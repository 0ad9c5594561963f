// HPGL's lines: dash patterns, pens' widths, ends and colours, ticks, circles, arcs, Bézier
// curves and encoded polylines.
#include "hardcopy/hpgl_machine.h"

#include <algorithm>
#include <cmath>

namespace kv::hpgl {

// A user pattern stands in for the fixed one when it is not empty. Type 0 has no pattern in either
// table, so like solid it gives an empty list. With type 2, a pattern length of 4 % and the
// default P1 and P2 (diagonal about 12322 units), dash and gap are each about 246 units.
std::vector<double> Interpreter::dashes() const {
    std::vector<double> d;
    if (set_.ltype < 0) return d;
    const std::vector<double>& pattern = set_.user_types[std::size_t(set_.ltype)].empty()
                                             ? fixed_types[std::size_t(set_.ltype)]
                                             : set_.user_types[std::size_t(set_.ltype)];
    for (double pct : pattern) d.push_back(pct / 100 * set_.pattern / 100 * diagonal());
    return d;
}

void Interpreter::line_type() {
    if (p_.empty()) {
        set_.ltype = -1;
        sink_.line_type({});
        return;
    }
    long t = std::lround(p_[0]);
    if (t < -8 || t > 8) return;
    // A length outside 0 to 100 percent leaves the earlier one in force, while the type still
    // changes.
    if (p_.size() >= 2 && p_[1] > 0 && p_[1] <= 100) set_.pattern = p_[1];
    set_.ltype = int(std::labs(t));
    sink_.line_type(dashes());
}

// The shares are scaled to add up to 100, so UL 1,3,1 is stored as 75 and 25. Each early return
// leaves the stored patterns as they were.
void Interpreter::user_line_type() {
    if (p_.empty()) {
        for (auto& t : set_.user_types) t.clear();
    } else {
        const long t = std::labs(std::lround(p_[0]));
        if (t < 1 || t > 8) return;
        std::vector<double> pattern;
        double total = 0;
        for (std::size_t k = 1; k < p_.size() && k <= 20; ++k) {
            if (p_[k] < 0) return;
            pattern.push_back(p_[k]);
            total += p_[k];
        }
        // An odd count gets a gap of zero, so that dashes and gaps keep their places when the
        // pattern repeats: 2,1,1 becomes 50,25,25,0.
        if (pattern.size() % 2) pattern.push_back(0);
        // Lengths that are all zero would divide by zero below. An index with no lengths passes
        // and stores an empty pattern, which brings the fixed one back.
        if (!pattern.empty() && !(total > 0)) return;
        for (double& v : pattern) v = v / total * 100;
        set_.user_types[std::size_t(t)] = pattern;
    }
    // The pattern in use may be the one just changed, and the sink holds only lengths worked out
    // earlier.
    if (set_.ltype > 0) sink_.line_type(dashes());
}

// A pen's own width goes before the common one, and -1 asks for the sink's. A relative width of
// 0.1 % of the default diagonal comes to about 0.31 mm. The result depends on pen_, so this must
// run again after each change of pen.
void Interpreter::pen_attributes() {
    std::optional<double> w = set_.width_all;
    if (auto it = set_.width_pen.find(pen_); it != set_.width_pen.end()) w = it->second;
    double mm = -1;
    if (w) mm = set_.width_relative ? *w / 100 * diagonal() / plotter::units_per_mm : *w;
    sink_.pen_width(std::min(mm, 50.0));
    if (set_.attributes)
        sink_.line_ends(set_.end, set_.join, set_.miter);
    else
        sink_.line_ends(std::nullopt, std::nullopt, 5);
}

void Interpreter::pen_width() {
    if (p_.empty()) {
        set_.width_all.reset();
        set_.width_pen.clear();
    } else if (std::isfinite(p_[0]) && p_[0] >= 0) {
        if (p_.size() >= 2) {
            // The stream chooses the pen numbers, so the map is held to 256 entries.
            if (set_.width_pen.size() < 256)
                set_.width_pen[int(std::clamp(std::lround(p_[1]), -1L, 1L << 16))] = p_[0];
        } else {
            set_.width_all = p_[0];
            set_.width_pen.clear();
        }
    }
    pen_attributes();
}

void Interpreter::line_attributes() {
    if (p_.empty()) {
        set_.attributes = false;
    } else {
        set_.attributes = true;
        // A last kind without its value is ignored. The casts below rely on the order of the
        // enumerators: value 1 is the first of them.
        for (std::size_t k = 0; k + 1 < p_.size(); k += 2) {
            const long kind = std::lround(p_[k]), v = std::lround(p_[k + 1]);
            if (kind == 1 && v >= 1 && v <= 4) set_.end = LineEnd(v - 1);
            if (kind == 2 && v >= 1 && v <= 6) set_.join = LineJoin(v - 1);
            if (kind == 3 && p_[k + 1] >= 1) set_.miter = std::min(p_[k + 1], 1e4);
        }
    }
    pen_attributes();
}

void Interpreter::pen_colour() {
    if (p_.empty()) {
        sink_.pen_colour(-1, std::nullopt);
        return;
    }
    const int pen = int(std::clamp(std::lround(p_[0]), 0L, 1L << 16));
    if (p_.size() < 4) {
        sink_.pen_colour(pen, std::nullopt);
        return;
    }
    unsigned rgb = 0;
    for (int k = 0; k < 3; ++k) {
        const double black = set_.range[std::size_t(2 * k)],
                     white = set_.range[std::size_t(2 * k + 1)];
        // CR's black maps to 0 and its white to 1, also when black is the larger number. In a
        // range of 0 to 100, 50 gives 0.5 and so 128 of 255. Equal ends would divide by zero and
        // give 0.
        double v = white != black ? (p_[std::size_t(k) + 1] - black) / (white - black) : 0;
        v = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0;
        rgb = rgb << 8 | unsigned(std::lround(v * 255));
    }
    sink_.pen_colour(pen, rgb);
}

// The tick is drawn whether the pen is up or down, and pos_ stays. An XT tick measures the height
// between P1 and P2: 0.5 % of the default 7200 is 36 units each way.
void Interpreter::tick(bool x_tick) {
    if (polygon_mode_) return;
    const double span =
        x_tick ? std::fabs(set_.p2.y - set_.p1.y) : std::fabs(set_.p2.x - set_.p1.x);
    const double plus = set_.tick_plus / 100 * span, minus = set_.tick_minus / 100 * span;
    if (!std::isfinite(plus + minus) || (plus == 0 && minus == 0)) return;
    PlotterPoint a = pos_ + (x_tick ? Vec{0, -minus} : Vec{-minus, 0});
    PlotterPoint b = pos_ + (x_tick ? Vec{0, plus} : Vec{plus, 0});
    if (reachable(a) && reachable(b)) segment(a, b);
}

int Interpreter::chords(double degrees, double chord, double radius) const {
    if (set_.chord_deviation) {
        const double r = std::fabs(radius);
        // A chord of angle t lies at most r(1 - cos(t/2)) from its arc, solved here for t. Radius
        // 100 and distance 1 give about 16.2 degrees, so 23 chords for a circle. A distance of the
        // radius or more gives the widest chord.
        chord = r > 0 && chord > 0 && chord < r ? 2 * std::acos(1 - chord / r) * 180 / pi : 180;
    }
    if (!std::isfinite(chord)) chord = default_chord;
    chord = std::clamp(chord, 0.5, 180.0);
    // The small subtraction keeps rounding noise just above a whole number from adding a chord.
    return std::max(1, int(std::ceil(std::fabs(degrees) / chord - 1e-9)));
}

std::vector<PlotterPoint> Interpreter::arc_points(Vec c, double r, double a0, double degrees,
                                                  int n) const {
    std::vector<PlotterPoint> pts;
    const double sweep = degrees * pi / 180;
    for (int k = 1; k <= n; ++k) {
        // Each angle is worked out from a0 afresh, so rounding does not add up along the arc.
        const double a = a0 + sweep * k / n;
        pts.push_back(plotter_point(c.x + r * std::cos(a), c.y + r * std::sin(a)));
    }
    return pts;
}

void Interpreter::circle() {
    const Vec c = user_point(pos_);
    const double r = p_[0];
    const int n = chords(360, chord_given(1), r);
    PlotterPoint last = plotter_point(c.x + r, c.y);
    if (!reachable(last)) return;
    std::vector<PlotterPoint> pts = arc_points(c, r, 0, 360, n);
    pts.back() = last;  // closed exactly
    // All points are checked before the first stroke, so a circle is drawn whole or not at all.
    for (PlotterPoint& q : pts)
        if (!reachable(q)) return;
    if (polygon_mode_) {
        close_subpolygon();
        poly_.push_back({{last}, {false}});
        subpolygon_closed_ = false;
        for (PlotterPoint q : pts) corner(q, true);
        close_subpolygon();
        return;
    }
    for (PlotterPoint q : pts) {
        segment(last, q);
        last = q;
    }
}

// Radius and starting angle come from the pen's place, so only the centre and sweep are given.
// pen_to makes each point a stroke, a pen-up move or a polygon corner.
void Interpreter::arc_from_pen(Vec c, double degrees, double chord) {
    const Vec from = user_point(pos_);
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
    // More than a full turn draws the full turn, in as many chords.
    degrees = std::clamp(degrees, -360.0, 360.0);
    const double r = std::hypot(from.x - c.x, from.y - c.y);
    const int n = chords(degrees, chord, r);
    for (PlotterPoint q : arc_points(c, r, std::atan2(from.y - c.y, from.x - c.x), degrees, n)) {
        if (!reachable(q)) return;
        pen_to(q);
    }
    cr_ = pos_;
}

void Interpreter::arc(bool absolute) {
    const Vec from = user_point(pos_);
    const Vec c = absolute ? Vec{p_[0], p_[1]} : Vec{from.x + p_[0], from.y + p_[1]};
    arc_from_pen(c, p_[2], chord_given(3));
}

void Interpreter::three_point_arc(bool absolute) {
    const Vec a = user_point(pos_);
    const Vec b = absolute ? Vec{p_[0], p_[1]} : Vec{a.x + p_[0], a.y + p_[1]};
    const Vec e = absolute ? Vec{p_[2], p_[3]} : Vec{a.x + p_[2], a.y + p_[3]};
    const double chord = chord_given(4);
    if (a.x == e.x && a.y == e.y) {
        // Back to the start: the circle with the middle point across it.
        arc_from_pen({(a.x + b.x) / 2, (a.y + b.y) / 2}, 360, chord);
        return;
    }
    const double d = 2 * (a.x * (b.y - e.y) + b.x * (e.y - a.y) + e.x * (a.y - b.y));
    const double scale = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y),
                                   std::fabs(e.x), std::fabs(e.y), 1.0});
    // d is zero when the three points lie on one line, and would be the divisor of the centre
    // below. It grows with the square of the coordinates, so the tolerance does too.
    if (!std::isfinite(d) || std::fabs(d) <= 1e-12 * scale * scale) {
        PlotterPoint q = plotter_point(e.x, e.y);
        if (reachable(q)) pen_to(q);
        cr_ = pos_;
        return;
    }
    const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, e2 = e.x * e.x + e.y * e.y;
    const Vec c{(a2 * (b.y - e.y) + b2 * (e.y - a.y) + e2 * (a.y - b.y)) / d,
                (a2 * (e.x - b.x) + b2 * (a.x - e.x) + e2 * (b.x - a.x)) / d};
    auto angle = [&](Vec p) { return std::atan2(p.y - c.y, p.x - c.x); };
    auto ccw = [](double from, double to) {
        double d = std::fmod(to - from, 2 * pi);
        return d < 0 ? d + 2 * pi : d;
    };
    const double to_end = ccw(angle(a), angle(e)), to_mid = ccw(angle(a), angle(b));
    // The arc runs counterclockwise if that way meets the middle point before the end, otherwise
    // clockwise. From (1,0) to (-1,0), a middle point (0,1) gives 180 degrees and (0,-1) gives
    // -180.
    const double sweep = to_mid < to_end ? to_end : to_end - 2 * pi;
    arc_from_pen(c, sweep * 180 / pi, chord);
    PlotterPoint q = plotter_point(e.x, e.y);
    // The last chord ends only within rounding of the end point, so the pen is set exactly on it
    // for what follows.
    if (reachable(q) && !polygon_mode_) pos_ = q, cr_ = q;
}

void Interpreter::curves(bool absolute) {
    for (std::size_t k = 0; k + 5 < p_.size(); k += 6) {
        const PlotterPoint start = pos_;
        PlotterPoint c[3];
        for (int j = 0; j < 3; ++j) {
            const double ux = p_[k + 2 * j], uy = p_[k + 2 * j + 1];
            c[j] = absolute ? plotter_point(ux, uy)
                            : PlotterPoint{start.x + ux * kx(), start.y + uy * ky()};
            if (!reachable(c[j])) return;
        }
        // The path through the control points is at least as long as the curve, so one chord per
        // 40 units of it is fine enough up to the limit of 200.
        const double length = std::hypot(c[0].x - start.x, c[0].y - start.y) +
                              std::hypot(c[1].x - c[0].x, c[1].y - c[0].y) +
                              std::hypot(c[2].x - c[1].x, c[2].y - c[1].y);
        const int n = int(std::clamp(std::ceil(length / plotter::units_per_mm), 1.0, 200.0));
        for (PlotterPoint q : bezier(start, c[0], c[1], c[2], n)) pen_to(q);
        cr_ = pos_;
    }
}

// This reads the stream itself at i_, since the digits are not ordinary numbers. The flag
// characters lie below 63, outside both digit ranges. Fraction and seven-bit mode last until the
// end of the instruction or a new flag; "<" and "=" serve one point.
void Interpreter::encoded_polyline() {
    bool seven = false, up_next = false, absolute_next = false;
    double fraction = 1;
    auto digit = [&](unsigned char c) {
        return seven ? (c >= 63 && c <= 126) : (c >= 63 && c <= 126) || (c >= 191 && c <= 254);
    };
    // One number, or none when the digits run out first.
    auto number = [&](double& v) {
        std::uint64_t n = 0;
        int shift = 0;
        while (i_ < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[i_]);
            // The ";" is left unread, so that the main loop finds it and ends the instruction.
            if (c == ';') return false;
            ++i_;
            if (!digit(c)) continue;
            const bool last = seven ? c >= 95 : c >= 191;
            const unsigned d = seven ? (last ? c - 95 : c - 63) : (last ? c - 191 : c - 63);
            // The lowest digit comes first. In seven-bit mode "Ge" gives 8 + (6 << 5) = 200, whose
            // low bit 0 means plus, and the rest is 100. Digits from bit 60 on are dropped, which
            // keeps the shift within 64 bits.
            if (shift < 60) n |= std::uint64_t(d) << shift;
            shift += seven ? 5 : 6;
            if (last) {
                const double m = double(n >> 1);
                v = std::min(n & 1 ? -m : m, largest_number);
                return true;
            }
        }
        return false;
    };
    if (!polygon_mode_ && !down_) {
        down_ = true;
        // This pen-down belongs to the line to come, so a "<" right after it must not leave a dot.
        touched_ = false;
    }
    while (i_ < s_.size()) {
        const unsigned char c = static_cast<unsigned char>(s_[i_]);
        if (c == ';') {
            ++i_;
            break;
        }
        double v = 0, w = 0;
        if (c == ':') {
            ++i_;
            if (!number(v)) continue;
            p_.assign(1, v);
            instruction_pen(v);
        } else if (c == '>') {
            ++i_;
            if (number(v)) fraction = std::ldexp(1.0, -int(std::clamp(v, 0.0, 52.0)));
        } else if (c == '<') {
            ++i_, up_next = true;
        } else if (c == '=') {
            ++i_, absolute_next = true;
        } else if (c == '7') {
            ++i_, seven = true;
        } else if (digit(c)) {
            // A point needs both numbers; an x without its y is dropped.
            if (!number(v) || !number(w)) continue;
            v *= fraction, w *= fraction;
            // A relative step takes the scale without the origin, which only an absolute point
            // needs.
            PlotterPoint q = absolute_next ? plotter_point(v, w)
                                           : PlotterPoint{pos_.x + v * kx(), pos_.y + w * ky()};
            if (up_next)
                lift();
            else if (!down_)
                down_ = true;
            if (reachable(q)) pen_to(q), cr_ = q;
            up_next = absolute_next = false;
        } else {
            ++i_;
        }
    }
}

void Interpreter::instruction_pen(double v) {
    // Lifting first lets a dot still due be drawn with the old pen; the new pen is then down as
    // before.
    if (down_) lift(), down_ = true;
    // The number is clamped before it is narrowed to int. In the wrap below, with pens_ at 8, pen
    // 9 becomes 8 % 7 + 1 = 2, and pen 0 stays 0.
    pen_ = int(std::clamp(std::lround(v), -1L, 1L << 16));
    // Pens beyond NP's number come round again from pen 1.
    if (pens_ > 1 && pen_ >= pens_) pen_ = (pen_ - 1) % (pens_ - 1) + 1;
    sink_.select_pen(pen_);
    // The new pen may have a width of its own, so the sink is told again.
    pen_attributes();
}

}  // namespace kv::hpgl
