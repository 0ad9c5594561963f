// The instructions: scaling (IN, DF, IP, SC), pens and lines (SP, PU, PD, PA, PR, LT, CI, AA,
// AR), characters (LB, DT, SI, SR, DI, DR, SL, CP, SM, UC), drawn with a Hershey font, and the
// page eject (PG, AF, AH). Device control and output requests are read and have no effect on the
// sheet; anything else is skipped.
#include "hardcopy/hpgl_interpreter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace kv {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr char etx = '\x03';
// Sizes after IN: characters 0.75 % by 1.5 % of P1-P2 (or SI's 0.187 by 0.269 cm), a line type's
// pattern 4 % of the P1-P2 diagonal, arcs in chords of 5 degrees.
constexpr double default_sr_w = 0.75, default_sr_h = 1.5, default_si_w = 0.187,
                 default_si_h = 0.269;
constexpr double default_pattern = 4, default_chord = 5;
constexpr double units_per_cm = 10 * plotter::units_per_mm;
// A character is 1.5 widths apart from the next and a line two heights below the last; a UC grid
// unit is a quarter of the width and an eighth of the height.
constexpr double char_pitch = 1.5, line_pitch = 2;
// Hershey's capitals span 21 units of height and about 16 of width.
constexpr double hershey_cap = HersheyFont::base_line - HersheyFont::cap_top, hershey_width = 16;
constexpr double uc_pen_down = 99;
// Numbers beyond this in the stream are taken as this: the arithmetic on them stays finite.
constexpr double largest_number = 1e15;

constexpr int code(const char (&m)[3]) {
    return (m[0] << 8) | m[1];
}

struct Vec {
    double x = 0, y = 0;
};

PlotterPoint operator+(PlotterPoint p, Vec v) {
    return {p.x + v.x, p.y + v.y};
}
Vec operator*(double k, Vec v) {
    return {k * v.x, k * v.y};
}

// The settings IN restores.
struct Settings {
    PlotterPoint p1 = plotter::default_p1, p2 = plotter::default_p2;
    bool scaled = false;
    // SC's numbers: the user window (type 0, anisotropic; 1, isotropic, placed at left and
    // bottom percent of the room left over) or, type 2, its corner and the plotter units of one
    // user unit on each axis.
    int sc_type = 0;
    double sx1 = 0, sx2 = 1, sy1 = 0, sy2 = 1;
    double sc_left = 50, sc_bottom = 50;
    bool absolute = true;
    bool size_relative = true;
    double size_w = default_sr_w, size_h = default_sr_h;
    bool dir_relative = false;
    double run = 1, rise = 0;
    double slant = 0;
    char terminator = etx;
    char symbol = 0;
    int ltype = -1;  // solid
    double pattern = default_pattern;
    double chord = default_chord;
};

class Interpreter {
  public:
    Interpreter(std::string_view s, const HersheyFont& font, PenSink& sink)
        : s_(s), font_(font), sink_(sink) {
        sink_.select_pen(pen_);
        sink_.line_type({});
    }

    std::vector<SkippedInstruction> run() {
        while (i_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == 27) {
                skip_escape();
                continue;
            }
            if (!std::isalpha(c) || i_ + 1 >= s_.size() ||
                !std::isalpha(static_cast<unsigned char>(s_[i_ + 1]))) {
                ++i_;
                continue;
            }
            char m[3] = {char(std::toupper(c)),
                         char(std::toupper(static_cast<unsigned char>(s_[i_ + 1]))), 0};
            i_ += 2;
            if (!instruction(m)) skip(m);
        }
        lift();
        return std::move(skipped_);
    }

  private:
    bool instruction(const char (&m)[3]) {
        switch (code(m)) {
            case code("IN"):
                params();
                lift();
                set_ = Settings{};
                cr_ = pos_;
                sink_.line_type({});
                return true;
            case code("DF"):
                params();
                defaults();
                return true;
            case code("IP"):
                params();
                scaling_points();
                return true;
            case code("SC"):
                params();
                user_scaling();
                return true;
            case code("SP"):
                params();
                if (down_) lift(), down_ = true;
                pen_ = p_.empty() ? 0 : int(std::clamp(std::lround(p_[0]), -1L, 1L << 16));
                sink_.select_pen(pen_);
                return true;
            case code("PU"):
            case code("PD"): {
                params();
                if (m[1] == 'U') {
                    lift();
                } else if (!down_) {
                    down_ = true;
                    touched_ = true;
                    touch_ = pos_;
                }
                moves();
                return true;
            }
            case code("PA"):
            case code("PR"):
                params();
                set_.absolute = m[1] == 'A';
                moves();
                return true;
            case code("LT"):
                params();
                line_type();
                return true;
            case code("CI"):
                params();
                if (!p_.empty()) circle();
                return true;
            case code("AA"):
            case code("AR"):
                params();
                if (p_.size() >= 3) arc(m[1] == 'A');
                return true;
            case code("LB"):
                label();
                return true;
            case code("CO"):
                comment();
                return true;
            // A new sheet, taken only when something is drawn on it: a file that ends with
            // its page eject has one page.
            case code("PG"):
            case code("AF"):
            case code("AH"):
                params();
                lift();
                if (drawn_) new_sheet_ = true;
                return true;
            case code("DT"):
                take_char(set_.terminator, etx);
                return true;
            case code("SM"):
                take_char(set_.symbol, 0);
                return true;
            case code("SI"):
            case code("SR"):
                params();
                set_.size_relative = m[1] == 'R';
                if (p_.size() >= 2) {
                    set_.size_w = p_[0], set_.size_h = p_[1];
                } else {
                    set_.size_w = set_.size_relative ? default_sr_w : default_si_w;
                    set_.size_h = set_.size_relative ? default_sr_h : default_si_h;
                }
                return true;
            case code("DI"):
            case code("DR"):
                params();
                if (p_.size() < 2) {
                    set_.dir_relative = m[1] == 'R', set_.run = 1, set_.rise = 0;
                } else if (p_[0] != 0 || p_[1] != 0) {
                    set_.dir_relative = m[1] == 'R', set_.run = p_[0], set_.rise = p_[1];
                }
                return true;
            case code("SL"):
                params();
                set_.slant = p_.empty() ? 0 : p_[0];
                return true;
            case code("CP"):
                params();
                char_plot();
                return true;
            case code("UC"):
                params();
                user_char();
                return true;
            // Pen speed, force and acceleration, and what a plotter answers on its port: nothing
            // on the sheet.
            case code("VS"):
            case code("VA"):
            case code("VN"):
            case code("FS"):
            case code("AS"):
            case code("IM"):
            case code("NR"):
            case code("OA"):
            case code("OC"):
            case code("OD"):
            case code("OE"):
            case code("OF"):
            case code("OH"):
            case code("OI"):
            case code("OO"):
            case code("OP"):
            case code("OS"):
            case code("OW"):
                params();
                return true;
            default:
                return false;
        }
    }

    // An instruction this does not know: its numbers, or whatever runs to the next ";".
    void skip(const char (&m)[3]) {
        auto it = std::find_if(skipped_.begin(), skipped_.end(),
                               [&](const SkippedInstruction& k) { return k.mnemonic == m; });
        if (it == skipped_.end())
            skipped_.push_back({m, 1});
        else
            ++it->count;
        params();
        // Parameters that are not numbers (a text, a quoted name) run to the ";"; one already
        // taken ends the instruction, and what follows it is the next one.
        if (!terminated_ && i_ < s_.size() && !std::isalpha(static_cast<unsigned char>(s_[i_])))
            to_terminator();
    }

    // To the next ";" not inside quotes.
    void to_terminator() {
        bool quoted = false;
        while (i_ < s_.size()) {
            char c = s_[i_++];
            if (c == '"') quoted = !quoted;
            if (c == ';' && !quoted) return;
        }
    }

    // CO: a comment, quoted or running to the ";"; nothing of it is drawn.
    void comment() {
        while (i_ < s_.size() && separator(s_[i_])) ++i_;
        if (i_ < s_.size() && s_[i_] == '"') {
            std::size_t end = s_.find('"', i_ + 1);
            i_ = end == std::string_view::npos ? s_.size() : end + 1;
            while (i_ < s_.size() && separator(s_[i_])) ++i_;
            if (i_ < s_.size() && s_[i_] == ';') ++i_;
            return;
        }
        to_terminator();
    }

    // Device control: ESC "." and a letter, with parameters up to a ":" for the kinds that
    // have them; or a printer's PCL escape around HPGL (ESC E, ESC %0B, ESC &l1O): a mark from
    // "!" to "/", a group letter, and values that each end in a letter, the last in a capital.
    void skip_escape() {
        i_ += 1;
        if (i_ < s_.size() && s_[i_] != '.' && s_[i_] >= '!' && s_[i_] <= '/') {
            ++i_;
            if (i_ < s_.size() && s_[i_] >= '`' && s_[i_] <= '~') ++i_;
            for (std::size_t n = 0; i_ < s_.size() && n < 64; ++n) {
                char c = s_[i_];
                if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' ||
                      c == '-' || (c >= '`' && c <= '~') || (c >= '@' && c <= '^')))
                    break;  // not an escape after all: the rest is read as HPGL
                ++i_;
                if (c >= '@' && c <= '^') break;
            }
            return;
        }
        if (i_ < s_.size() && s_[i_] == '.') ++i_;
        if (i_ < s_.size()) ++i_;
        std::size_t j = i_;
        while (j < s_.size() && j < i_ + 64 &&
               (std::isdigit(static_cast<unsigned char>(s_[j])) || s_[j] == ';'))
            ++j;
        if (j < s_.size() && s_[j] == ':') i_ = j + 1;
    }

    static bool separator(char c) {
        return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n';
    }

    // The numbers after a mnemonic, and the ";" that ends them.
    void params() {
        p_.clear();
        terminated_ = false;
        for (;;) {
            while (i_ < s_.size() && separator(s_[i_])) ++i_;
            if (i_ >= s_.size()) return;
            char c = s_[i_];
            if (c == ';') {
                ++i_;
                terminated_ = true;
                return;
            }
            if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+')
                return;
            double v;
            if (!number(v)) return;
            p_.push_back(v);
        }
    }

    // Sign, digits, point, digits, and an exponent (the program writes tiny numbers so).
    bool number(double& v) {
        std::size_t j = i_;
        if (j < s_.size() && (s_[j] == '-' || s_[j] == '+')) ++j;
        std::size_t digits = 0;
        while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j, ++digits;
        if (j < s_.size() && s_[j] == '.') ++j;
        while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j, ++digits;
        if (digits == 0) {
            i_ = j;  // a sign or point alone
            return false;
        }
        if (j < s_.size() && (s_[j] == 'E' || s_[j] == 'e')) {
            std::size_t k = j + 1;
            if (k < s_.size() && (s_[k] == '-' || s_[k] == '+')) ++k;
            if (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) {
                j = k;
                while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j;
            }
        }
        const char* first = s_.data() + i_;
        if (*first == '+') ++first;
        i_ = j;
        auto [end, ec] = std::from_chars(first, s_.data() + j, v);
        if (ec == std::errc::result_out_of_range)
            v = *first == '-' ? -largest_number : largest_number;
        else if (ec != std::errc() || end != s_.data() + j)
            return false;
        v = std::clamp(v, -largest_number, largest_number);
        return true;
    }

    // DT and SM: the one character that follows; ";" (or nothing) gives the default.
    void take_char(char& target, char otherwise) {
        if (i_ >= s_.size() || s_[i_] == ';') {
            target = otherwise;
            if (i_ < s_.size()) ++i_;
            return;
        }
        unsigned char c = static_cast<unsigned char>(s_[i_]);
        if (c <= ' ') {
            target = otherwise;
            return;
        }
        target = char(c);
        ++i_;
        if (i_ < s_.size() && s_[i_] == ';') ++i_;
    }

    void defaults() {
        Settings d;
        d.p1 = set_.p1;
        d.p2 = set_.p2;
        set_ = d;
        sink_.line_type({});
    }

    void scaling_points() {
        if (p_.empty()) {
            set_.p1 = plotter::default_p1;
            set_.p2 = plotter::default_p2;
        } else if (p_.size() < 4) {
            if (p_.size() < 2) return;
            // P2 keeps its distance from P1.
            Vec span{set_.p2.x - set_.p1.x, set_.p2.y - set_.p1.y};
            set_.p1 = {p_[0], p_[1]};
            set_.p2 = set_.p1 + span;
        } else {
            set_.p1 = {p_[0], p_[1]};
            set_.p2 = {p_[2], p_[3]};
        }
        // As a plotter does: P1 and P2 never coincide on an axis.
        if (set_.p2.x == set_.p1.x) set_.p2.x += 1;
        if (set_.p2.y == set_.p1.y) set_.p2.y += 1;
    }

    void user_scaling() {
        const int type = p_.size() >= 5 ? int(std::lround(p_[4])) : 0;
        if (p_.size() < 4 || type < 0 || type > 2) {
            if (p_.size() < 4) set_.scaled = false;
            return;
        }
        if (type == 2 ? (p_[1] == 0 || p_[3] == 0) : (p_[0] == p_[1] || p_[2] == p_[3])) return;
        set_.scaled = true;
        set_.sc_type = type;
        set_.sx1 = p_[0], set_.sx2 = p_[1], set_.sy1 = p_[2], set_.sy2 = p_[3];
        set_.sc_left = 50, set_.sc_bottom = 50;
        if (type == 1 && p_.size() >= 7)
            set_.sc_left = std::clamp(p_[5], 0.0, 100.0),
            set_.sc_bottom = std::clamp(p_[6], 0.0, 100.0);
    }

    // User units to plotter units: x = ox + (ux - sx1)·kx, the same across. The scaling follows
    // P1 and P2 as they are now, so an IP after SC maps the same user units onto the new points.
    struct Scale {
        double ox, oy, kx, ky;
    };
    Scale scale() const {
        if (!set_.scaled) return {0, 0, 1, 1};
        const double wx = set_.p2.x - set_.p1.x, wy = set_.p2.y - set_.p1.y;
        if (set_.sc_type == 2) return {set_.p1.x, set_.p1.y, set_.sx2, set_.sy2};
        Scale k{set_.p1.x, set_.p1.y, wx / (set_.sx2 - set_.sx1), wy / (set_.sy2 - set_.sy1)};
        if (set_.sc_type == 1) {
            // One scale for both axes, the smaller; the axis with room to spare is placed in it.
            const double m = std::min(std::fabs(k.kx), std::fabs(k.ky));
            const double fx = m / std::fabs(k.kx), fy = m / std::fabs(k.ky);
            k.ox += set_.sc_left / 100 * wx * (1 - fx);
            k.oy += set_.sc_bottom / 100 * wy * (1 - fy);
            k.kx *= fx, k.ky *= fy;
        }
        return k;
    }
    double kx() const { return scale().kx; }
    double ky() const { return scale().ky; }
    PlotterPoint plotter_point(double ux, double uy) const {
        if (!set_.scaled) return {ux, uy};
        const Scale k = scale();
        return {k.ox + (ux - set_.sx1) * k.kx, k.oy + (uy - set_.sy1) * k.ky};
    }
    // The other way, for the pen's place in user units.
    Vec user_point(PlotterPoint q) const {
        if (!set_.scaled) return {q.x, q.y};
        const Scale k = scale();
        return {set_.sx1 + (q.x - k.ox) / k.kx, set_.sy1 + (q.y - k.oy) / k.ky};
    }

    // False when the point is no number; else held within the plotter's reach.
    static bool reachable(PlotterPoint& q) {
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
        q.x = std::clamp(q.x, -plotter::reach, plotter::reach);
        q.y = std::clamp(q.y, -plotter::reach, plotter::reach);
        return true;
    }

    // The pen leaves the paper: where it was put down and never moved, it leaves a dot (the
    // program draws points without lines so, with "PD;PU;").
    void lift() {
        if (touched_ && pos_ == touch_) segment(pos_, pos_);
        touched_ = false;
        down_ = false;
    }

    // Every stroke goes through here; one without a pen draws on no sheet.
    void segment(PlotterPoint a, PlotterPoint b) {
        if (pen_ > 0) {
            if (new_sheet_) sink_.new_page();
            new_sheet_ = false;
            drawn_ = true;
        }
        sink_.segment(a, b);
    }

    void stroke(PlotterPoint a, PlotterPoint b) {
        touched_ = false;
        if (set_.ltype == 0) {
            segment(a, a);
            segment(b, b);
        } else {
            segment(a, b);
        }
    }

    void moves() {
        for (std::size_t k = 0; k + 1 < p_.size(); k += 2) {
            PlotterPoint q;
            if (set_.absolute) {
                q = plotter_point(p_[k], p_[k + 1]);
            } else {
                q = {pos_.x + p_[k] * kx(), pos_.y + p_[k + 1] * ky()};
            }
            if (!reachable(q)) continue;
            if (down_) stroke(pos_, q);
            pos_ = q;
            cr_ = q;
            if (set_.symbol) symbol_at(q);
        }
    }

    void line_type() {
        if (p_.empty()) {
            set_.ltype = -1;
            sink_.line_type({});
            return;
        }
        long t = std::lround(p_[0]);
        if (t < -6 || t > 6) return;
        if (p_.size() >= 2 && p_[1] > 0 && p_[1] <= 100) set_.pattern = p_[1];
        set_.ltype = int(std::labs(t));
        // Dash, gap, dash, ... in percent of the pattern; 0 is a dot (a pen touching down).
        static const std::vector<double> patterns[7] = {{},
                                                        {0, 100},
                                                        {50, 50},
                                                        {70, 30},
                                                        {80, 10, 0, 10},
                                                        {70, 10, 10, 10},
                                                        {50, 10, 10, 10, 10, 10}};
        const double diagonal = std::hypot(set_.p2.x - set_.p1.x, set_.p2.y - set_.p1.y);
        std::vector<double> dashes;
        for (double pct : patterns[set_.ltype])
            dashes.push_back(pct / 100 * set_.pattern / 100 * diagonal);
        sink_.line_type(dashes);
    }

    static int chords(double degrees, double chord) {
        chord = std::clamp(chord, 0.5, 180.0);
        return std::max(1, int(std::ceil(std::fabs(degrees) / chord - 1e-9)));
    }

    // A circle round the pen in user units (an ellipse on the sheet where the scaling differs
    // across and up), drawn whatever the pen's state; the pen ends at the centre. A negative
    // radius begins at 180 degrees.
    void circle() {
        const Vec c = user_point(pos_);
        const double r = p_[0];
        const int n = chords(360, p_.size() >= 2 ? p_[1] : set_.chord);
        PlotterPoint last = plotter_point(c.x + r, c.y);
        if (!reachable(last)) return;
        for (int k = 1; k <= n; ++k) {
            double a = 2 * pi * k / n;
            PlotterPoint q = plotter_point(c.x + r * std::cos(a), c.y + r * std::sin(a));
            if (!reachable(q)) return;
            segment(last, q);
            last = q;
        }
    }

    // An arc from the pen round a centre in user units, counterclockwise in them for a positive
    // angle (so clockwise on the sheet under a mirroring scale); drawn when the pen is down, and
    // the pen ends at its end.
    void arc(bool absolute) {
        const Vec from = user_point(pos_);
        const Vec c = absolute ? Vec{p_[0], p_[1]} : Vec{from.x + p_[0], from.y + p_[1]};
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
        // More than a full turn draws the full turn, in as many chords.
        const double degrees = std::clamp(p_[2], -360.0, 360.0);
        const double sweep = degrees * pi / 180;
        const int n = chords(degrees, p_.size() >= 4 ? p_[3] : set_.chord);
        const double r = std::hypot(from.x - c.x, from.y - c.y);
        const double a0 = std::atan2(from.y - c.y, from.x - c.x);
        for (int k = 1; k <= n; ++k) {
            double a = a0 + sweep * k / n;
            PlotterPoint q = plotter_point(c.x + r * std::cos(a), c.y + r * std::sin(a));
            if (!reachable(q)) return;
            if (down_) stroke(pos_, q);
            pos_ = q;
        }
        cr_ = pos_;
    }

    // The character cell as it is now: width, height and the unit vectors along the text and up
    // its letters.
    struct Cell {
        double w, h;
        Vec along, up;
        double slant;
    };
    Cell cell() const {
        Cell c;
        const double spanx = set_.p2.x - set_.p1.x, spany = set_.p2.y - set_.p1.y;
        if (set_.size_relative) {
            c.w = set_.size_w / 100 * spanx;
            c.h = set_.size_h / 100 * spany;
        } else {
            c.w = set_.size_w * units_per_cm;
            c.h = set_.size_h * units_per_cm;
        }
        Vec d = set_.dir_relative ? Vec{set_.run / 100 * spanx, set_.rise / 100 * spany}
                                  : Vec{set_.run, set_.rise};
        double len = std::hypot(d.x, d.y);
        if (!(len > 0) || !std::isfinite(len)) d = {1, 0}, len = 1;
        c.along = {d.x / len, d.y / len};
        c.up = {-c.along.y, c.along.x};
        c.slant = set_.slant;
        return c;
    }

    // A point of the cell at (lx, ly) from its lower left corner, slanted.
    static PlotterPoint in_cell(const Cell& c, PlotterPoint origin, double lx, double ly) {
        lx += ly * c.slant;
        return origin + Vec{lx * c.along.x + ly * c.up.x, lx * c.along.y + ly * c.up.y};
    }

    static double glyph_x(const Cell& c, int x) { return c.w * (0.5 + x / hershey_width); }
    static double glyph_y(const Cell& c, int y) {
        return c.h * (HersheyFont::base_line - y) / hershey_cap;
    }

    // The glyph drawn with its cell's lower left corner at origin (shifted by lx0, ly0).
    void glyph(const HersheyGlyph& g, const Cell& c, PlotterPoint origin, double lx0 = 0,
               double ly0 = 0) {
        if (c.w == 0 && c.h == 0) return;
        for (const auto& s : g.strokes) {
            PlotterPoint last{};
            for (std::size_t k = 0; k < s.size(); ++k) {
                PlotterPoint q =
                    in_cell(c, origin, lx0 + glyph_x(c, s[k].x), ly0 + glyph_y(c, s[k].y));
                if (!reachable(q)) return;
                if (k > 0) segment(last, q);
                if (s.size() == 1) segment(q, q);
                last = q;
            }
        }
    }

    // Symbol mode: the character centred on the point, on its own extent, so that a marker
    // marks the point whatever its place in the font.
    void symbol_at(PlotterPoint q) {
        const HersheyGlyph* g = font_.glyph(static_cast<unsigned char>(set_.symbol));
        if (!g || g->strokes.empty()) return;
        Cell c = cell();
        int x0 = 1 << 20, x1 = -(1 << 20), y0 = 1 << 20, y1 = -(1 << 20);
        for (const auto& s : g->strokes)
            for (auto pt : s) {
                x0 = std::min(x0, pt.x), x1 = std::max(x1, pt.x);
                y0 = std::min(y0, pt.y), y1 = std::max(y1, pt.y);
            }
        const double cx = (glyph_x(c, x0) + glyph_x(c, x1)) / 2;
        const double cy = (glyph_y(c, y0) + glyph_y(c, y1)) / 2;
        glyph(*g, c, q, -cx, -cy);
    }

    void label() {
        std::size_t end = s_.find(set_.terminator, i_);
        std::string_view text =
            s_.substr(i_, end == std::string_view::npos ? std::string_view::npos : end - i_);
        i_ = end == std::string_view::npos ? s_.size() : end + 1;
        const Cell c = cell();
        const Vec space = c.w * char_pitch * c.along;
        const Vec line = -c.h * line_pitch * c.up;
        for (char ch : text) {
            switch (ch) {
                case '\b':
                    pos_ = pos_ + -1 * space;
                    break;
                case '\n':
                    pos_ = pos_ + line;
                    cr_ = cr_ + line;
                    break;
                case '\r':
                    pos_ = cr_;
                    break;
                default:
                    if (static_cast<unsigned char>(ch) < ' ') break;
                    if (const HersheyGlyph* g = font_.glyph(static_cast<unsigned char>(ch)))
                        glyph(*g, c, pos_);
                    pos_ = pos_ + space;
            }
            if (!reachable(pos_)) pos_ = cr_;
        }
    }

    // CP: spaces along the text and lines across it, with the pen up; no numbers: a new line.
    void char_plot() {
        const Cell c = cell();
        PlotterPoint q;
        if (p_.size() >= 2) {
            q = pos_ + (c.w * char_pitch * p_[0]) * c.along + (c.h * line_pitch * p_[1]) * c.up;
        } else {
            q = cr_ + (-c.h * line_pitch) * c.up;
            cr_ = q;
        }
        if (reachable(q)) pos_ = q;
    }

    // UC: pen controls (99 down, -99 up) and moves in a grid of a quarter width by an eighth
    // height; the pen then stands one character on from where it began.
    void user_char() {
        const Cell c = cell();
        const PlotterPoint start = pos_;
        double lx = 0, ly = 0;
        PlotterPoint last = start;
        bool down = false;
        for (std::size_t k = 0; k < p_.size(); ++k) {
            double v = p_[k];
            if (std::fabs(v) >= uc_pen_down) {
                down = v > 0;
                continue;
            }
            if (k + 1 >= p_.size()) break;
            if (std::fabs(p_[k + 1]) >= uc_pen_down) continue;  // half a move: dropped
            lx += v * c.w / 4;
            ly += p_[++k] * c.h / 8;
            PlotterPoint q = in_cell(c, start, lx, ly);
            if (!reachable(q)) break;
            if (down) segment(last, q);
            last = q;
        }
        PlotterPoint next = start + (c.w * char_pitch) * c.along;
        if (reachable(next)) pos_ = next;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    const HersheyFont& font_;
    PenSink& sink_;
    std::vector<double> p_;
    bool terminated_ = false;  // the last parameters ended with their ";"
    Settings set_;
    PlotterPoint pos_, cr_;
    bool down_ = false;
    bool touched_ = false;  // put down at touch_ and not moved since
    PlotterPoint touch_;
    // A plotter that was never told a pen draws with the first.
    int pen_ = 1;
    bool drawn_ = false;      // on this sheet
    bool new_sheet_ = false;  // a page eject since
    std::vector<SkippedInstruction> skipped_;
};

}  // namespace

std::vector<SkippedInstruction> run_hpgl(std::string_view hpgl, const HersheyFont& font,
                                         PenSink& sink) {
    return Interpreter(hpgl, font, sink).run();
}

}  // namespace kv
