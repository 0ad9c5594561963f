// The instructions: scaling and the sheet (IN, DF, IP, IR, SC, IW, RO), pens and lines (SP, PU,
// PD, PA, PR, PE, LT, UL, PW, WU, LA, PC, NP, CR), arcs and curves (CI, AA, AR, AT, RT, CT, BZ,
// BR), rectangles, wedges and polygons (EA, ER, RA, RR, EW, WG, PM, EP, FP, FT, PT), ticks (XT,
// YT, TL), characters (LB, DT, SI, SR, DI, DR, SL, CP, SM, UC, LO, ES, CS, CA, SS, SA), drawn with
// a Hershey font, and the page eject (PG, AF, AH). Device control, output requests and settings
// with nothing to draw are read and have no effect on the sheet; anything else is skipped.
#include "hardcopy/hpgl_interpreter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>

#include "hardcopy/hpgl_shapes.h"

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
// Line types 1 to 8: dash, gap, dash, ... in percent of the pattern; 0 is a dot (a pen touching
// down).
const std::array<std::vector<double>, 9> fixed_types = {{{},
                                                         {0, 100},
                                                         {50, 50},
                                                         {70, 30},
                                                         {80, 10, 0, 10},
                                                         {70, 10, 10, 10},
                                                         {50, 10, 10, 10, 10, 10},
                                                         {70, 10, 0, 10, 0, 10},
                                                         {50, 10, 0, 10, 10, 10, 0, 10}}};
constexpr int hatch_lines_most = 2000;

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
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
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
    bool terminator_drawn = false;
    char symbol = 0;
    int ltype = -1;  // solid
    double pattern = default_pattern;
    double chord = default_chord;
    bool chord_deviation = false;  // CT1: the chord parameter is the largest distance from the arc
    // PW's widths in millimetres (or, after WU1, percent of the P1-P2 diagonal), for every pen
    // and for pens given one of their own; none: the sink's pen.
    bool width_relative = false;
    std::optional<double> width_all;
    std::map<int, double> width_pen;
    // LA's line ends and joins, once given.
    bool attributes = false;
    LineEnd end = LineEnd::butt;
    LineJoin join = LineJoin::mitered;
    double miter = 5;
    // UL's patterns in place of the fixed ones; empty: the fixed one.
    std::array<std::vector<double>, 9> user_types;
    // FT: 1 and 2 solid, 3 hatched, 4 cross-hatched, 10 shaded; hatches in plotter units (none
    // given: 1 % of the P1-P2 diagonal) at an angle in degrees.
    int fill_type = 1;
    double hatch_spacing = 0, hatch_angle = 0, shade = 100;
    bool hatch_user_units = false;
    // IW's window in plotter units.
    std::optional<Box> window;
    // LO's label origin, ES's extra space and lines, the character sets and which is in use.
    int origin = 1;
    double extra_space = 0, extra_line = 0;
    int standard_set = 0, alternate_set = 0;
    bool alternate = false;
    // TL's tick lengths, percent of P1-P2 up (XT) or across (YT).
    double tick_plus = 0.5, tick_minus = 0.5;
    // CR's colour range: black and white of red, green and blue.
    std::array<double, 6> range = {0, 255, 0, 255, 0, 255};
};

// The polygon buffer (PM): outlines in plotter units, and for each corner whether the pen was
// down on the way to it (an edge EP draws).
struct Subpolygon {
    Outline corners;
    std::vector<bool> drawn;
};

class Interpreter {
  public:
    Interpreter(std::string_view s, const HersheyFont& font, PenSink& sink)
        : s_(s), font_(font), sink_(sink) {
        sink_.select_pen(pen_);
        sink_.line_type({});
    }

    std::vector<SkippedInstruction> run(bool* beyond) {
        while (i_ < s_.size() && !beyond_) {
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
        if (beyond) *beyond = beyond_;
        return std::move(skipped_);
    }

  private:
    bool instruction(const char (&m)[3]) {
        switch (code(m)) {
            case code("IN"):
                params();
                lift();
                set_ = Settings{};
                rotation_ = 0;
                default_points();
                pens_ = 0;
                polygon_mode_ = false;
                cr_ = pos_;
                sink_.line_type({});
                sink_.pen_colour(-1, std::nullopt);
                pen_attributes();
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
                instruction_pen(p_.empty() ? 0 : p_[0]);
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
            case code("AT"):
            case code("RT"):
                params();
                if (p_.size() >= 4) three_point_arc(m[0] == 'A');
                return true;
            case code("CT"):
                params();
                set_.chord_deviation = !p_.empty() && std::lround(p_[0]) == 1;
                return true;
            case code("BZ"):
            case code("BR"):
                params();
                curves(m[1] == 'Z');
                return true;
            case code("PE"):
                encoded_polyline();
                return true;
            case code("EA"):
            case code("ER"):
            case code("RA"):
            case code("RR"):
                params();
                if (p_.size() >= 2) rectangle(m[1] == 'A', m[0] == 'R');
                return true;
            case code("EW"):
            case code("WG"):
                params();
                if (p_.size() >= 3) wedge(m[0] == 'W');
                return true;
            case code("PM"):
                params();
                polygon_mode(p_.empty() ? 0 : int(std::clamp(std::lround(p_[0]), -1L, 3L)));
                return true;
            case code("EP"):
                params();
                edge_polygon();
                return true;
            case code("FP"):
                params();
                fill_polygon(p_.empty() || std::lround(p_[0]) != 1);
                return true;
            case code("FT"):
                params();
                fill_type();
                return true;
            case code("PW"):
                params();
                pen_width();
                return true;
            case code("WU"):
                params();
                set_.width_relative = !p_.empty() && std::lround(p_[0]) == 1;
                set_.width_all.reset();
                set_.width_pen.clear();
                pen_attributes();
                return true;
            case code("LA"):
                params();
                line_attributes();
                return true;
            case code("UL"):
                params();
                user_line_type();
                return true;
            case code("PC"):
                params();
                pen_colour();
                return true;
            case code("NP"):
                params();
                pens_ = p_.empty() ? 0 : int(std::clamp(std::lround(p_[0]), 0L, 1L << 16));
                return true;
            case code("CR"):
                params();
                if (p_.size() >= 6)
                    std::copy(p_.begin(), p_.begin() + 6, set_.range.begin());
                else
                    set_.range = Settings{}.range;
                return true;
            case code("IW"):
                params();
                input_window();
                return true;
            case code("RO"):
                params();
                rotate();
                return true;
            case code("IR"):
                params();
                relative_points();
                return true;
            case code("XT"):
            case code("YT"):
                params();
                tick(m[0] == 'X');
                return true;
            case code("TL"):
                params();
                set_.tick_plus = p_.empty() ? 0.5 : p_[0];
                set_.tick_minus = p_.size() >= 2 ? p_[1] : p_.empty() ? 0.5 : 0;
                return true;
            case code("LO"):
                params();
                if (p_.empty()) {
                    set_.origin = 1;
                } else {
                    long o = std::lround(p_[0]);
                    if ((o >= 1 && o <= 9) || (o >= 11 && o <= 19) || o == 21) set_.origin = int(o);
                }
                return true;
            case code("ES"):
                params();
                set_.extra_space = p_.empty() ? 0 : std::clamp(p_[0], -100.0, 100.0);
                set_.extra_line = p_.size() >= 2 ? std::clamp(p_[1], -100.0, 100.0) : 0;
                return true;
            case code("CS"):
            case code("CA"): {
                params();
                const int set = p_.empty() ? 0 : int(std::clamp(std::lround(p_[0]), -1L, 1000L));
                (m[1] == 'S' ? set_.standard_set : set_.alternate_set) = set;
                return true;
            }
            case code("SS"):
            case code("SA"):
                params();
                set_.alternate = m[1] == 'A';
                return true;
            case code("LB"):
                label(label_text());
                return true;
            // BL keeps a label, PB draws it.
            case code("BL"):
                buffered_ = std::string(label_text().substr(0, 1 << 16));
                return true;
            case code("PB"):
                params();
                label(buffered_);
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
                // DT t,0: the terminator is drawn as the label's last character.
                set_.terminator_drawn = false;
                if (i_ < s_.size() && s_[i_] == ',') {
                    ++i_;
                    params();
                    set_.terminator_drawn = !p_.empty() && std::lround(p_[0]) == 0;
                }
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
            case code("PS"):
                params();
                plot_size();
                return true;
            case code("VS"):
            // Settings of the plot as a whole, of the paper and of the pens' use, and fills'
            // pen thickness: nothing of them shows in the strokes.
            case code("BP"):
            case code("PT"):
            case code("TR"):
            case code("MC"):
            case code("PP"):
            case code("QL"):
            case code("EC"):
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
                settle();
                return true;
            default:
                return false;
        }
    }

    // An instruction this does not know: its numbers, or whatever runs to the next ";".
    void skip(const char (&m)[3]) {
        count_skipped(m);
        params();
        settle();
    }

    void count_skipped(const char (&m)[3]) {
        auto it = std::find_if(skipped_.begin(), skipped_.end(),
                               [&](const SkippedInstruction& k) { return k.mnemonic == m; });
        if (it == skipped_.end())
            skipped_.push_back({m, 1});
        else
            ++it->count;
    }

    // Parameters that are not numbers (a text, a quoted name) run to the ";"; one already taken
    // ends the instruction, and what follows it is the next one.
    void settle() {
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
            default_points();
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
        if (touched_ && pos_ == touch_ && !polygon_mode_) segment(pos_, pos_);
        touched_ = false;
        down_ = false;
    }

    // Plotter units as this stream has them (turned by RO) to the plotter's own, within reach.
    PlotterPoint to_sheet(PlotterPoint q) const {
        switch (rotation_) {
            case 1: q = {hard_w() - q.y, q.x}; break;
            case 2: q = {hard_w() - q.x, hard_h() - q.y}; break;
            case 3: q = {q.y, hard_h() - q.x}; break;
            default: break;
        }
        q.x = std::clamp(q.x, -plotter::reach, plotter::reach);
        q.y = std::clamp(q.y, -plotter::reach, plotter::reach);
        return q;
    }
    PlotterPoint from_sheet(PlotterPoint q) const {
        switch (rotation_) {
            case 1: return {q.y, hard_w() - q.x};
            case 2: return {hard_w() - q.x, hard_h() - q.y};
            case 3: return {hard_h() - q.y, q.x};
            default: return q;
        }
    }

    // Something drawn with a pen: the sheet it goes on is taken.
    void mark() {
        if (pen_ <= 0) return;
        if (new_sheet_) sink_.new_page();
        new_sheet_ = false;
        drawn_ = true;
    }

    // Every stroke goes through here, cut to IW's window; one without a pen draws on no sheet.
    void segment(PlotterPoint a, PlotterPoint b) {
        if (!charge(1)) return;
        if (set_.window && !clip_segment(a, b, *set_.window)) return;
        mark();
        sink_.segment(to_sheet(a), to_sheet(b));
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

    // The pen to q: a line when it is down, a corner of the polygon in polygon mode.
    void pen_to(PlotterPoint q) {
        if (polygon_mode_) {
            corner(q, down_);
            touched_ = false;
        } else if (down_) {
            stroke(pos_, q);
        }
        pos_ = q;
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
            pen_to(q);
            cr_ = q;
            if (set_.symbol && !polygon_mode_) symbol_at(q);
        }
    }

    double diagonal() const { return std::hypot(set_.p2.x - set_.p1.x, set_.p2.y - set_.p1.y); }

    // The current line type's dashes in plotter units.
    std::vector<double> dashes() const {
        std::vector<double> d;
        if (set_.ltype < 0) return d;
        const std::vector<double>& pattern = set_.user_types[std::size_t(set_.ltype)].empty()
                                                 ? fixed_types[std::size_t(set_.ltype)]
                                                 : set_.user_types[std::size_t(set_.ltype)];
        for (double pct : pattern) d.push_back(pct / 100 * set_.pattern / 100 * diagonal());
        return d;
    }

    void line_type() {
        if (p_.empty()) {
            set_.ltype = -1;
            sink_.line_type({});
            return;
        }
        long t = std::lround(p_[0]);
        if (t < -8 || t > 8) return;
        if (p_.size() >= 2 && p_[1] > 0 && p_[1] <= 100) set_.pattern = p_[1];
        set_.ltype = int(std::labs(t));
        sink_.line_type(dashes());
    }

    // UL index, dash, gap, ...: a pattern of one's own for LT index, in shares of its length.
    void user_line_type() {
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
            if (pattern.size() % 2) pattern.push_back(0);
            if (!pattern.empty() && !(total > 0)) return;
            for (double& v : pattern) v = v / total * 100;
            set_.user_types[std::size_t(t)] = pattern;
        }
        if (set_.ltype > 0) sink_.line_type(dashes());
    }

    // The current pen's width and the line ends and joins, to the sink.
    void pen_attributes() {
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

    // PW width[,pen]: for every pen, or for one; alone, the pens' own again.
    void pen_width() {
        if (p_.empty()) {
            set_.width_all.reset();
            set_.width_pen.clear();
        } else if (std::isfinite(p_[0]) && p_[0] >= 0) {
            if (p_.size() >= 2) {
                if (set_.width_pen.size() < 256)
                    set_.width_pen[int(std::clamp(std::lround(p_[1]), -1L, 1L << 16))] = p_[0];
            } else {
                set_.width_all = p_[0];
                set_.width_pen.clear();
            }
        }
        pen_attributes();
    }

    // LA kind,value pairs: 1 the ends, 2 the joins, 3 the miter limit; alone, the defaults.
    void line_attributes() {
        if (p_.empty()) {
            set_.attributes = false;
        } else {
            set_.attributes = true;
            for (std::size_t k = 0; k + 1 < p_.size(); k += 2) {
                const long kind = std::lround(p_[k]), v = std::lround(p_[k + 1]);
                if (kind == 1 && v >= 1 && v <= 4) set_.end = LineEnd(v - 1);
                if (kind == 2 && v >= 1 && v <= 6) set_.join = LineJoin(v - 1);
                if (kind == 3 && p_[k + 1] >= 1) set_.miter = std::min(p_[k + 1], 1e4);
            }
        }
        pen_attributes();
    }

    // PC pen,red,green,blue in CR's range; PC pen alone that pen's own colour, PC alone all.
    void pen_colour() {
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
            double v = white != black ? (p_[std::size_t(k) + 1] - black) / (white - black) : 0;
            v = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0;
            rgb = rgb << 8 | unsigned(std::lround(v * 255));
        }
        sink_.pen_colour(pen, rgb);
    }

    // IW: a window in plotter units that strokes and fills are cut to; alone, none.
    void input_window() {
        if (p_.size() < 4) {
            set_.window.reset();
            return;
        }
        set_.window = Box{std::min(p_[0], p_[2]), std::min(p_[1], p_[3]), std::max(p_[0], p_[2]),
                          std::max(p_[1], p_[3])};
    }

    // RO: the coordinates turned counterclockwise by 90, 180 or 270 degrees on the sheet; P1 and
    // P2 go to their places in the turned coordinates, and the window goes.
    void rotate() {
        const long degrees = p_.empty() ? 0 : std::lround(p_[0]);
        if (degrees % 90 != 0 || degrees < 0 || degrees > 270) return;
        rotation_ = int(degrees / 90);
        default_points();
        set_.window.reset();
    }

    // The plotter's hard limits: the default P1 and P2 as far from them as from the origin (RO
    // turns the coordinates about their middle), or PS's size.
    double hard_w() const { return plot_size_ ? plot_size_->x : plotter::default_p1.x + plotter::default_p2.x; }
    double hard_h() const { return plot_size_ ? plot_size_->y : plotter::default_p1.y + plotter::default_p2.y; }

    // The default P1 and P2 in the coordinates as they are turned now: the plotter's, or the
    // corners of PS's size.
    void default_points() {
        const PlotterPoint d1 = plot_size_ ? PlotterPoint{0, 0} : plotter::default_p1;
        const PlotterPoint d2 = plot_size_ ? PlotterPoint{plot_size_->x, plot_size_->y} : plotter::default_p2;
        const PlotterPoint a = from_sheet(d1), b = from_sheet(d2);
        set_.p1 = {std::min(a.x, b.x), std::min(a.y, b.y)};
        set_.p2 = {std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    // PS length,width: a sheet of that size in plotter units, P1 and P2 at its corners.
    void plot_size() {
        if (p_.empty()) {
            plot_size_.reset();
        } else {
            const double x = std::clamp(p_[0], 1.0, plotter::reach);
            const double y = p_.size() >= 2 ? std::clamp(p_[1], 1.0, plotter::reach) : x;
            plot_size_ = Vec{x, y};
        }
        default_points();
        set_.window.reset();
    }

    // IR: P1 (and P2) in percent of the hard limits.
    void relative_points() {
        if (p_.size() < 2) {
            default_points();
            return;
        }
        const double w = rotation_ % 2 ? hard_h() : hard_w(), h = rotation_ % 2 ? hard_w() : hard_h();
        const Vec span{set_.p2.x - set_.p1.x, set_.p2.y - set_.p1.y};
        set_.p1 = {std::clamp(p_[0], 0.0, 100.0) / 100 * w, std::clamp(p_[1], 0.0, 100.0) / 100 * h};
        if (p_.size() >= 4)
            set_.p2 = {std::clamp(p_[2], 0.0, 100.0) / 100 * w,
                       std::clamp(p_[3], 0.0, 100.0) / 100 * h};
        else
            set_.p2 = set_.p1 + span;
        if (set_.p2.x == set_.p1.x) set_.p2.x += 1;
        if (set_.p2.y == set_.p1.y) set_.p2.y += 1;
    }

    // XT and YT: a tick across the pen's place, TL's lengths in percent of P1-P2 up or across.
    void tick(bool x_tick) {
        if (polygon_mode_) return;
        const double span = x_tick ? std::fabs(set_.p2.y - set_.p1.y) : std::fabs(set_.p2.x - set_.p1.x);
        const double plus = set_.tick_plus / 100 * span, minus = set_.tick_minus / 100 * span;
        if (!std::isfinite(plus + minus) || (plus == 0 && minus == 0)) return;
        PlotterPoint a = pos_ + (x_tick ? Vec{0, -minus} : Vec{-minus, 0});
        PlotterPoint b = pos_ + (x_tick ? Vec{0, plus} : Vec{plus, 0});
        if (reachable(a) && reachable(b)) segment(a, b);
    }

    // The chords of an arc of a radius in user units: CT's chord angle, or with CT1 the angle
    // whose chords come no further than the given distance from the arc.
    int chords(double degrees, double chord, double radius) const {
        if (set_.chord_deviation) {
            const double r = std::fabs(radius);
            chord = r > 0 && chord > 0 && chord < r ? 2 * std::acos(1 - chord / r) * 180 / pi : 180;
        }
        if (!std::isfinite(chord)) chord = default_chord;
        chord = std::clamp(chord, 0.5, 180.0);
        return std::max(1, int(std::ceil(std::fabs(degrees) / chord - 1e-9)));
    }
    double chord_given(std::size_t k) const { return p_.size() > k ? p_[k] : set_.chord; }

    // The points of an arc in user units, mapped to plotter units: round c, from the angle a0
    // (radians), `degrees` on, in n chords; the first point left out.
    std::vector<PlotterPoint> arc_points(Vec c, double r, double a0, double degrees, int n) const {
        std::vector<PlotterPoint> pts;
        const double sweep = degrees * pi / 180;
        for (int k = 1; k <= n; ++k) {
            const double a = a0 + sweep * k / n;
            pts.push_back(plotter_point(c.x + r * std::cos(a), c.y + r * std::sin(a)));
        }
        return pts;
    }

    // A circle round the pen in user units (an ellipse on the sheet where the scaling differs
    // across and up), drawn whatever the pen's state; the pen ends at the centre. A negative
    // radius begins at 180 degrees. In polygon mode it is an outline of its own.
    void circle() {
        const Vec c = user_point(pos_);
        const double r = p_[0];
        const int n = chords(360, chord_given(1), r);
        PlotterPoint last = plotter_point(c.x + r, c.y);
        if (!reachable(last)) return;
        std::vector<PlotterPoint> pts = arc_points(c, r, 0, 360, n);
        pts.back() = last;  // closed exactly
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

    // The pen along an arc round a centre in user units, counterclockwise in them for a positive
    // angle (so clockwise on the sheet under a mirroring scale); drawn when the pen is down, and
    // the pen ends at its end.
    void arc_from_pen(Vec c, double degrees, double chord) {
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

    void arc(bool absolute) {
        const Vec from = user_point(pos_);
        const Vec c = absolute ? Vec{p_[0], p_[1]} : Vec{from.x + p_[0], from.y + p_[1]};
        arc_from_pen(c, p_[2], chord_given(3));
    }

    // AT and RT: the arc from the pen through a point to an end, in user units; a straight line
    // when the three lie on one.
    void three_point_arc(bool absolute) {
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
        const double scale = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x),
                                       std::fabs(b.y), std::fabs(e.x), std::fabs(e.y), 1.0});
        if (!std::isfinite(d) || std::fabs(d) <= 1e-12 * scale * scale) {
            PlotterPoint q = plotter_point(e.x, e.y);
            if (reachable(q)) pen_to(q);
            cr_ = pos_;
            return;
        }
        const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y,
                     e2 = e.x * e.x + e.y * e.y;
        const Vec c{(a2 * (b.y - e.y) + b2 * (e.y - a.y) + e2 * (a.y - b.y)) / d,
                    (a2 * (e.x - b.x) + b2 * (a.x - e.x) + e2 * (b.x - a.x)) / d};
        auto angle = [&](Vec p) { return std::atan2(p.y - c.y, p.x - c.x); };
        auto ccw = [](double from, double to) {
            double d = std::fmod(to - from, 2 * pi);
            return d < 0 ? d + 2 * pi : d;
        };
        const double to_end = ccw(angle(a), angle(e)), to_mid = ccw(angle(a), angle(b));
        const double sweep = to_mid < to_end ? to_end : to_end - 2 * pi;
        arc_from_pen(c, sweep * 180 / pi, chord);
        PlotterPoint q = plotter_point(e.x, e.y);
        if (reachable(q) && !polygon_mode_) pos_ = q, cr_ = q;
    }

    // BZ and BR: cubic Bézier curves, three points each, from the pen; BR's points each from the
    // curve's start. In chords of about a millimetre.
    void curves(bool absolute) {
        for (std::size_t k = 0; k + 5 < p_.size(); k += 6) {
            const PlotterPoint start = pos_;
            PlotterPoint c[3];
            for (int j = 0; j < 3; ++j) {
                const double ux = p_[k + 2 * j], uy = p_[k + 2 * j + 1];
                c[j] = absolute ? plotter_point(ux, uy)
                                : PlotterPoint{start.x + ux * kx(), start.y + uy * ky()};
                if (!reachable(c[j])) return;
            }
            const double length = std::hypot(c[0].x - start.x, c[0].y - start.y) +
                                  std::hypot(c[1].x - c[0].x, c[1].y - c[0].y) +
                                  std::hypot(c[2].x - c[1].x, c[2].y - c[1].y);
            const int n = int(std::clamp(std::ceil(length / plotter::units_per_mm), 1.0, 200.0));
            for (PlotterPoint q : bezier(start, c[0], c[1], c[2], n)) pen_to(q);
            cr_ = pos_;
        }
    }

    // PE: a polyline in base-32 or base-64 digits, the last of each number from the upper half
    // of the digits; the lowest bit of each number is its sign. Flags before a number: ":" a
    // pen, "<" the next point with the pen up, ">" fraction bits, "=" the next point absolute,
    // "7" seven-bit digits. Points are relative to the last unless absolute, in user units.
    void encoded_polyline() {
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
                if (c == ';') return false;
                ++i_;
                if (!digit(c)) continue;
                const bool last = seven ? c >= 95 : c >= 191;
                const unsigned d = seven ? (last ? c - 95 : c - 63) : (last ? c - 191 : c - 63);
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
                if (!number(v) || !number(w)) continue;
                v *= fraction, w *= fraction;
                PlotterPoint q = absolute_next
                                     ? plotter_point(v, w)
                                     : PlotterPoint{pos_.x + v * kx(), pos_.y + w * ky()};
                if (up_next) lift();
                else if (!down_) down_ = true;
                if (reachable(q)) pen_to(q), cr_ = q;
                up_next = absolute_next = false;
            } else {
                ++i_;
            }
        }
    }

    void instruction_pen(double v) {
        if (down_) lift(), down_ = true;
        pen_ = int(std::clamp(std::lround(v), -1L, 1L << 16));
        // Pens beyond NP's number come round again from pen 1.
        if (pens_ > 1 && pen_ >= pens_) pen_ = (pen_ - 1) % (pens_ - 1) + 1;
        sink_.select_pen(pen_);
        pen_attributes();
    }

    // EA, ER, RA, RR: a rectangle from the pen to a corner, edged or filled; the pen stays.
    void rectangle(bool absolute, bool filled) {
        if (polygon_mode_) return;
        PlotterPoint c = absolute ? plotter_point(p_[0], p_[1])
                                  : PlotterPoint{pos_.x + p_[0] * kx(), pos_.y + p_[1] * ky()};
        if (!reachable(c)) return;
        const Outline o = {pos_, {c.x, pos_.y}, c, {pos_.x, c.y}};
        filled ? fill({o}, true) : edge(o);
    }

    // EW and WG: a wedge round the pen in user units, its radius, start and sweep in degrees
    // (a whole turn or more is a circle); edged or filled, the pen stays.
    void wedge(bool filled) {
        if (polygon_mode_) return;
        const Vec c = user_point(pos_);
        const double r = p_[0], sweep = std::clamp(p_[2], -360.0, 360.0);
        const double a0 = p_[1] * pi / 180 + (r < 0 ? pi : 0);
        const int n = chords(sweep, chord_given(3), r);
        Outline o;
        const bool whole = std::fabs(sweep) >= 360;
        if (!whole) o.push_back(pos_);
        o.push_back(plotter_point(c.x + std::fabs(r) * std::cos(a0), c.y + std::fabs(r) * std::sin(a0)));
        for (PlotterPoint q : arc_points(c, std::fabs(r), a0, sweep, n)) o.push_back(q);
        if (whole) o.pop_back();
        for (PlotterPoint& q : o)
            if (!reachable(q)) return;
        filled ? fill({o}, true) : edge(o);
    }

    // The outline drawn round with the pen and line type, closed.
    void edge(const Outline& o) {
        for (std::size_t k = 0; k < o.size(); ++k) stroke(o[k], o[(k + 1) % o.size()]);
    }

    // Polygon mode: PM0 begins it with the pen's place, PM1 closes an outline, PM2 ends it.
    void polygon_mode(int what) {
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

    // A corner on the way to q. After a closed outline a move with the pen up begins the next
    // one at q, as does a first move with the pen up.
    void corner(PlotterPoint q, bool drawn) {
        if (!charge(1)) return;
        if (++corners_ > plotter::most_corners) {
            beyond_ = true;
            return;
        }
        if (poly_.empty() || subpolygon_closed_) {
            poly_.push_back({{drawn ? pos_ : q}, {false}});
            subpolygon_closed_ = false;
            if (!drawn) return;
        } else if (!drawn && poly_.back().corners.size() == 1) {
            poly_.back().corners[0] = q;
            return;
        }
        poly_.back().corners.push_back(q);
        poly_.back().drawn.push_back(drawn);
    }

    // The last outline back to its first corner; the pen there.
    void close_subpolygon() {
        if (poly_.empty() || subpolygon_closed_) return;
        Subpolygon& sp = poly_.back();
        if (sp.corners.size() > 1) {
            const PlotterPoint first = sp.corners.front();
            if (!(sp.corners.back() == first)) {
                sp.corners.push_back(first);
                sp.drawn.push_back(down_);
            }
            pos_ = first;
        }
        subpolygon_closed_ = true;
    }

    // EP: the polygon's edges drawn where the pen was down; FP: the polygon filled.
    void edge_polygon() {
        for (const Subpolygon& sp : poly_)
            for (std::size_t k = 1; k < sp.corners.size(); ++k)
                if (sp.drawn[k]) stroke(sp.corners[k - 1], sp.corners[k]);
    }
    void fill_polygon(bool even_odd) {
        std::vector<Outline> outlines;
        for (const Subpolygon& sp : poly_)
            if (sp.corners.size() >= 3) outlines.push_back(sp.corners);
        if (!outlines.empty()) fill(std::move(outlines), even_odd);
    }

    // FT type[,spacing or shade[,angle]].
    void fill_type() {
        const long t = p_.empty() ? 1 : std::lround(p_[0]);
        if (t == 1 || t == 2 || p_.empty()) {
            set_.fill_type = 1;
        } else if (t == 3 || t == 4) {
            set_.fill_type = int(t);
            if (p_.size() >= 2) {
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

    // An area filled by the fill type: solid or shaded by the sink, hatched here with solid
    // strokes.
    void fill(std::vector<Outline> outlines, bool even_odd) {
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
        if (set_.fill_type == 3 || set_.fill_type == 4) {
            double spacing = set_.hatch_spacing > 0
                                 ? set_.hatch_spacing * (set_.hatch_user_units ? std::fabs(kx()) : 1)
                                 : 0.01 * diagonal();
            // Each hatch line looks at every edge, and sorts its crossings.
            for (int pass = 0; pass < (set_.fill_type == 4 ? 2 : 1); ++pass)
                if (!charge(2.0 * double(points) * hatch_lines(outlines, spacing,
                                                         set_.hatch_angle + 90 * pass,
                                                         hatch_lines_most)))
                    return;
            sink_.line_type({});
            for (int pass = 0; pass < (set_.fill_type == 4 ? 2 : 1); ++pass)
                for (auto [a, b] : hatch(outlines, spacing, set_.hatch_angle + 90 * pass, even_odd,
                                         hatch_lines_most))
                    segment(a, b);
            sink_.line_type(dashes());
            return;
        }
        const double shade = set_.fill_type == 10 ? set_.shade / 100 : 1;
        if (shade <= 0) return;
        for (Outline& o : outlines)
            for (PlotterPoint& q : o) q = to_sheet(q);
        mark();
        sink_.fill(outlines, even_odd, shade);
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

    // Where LO puts a line of text of n characters from the pen: along it by none, half or all
    // of its length, up by none, half or all of the height, and with LO 11 to 19 half a
    // character further off the point.
    Vec label_offset(const Cell& c, double advance, int n) const {
        const int o = set_.origin % 10 == 0 ? 1 : set_.origin % 10;
        const int col = (o - 1) / 3, row = (o - 1) % 3;
        const double length = n > 0 ? n * advance - (advance - c.w) : 0;
        double along = -col / 2.0 * length, up = -row / 2.0 * c.h;
        if (set_.origin > 10 && set_.origin < 20) {
            along += (1 - col) * c.w / 2;
            up += (1 - row) * c.h / 2;
        }
        return along * c.along + up * c.up;
    }

    // The characters of the line that begins at k, to its line end.
    static int line_length(std::string_view text, std::size_t k) {
        int n = 0;
        for (; k < text.size() && text[k] != '\r' && text[k] != '\n'; ++k) {
            if (text[k] == '\b') --n;
            else if (static_cast<unsigned char>(text[k]) >= ' ') ++n;
        }
        return std::max(n, 0);
    }

    // The text up to the label terminator, which is passed.
    std::string_view label_text() {
        std::size_t end = s_.find(set_.terminator, i_);
        const std::size_t length = end == std::string_view::npos ? std::string_view::npos
                                   : end - i_ + (set_.terminator_drawn ? 1 : 0);
        std::string_view text = s_.substr(i_, length);
        i_ = end == std::string_view::npos ? s_.size() : end + 1;
        return text;
    }

    // LB's text drawn from the pen; LO moves each line from the pen (or from the carriage-return
    // point, after a CR) before its first character, and the pen ends where the text does.
    void label(std::string_view text) {
        const Cell c = cell();
        const double advance = c.w * char_pitch * (1 + set_.extra_space);
        const Vec space = advance * c.along;
        const Vec line = -c.h * line_pitch * (1 + set_.extra_line) * c.up;
        bool fresh = true;  // at a line's start, LO's move not yet made
        bool other_set = false;
        for (std::size_t k = 0; k < text.size() && charge(1); ++k) {
            const char ch = text[k];
            // The font has ASCII alone: a label in another set is drawn in it, and said once.
            if (!other_set && static_cast<unsigned char>(ch) > ' ' &&
                (set_.alternate ? set_.alternate_set : set_.standard_set) != 0) {
                other_set = true;
                count_skipped(set_.alternate ? "CA" : "CS");
            }
            switch (ch) {
                case '\x0e':
                    set_.alternate = true;
                    break;
                case '\x0f':
                    set_.alternate = false;
                    break;
                case '\b':
                    pos_ = pos_ + -1 * space;
                    break;
                case '\n':
                    pos_ = pos_ + line;
                    cr_ = cr_ + line;
                    break;
                case '\r':
                    pos_ = cr_;
                    fresh = true;
                    break;
                default:
                    if (static_cast<unsigned char>(ch) < ' ') break;
                    if (fresh) pos_ = pos_ + label_offset(c, advance, line_length(text, k));
                    fresh = false;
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
    // The work done, in strokes, corners and edges looked at: a stream that asks for more than
    // plotter::most_work is not drawn on (beyond_).
    double work_ = 0;
    bool beyond_ = false;
    std::size_t corners_ = 0;
    bool charge(double units) {
        work_ += units;
        if (work_ > plotter::most_work) beyond_ = true;
        return !beyond_;
    }
    std::string buffered_;  // BL's label
    int rotation_ = 0;      // RO's quarter turns
    std::optional<Vec> plot_size_;
    int pens_ = 0;      // NP's number of pens; 0: as many as asked for
    bool polygon_mode_ = false;
    std::vector<Subpolygon> poly_;
    bool subpolygon_closed_ = false;
};

}  // namespace

std::vector<SkippedInstruction> run_hpgl(std::string_view hpgl, const HersheyFont& font,
                                         PenSink& sink, bool* beyond) {
    return Interpreter(hpgl, font, sink).run(beyond);
}

}  // namespace kv
