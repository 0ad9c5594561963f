// An HPGL interpreter: a stream of plotter instructions turned into pen strokes on the plotter's
// sheet, as a pen plotter of the HP 7475A kind draws them on A4.
#pragma once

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
};

// The plotter's limits: its sheet and the default scaling points P1 and P2 after IN.
namespace plotter {
constexpr double units_per_mm = 40;
constexpr PlotterPoint default_p1{603, 521}, default_p2{10603, 7721};
// Where a point is kept when an instruction would take the pen beyond this (a coordinate the
// plotter could never reach, or no number at all after scaling).
constexpr double reach = 1e7;
}  // namespace plotter

// An instruction met and not drawn, and how often.
struct SkippedInstruction {
    std::string mnemonic;
    int count = 0;
};

// Runs the stream from IN's state. Returns what was skipped, in the order first met.
std::vector<SkippedInstruction> run_hpgl(std::string_view hpgl, const HersheyFont& font,
                                         PenSink& sink);

}  // namespace kv
