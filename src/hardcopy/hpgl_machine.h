// The HPGL interpreter's machine, shared by the files that hold its instruction groups: the
// state IN restores, the pen, the polygon buffer, and the instructions as member functions.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hardcopy/hpgl_interpreter.h"
#include "hardcopy/hpgl_shapes.h"

namespace kv::hpgl {

inline constexpr double pi = 3.14159265358979323846;
inline constexpr char etx = '\x03';
// Sizes after IN: characters 0.75 % by 1.5 % of P1-P2 (or SI's 0.187 by 0.269 cm), a line type's
// pattern 4 % of the P1-P2 diagonal, arcs in chords of 5 degrees.
inline constexpr double default_sr_w = 0.75, default_sr_h = 1.5, default_si_w = 0.187,
                        default_si_h = 0.269;
inline constexpr double default_pattern = 4, default_chord = 5;
inline constexpr double units_per_cm = 10 * plotter::units_per_mm;
// A character is 1.5 widths apart from the next and a line two heights below the last; a UC grid
// unit is a quarter of the width and an eighth of the height.
inline constexpr double char_pitch = 1.5, line_pitch = 2;
// Hershey's capitals span 21 units of height and about 16 of width.
inline constexpr double hershey_cap = HersheyFont::base_line - HersheyFont::cap_top,
                        hershey_width = 16;
inline constexpr double uc_pen_down = 99;
// Numbers beyond this in the stream are taken as this: the arithmetic on them stays finite.
inline constexpr double largest_number = 1e15;
// Line types 1 to 8: dash, gap, dash, ... in percent of the pattern; 0 is a dot (a pen touching
// down).
inline const std::array<std::vector<double>, 9> fixed_types = {{{},
                                                                {0, 100},
                                                                {50, 50},
                                                                {70, 30},
                                                                {80, 10, 0, 10},
                                                                {70, 10, 10, 10},
                                                                {50, 10, 10, 10, 10, 10},
                                                                {70, 10, 0, 10, 0, 10},
                                                                {50, 10, 0, 10, 10, 10, 0, 10}}};
inline constexpr int hatch_lines_most = 2000;

inline constexpr int code(const char (&m)[3]) {
    return (m[0] << 8) | m[1];
}

struct Vec {
    double x = 0, y = 0;
};

inline PlotterPoint operator+(PlotterPoint p, Vec v) {
    return {p.x + v.x, p.y + v.y};
}
inline Vec operator*(double k, Vec v) {
    return {k * v.x, k * v.y};
}
inline Vec operator+(Vec a, Vec b) {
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
    // DV's path of the characters (0 along the text, 1 down, 2 back, 3 up) and whether lines go
    // the other way.
    int path = 0;
    bool line_above = false;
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

    std::vector<SkippedInstruction> run(bool* beyond);

  private:
    bool instruction(const char (&m)[3]);

    // An instruction this does not know: its numbers, or whatever runs to the next ";".
    void skip(const char (&m)[3]);

    void count_skipped(const char (&m)[3]);

    // Parameters that are not numbers (a text, a quoted name) run to the ";"; one already taken
    // ends the instruction, and what follows it is the next one.
    void settle();

    // To the next ";" not inside quotes.
    void to_terminator();

    // CO: a comment, quoted or running to the ";"; nothing of it is drawn.
    void comment();

    // Device control: ESC "." and a letter, with parameters up to a ":" for the kinds that
    // have them; or a printer's PCL escape around HPGL (ESC E, ESC %0B, ESC &l1O): a mark from
    // "!" to "/", a group letter, and values that each end in a letter, the last in a capital.
    void skip_escape();

    static bool separator(char c);

    // The numbers after a mnemonic, and the ";" that ends them.
    void params();

    // Sign, digits, point, digits, and an exponent (the program writes tiny numbers so).
    bool number(double& v);

    // DT and SM: the one character that follows; ";" (or nothing) gives the default.
    void take_char(char& target, char otherwise);

    void defaults();

    void scaling_points();

    void user_scaling();

    // User units to plotter units: x = ox + (ux - sx1)·kx, the same across. The scaling follows
    // P1 and P2 as they are now, so an IP after SC maps the same user units onto the new points.
    struct Scale {
        double ox, oy, kx, ky;
    };
    Scale scale() const;
    double kx() const { return scale().kx; }
    double ky() const { return scale().ky; }
    PlotterPoint plotter_point(double ux, double uy) const;
    // The other way, for the pen's place in user units.
    Vec user_point(PlotterPoint q) const;

    // False when the point is no number; else held within the plotter's reach.
    static bool reachable(PlotterPoint& q);

    // The pen leaves the paper: where it was put down and never moved, it leaves a dot (the
    // program draws points without lines so, with "PD;PU;").
    void lift();

    // Plotter units as this stream has them (turned by RO) to the plotter's own, within reach.
    PlotterPoint to_sheet(PlotterPoint q) const;
    PlotterPoint from_sheet(PlotterPoint q) const;

    // Something drawn with a pen: the sheet it goes on is taken.
    void mark();

    // Every stroke goes through here, cut to IW's window; one without a pen draws on no sheet.
    void segment(PlotterPoint a, PlotterPoint b);

    void stroke(PlotterPoint a, PlotterPoint b);

    // The pen to q: a line when it is down, a corner of the polygon in polygon mode.
    void pen_to(PlotterPoint q);

    void moves();

    double diagonal() const { return std::hypot(set_.p2.x - set_.p1.x, set_.p2.y - set_.p1.y); }

    // The current line type's dashes in plotter units.
    std::vector<double> dashes() const;

    void line_type();

    // UL index, dash, gap, ...: a pattern of one's own for LT index, in shares of its length.
    void user_line_type();

    // The current pen's width and the line ends and joins, to the sink.
    void pen_attributes();

    // PW width[,pen]: for every pen, or for one; alone, the pens' own again.
    void pen_width();

    // LA kind,value pairs: 1 the ends, 2 the joins, 3 the miter limit; alone, the defaults.
    void line_attributes();

    // PC pen,red,green,blue in CR's range; PC pen alone that pen's own colour, PC alone all.
    void pen_colour();

    // IW: a window in plotter units that strokes and fills are cut to; alone, none.
    void input_window();

    // RO: the coordinates turned counterclockwise by 90, 180 or 270 degrees on the sheet; P1 and
    // P2 go to their places in the turned coordinates, and the window goes.
    void rotate();

    // The plotter's hard limits: the default P1 and P2 as far from them as from the origin (RO
    // turns the coordinates about their middle), or PS's size.
    double hard_w() const {
        return plot_size_ ? plot_size_->x : plotter::default_p1.x + plotter::default_p2.x;
    }
    double hard_h() const {
        return plot_size_ ? plot_size_->y : plotter::default_p1.y + plotter::default_p2.y;
    }

    // The default P1 and P2 in the coordinates as they are turned now: the plotter's, or the
    // corners of PS's size.
    void default_points();

    // PS length,width: a sheet of that size in plotter units, P1 and P2 at its corners.
    void plot_size();

    // IR: P1 (and P2) in percent of the hard limits.
    void relative_points();

    // XT and YT: a tick across the pen's place, TL's lengths in percent of P1-P2 up or across.
    void tick(bool x_tick);

    // The chords of an arc of a radius in user units: CT's chord angle, or with CT1 the angle
    // whose chords come no further than the given distance from the arc.
    int chords(double degrees, double chord, double radius) const;
    double chord_given(std::size_t k) const { return p_.size() > k ? p_[k] : set_.chord; }

    // The points of an arc in user units, mapped to plotter units: round c, from the angle a0
    // (radians), `degrees` on, in n chords; the first point left out.
    std::vector<PlotterPoint> arc_points(Vec c, double r, double a0, double degrees, int n) const;

    // A circle round the pen in user units (an ellipse on the sheet where the scaling differs
    // across and up), drawn whatever the pen's state; the pen ends at the centre. A negative
    // radius begins at 180 degrees. In polygon mode it is an outline of its own.
    void circle();

    // The pen along an arc round a centre in user units, counterclockwise in them for a positive
    // angle (so clockwise on the sheet under a mirroring scale); drawn when the pen is down, and
    // the pen ends at its end.
    void arc_from_pen(Vec c, double degrees, double chord);

    void arc(bool absolute);

    // AT and RT: the arc from the pen through a point to an end, in user units; a straight line
    // when the three lie on one.
    void three_point_arc(bool absolute);

    // BZ and BR: cubic Bézier curves, three points each, from the pen; BR's points each from the
    // curve's start. In chords of about a millimetre.
    void curves(bool absolute);

    // PE: a polyline in base-32 or base-64 digits, the last of each number from the upper half
    // of the digits; the lowest bit of each number is its sign. Flags before a number: ":" a
    // pen, "<" the next point with the pen up, ">" fraction bits, "=" the next point absolute,
    // "7" seven-bit digits. Points are relative to the last unless absolute, in user units.
    void encoded_polyline();

    void instruction_pen(double v);

    // EA, ER, RA, RR: a rectangle from the pen to a corner, edged or filled; the pen stays.
    void rectangle(bool absolute, bool filled);

    // EW and WG: a wedge round the pen in user units, its radius, start and sweep in degrees
    // (a whole turn or more is a circle); edged or filled, the pen stays.
    void wedge(bool filled);

    // The outline drawn round with the pen and line type, closed.
    void edge(const Outline& o);

    // Polygon mode: PM0 begins it with the pen's place, PM1 closes an outline, PM2 ends it.
    void polygon_mode(int what);

    // A corner on the way to q. After a closed outline a move with the pen up begins the next
    // one at q, as does a first move with the pen up.
    void corner(PlotterPoint q, bool drawn);

    // The last outline back to its first corner; the pen there.
    void close_subpolygon();

    // EP: the polygon's edges drawn where the pen was down; FP: the polygon filled.
    void edge_polygon();
    void fill_polygon(bool even_odd);

    // FT type[,spacing or shade[,angle]].
    void fill_type();

    // An area filled by the fill type: solid or shaded by the sink, hatched here with solid
    // strokes.
    void fill(std::vector<Outline> outlines, bool even_odd);

    // The character cell as it is now: width, height and the unit vectors along the text and up
    // its letters.
    struct Cell {
        double w, h;
        Vec along, up;
        double slant;
    };
    Cell cell() const;

    // A point of the cell at (lx, ly) from its lower left corner, slanted.
    static PlotterPoint in_cell(const Cell& c, PlotterPoint origin, double lx, double ly);

    static double glyph_x(const Cell& c, int x) { return c.w * (0.5 + x / hershey_width); }
    static double glyph_y(const Cell& c, int y);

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
    void symbol_at(PlotterPoint q);

    // Where LO puts a line of text of n characters from the pen: along it by none, half or all
    // of its length, up by none, half or all of the height, and with LO 11 to 19 half a
    // character further off the point.
    Vec label_offset(const Cell& c, double advance, int n) const;

    // The characters of the line that begins at k, to its line end.
    static int line_length(std::string_view text, std::size_t k);

    // The text up to the label terminator, which is passed.
    std::string_view label_text();

    // LB's text drawn from the pen; LO moves each line from the pen (or from the carriage-return
    // point, after a CR) before its first character, and the pen ends where the text does.
    void label(std::string_view text);

    // CP: spaces along the text and lines across it, with the pen up; no numbers: a new line.
    void char_plot();

    // UC: pen controls (99 down, -99 up) and moves in a grid of a quarter width by an eighth
    // height; the pen then stands one character on from where it began.
    void user_char();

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
    bool charge(double units);
    std::string buffered_;  // BL's label
    int rotation_ = 0;      // RO's quarter turns
    std::optional<Vec> plot_size_;
    int pens_ = 0;  // NP's number of pens; 0: as many as asked for
    bool polygon_mode_ = false;
    std::vector<Subpolygon> poly_;
    bool subpolygon_closed_ = false;
};

}  // namespace kv::hpgl
