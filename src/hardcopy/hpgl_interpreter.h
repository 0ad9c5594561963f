// An HPGL interpreter: a stream of plotter instructions turned into pen strokes and filled areas
// on the plotter's sheet, as a pen plotter of the HP 7475A kind draws them on A4, with the
// HP-GL/2 vector, polygon, line and character groups.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hardcopy/hershey.h"

namespace kv {

// A place on the sheet in plotter units (0.025 mm), from the plotter's origin.
struct PlotterPoint {
    double x = 0, y = 0;
    bool operator==(const PlotterPoint&) const = default;
};

// How a line ends and how two strokes of one line meet (LA): the plotter's default is none of
// these but the round tip of its pen.
enum class LineEnd { butt, square, triangular, round };
enum class LineJoin { mitered, mitered_beveled, triangular, round, beveled, none };

// One outline of a filled area: its corners in order, closed back to the first.
using Outline = std::vector<PlotterPoint>;

// What the strokes go to.
class PenSink {
  public:
    virtual ~PenSink() = default;
    // Pen 0 (or a negative number) puts the pen away: nothing is drawn until the next pen.
    virtual void select_pen(int pen) = 0;
    // Dash and gap lengths in plotter units, repeated along each line; empty: solid lines.
    virtual void line_type(const std::vector<double>& dashes) = 0;
    // A stroke of the pen; from == to is a dot.
    virtual void segment(PlotterPoint from, PlotterPoint to) = 0;
    // The page eject: what follows goes on a new sheet (called only when something follows).
    virtual void new_page() {}
    // The width of the lines from here on, in millimetres on the sheet; 0 is the finest line the
    // device draws, a negative width the sink's own pen.
    virtual void pen_width(double) {}
    // Pen n's colour as 0xRRGGBB, or the sink's own for it when there is none.
    virtual void pen_colour(int, std::optional<unsigned>) {}
    // Line ends and joins from here on; none: the sink's own (a round pen tip).
    virtual void line_ends(std::optional<LineEnd>, std::optional<LineJoin>, double) {}
    // An area filled with the current pen: its outlines together, by the even-odd rule or by
    // the winding rule; shade 1 is the pen's full colour, less is that share of it on the paper.
    virtual void fill(const std::vector<Outline>&, bool, double) {}
};

// The plotter's limits: its sheet and the default scaling points P1 and P2 after IN.
namespace plotter {
constexpr double units_per_mm = 40;
constexpr PlotterPoint default_p1{603, 521}, default_p2{10603, 7721};
// Where a point is kept when an instruction would take the pen beyond this (a coordinate the
// plotter could never reach, or no number at all after scaling).
constexpr double reach = 1e7;
// The most work a stream may ask for, in strokes drawn, polygon corners kept and edges looked at
// for hatching, two for each (a plot of nine sets of 16300 points asks for about 150 000), and
// the most corners in the polygon buffer.
constexpr double most_work = 8e6;
constexpr std::size_t most_corners = 2'000'000;
}  // namespace plotter

// An instruction met and not drawn, and how often.
struct SkippedInstruction {
    std::string mnemonic;
    int count = 0;
};

// Runs the stream from IN's state. Returns what was skipped, in the order first met. A stream
// that asks for more than plotter::most_work is left there, with *beyond set when given.
std::vector<SkippedInstruction> run_hpgl(std::string_view hpgl, const HersheyFont& font,
                                         PenSink& sink, bool* beyond = nullptr);

}  // namespace kv
