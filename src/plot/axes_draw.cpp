// Frame and axes. Positions are computed in single precision as the rules write them, so that
// the plotter numbers come out as the rules give them.
#include "plot/axes_draw.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot/axis_layout.h"
#include "plot/label_writer.h"
#include "ui/numtext.h"

namespace kv {

namespace {

// Draws the frame, ticks and labels on the screen and sends their plotter form while toplotter is
// on. Strokes are given in units of the unit square and multiplied by S for the plotter; labels go
// to a text row and column on the screen and are offset by the character size on the plotter.
// draw_frame must come before draw_axes, because it clears the screen and selects the pen. Each
// axis function gets its layout, stores it in AxisState, where the Axes menu finds the limits, and
// then walks the ticks from 0 to the last.
constexpr float gap = 0.02f;  // the frame lies this far outside the unit square (half of it left)
// Ends the text of an LB instruction; without it the plotter would print the following
// instructions as text.
constexpr char etx = '\x03';

std::string n(float v) {
    return num_text(double(v));
}

std::string pa(float x, float y) {
    return "PA" + n(x) + "," + n(y) + ";";
}

// A tick on the plotter: from (x1, y1) to (x2, y2) in user units.
void plot_tick(Program& p, float x1, float y1, float x2, float y2) {
    // Callers need no test of their own. The pen must be up on entry, so that the first PA moves
    // without drawing; it is raised again for the next move.
    if (!p.plot.toplotter) return;
    plotter_line(p, pa(x1, y1));
    plotter_line(p, "PD;" + pa(x2, y2) + "PU;");
}

void line(Program& p, float x1, float y1, float x2, float y2) {
    Screen& s = p.ui.screen();
    s.line(x1, y1, x2, y2, s.foreground());
}

// The cells a text takes on its row.
struct TextCells {
    int row, col, len;
};

// Text at a row and column given as reals: rounded, and never left of column 1.
TextCells place(Program& p, float row, float col, const std::string& text) {
    int r = int(round_half_even(row)), c = int(round_half_even(col));
    if (c < 1) c = 1;
    p.ui.locate(r, c);
    p.ui.print(text);
    return {r, c, int(text.size())};
}

// Text rows of tick labels. The 25-row screens use the rules as they are; the 640 x 480 screen
// has 30 rows of 16 pixels, on which an X label goes to the row after the one holding the tick's
// end, a Y label's middle lies on its tick, and the status row (30) stays below everything.
int text_rows(Program& p) {
    return p.ui.screen().rows();
}

float x_label_row(Program& p, float tl) {
    const Geometry& g = p.geo;
    // Distance from the top of the screen to the tick's end. With top1 1.1, tl 0.02, Htot 1.5 and
    // 30 rows it is 1.14, or 22.8 rows: the end lies in row 23 and the label goes to row 22 + 2 =
    // 24.
    const float below = 0.02f + g.top1 + tl;
    const int n = text_rows(p);
    if (n <= 25) return below * 24 / g.Htot + 2;
    return std::floor(below * float(n) / g.Htot) + 2;
}

float y_label_row(Program& p, float v) {
    const Geometry& g = p.geo;
    const int n = text_rows(p);
    if (n <= 25) return (g.top1 - v) * 24 / g.Htot + 1;
    // Rows count from 1, so the middle of row r lies r - 0.5 rows down. With top1 1.1, v 1, Htot
    // 1.2 and 30 rows the tick is 2.5 rows down, which gives row 3.
    return (g.top1 - v) * float(n) / g.Htot + 0.5f;
}

// A fixed row of the 25-row screen at the same height of a taller screen.
float scaled_row(Program& p, int row) {
    const int n = text_rows(p);
    // Row 13 becomes 15.6 on 30 rows; place then rounds it to 16.
    return n <= 25 ? float(row) : float(row) * float(n) / 25;
}

int half_floor(std::size_t len) {
    return int(len / 2);
}

// The smallest step k such that the labels of decades 0, k, 2k, ... up to n keep apart, apart(a,
// b) saying whether the labels of decades a < b do.
template <class Apart>
int label_step(int n, Apart apart) {
    for (int k = 1; k < n; ++k) {
        bool ok = true;
        for (int d = 0; d + k <= n && ok; d += k) ok = apart(d, d + k);
        if (ok) return k;
    }
    return n > 0 ? n : 1;
}

void store_layout(AxisState& ax, const LinearAxis& a, bool x) {
    // No-rescale in the Axes menu later takes the lo and hi stored here as the fixed limits of a
    // linear axis.
    const AxisLayout& l = a.layout;
    if (x) {
        ax.xaxis_exp = l.exp;
        ax.xaxis_units = l.units;
        ax.xaxis_ticks = l.ticks;
        ax.xaxis_frac = l.frac;
        ax.xaxis_step = l.step;
        ax.xaxis_mlo = l.mlo;
        ax.xaxis_mhi = l.mhi;
        ax.xaxis_res = l.res;
        ax.xaxis_lo = a.lo;
        ax.xaxis_hi = a.hi;
    } else {
        ax.yaxis_exp = l.exp;
        ax.yaxis_units = l.units;
        ax.yaxis_ticks = l.ticks;
        ax.yaxis_frac = l.frac;
        ax.yaxis_step = l.step;
        ax.yaxis_mlo = l.mlo;
        ax.yaxis_mhi = l.mhi;
        ax.yaxis_res = l.res;
        ax.yaxis_lo = a.lo;
        ax.yaxis_hi = a.hi;
    }
}

void linear_x_axis(Program& p) {
    AxisState& ax = p.axes;
    const PlotState& pl = p.plot;
    const Geometry& g = p.geo;
    const HardcopyState& hc = p.hardcopy;
    // Comes before store_layout, which replaces the xaxis_units passed in here.
    LinearAxis a = axis_layout(ax.xfrom, ax.xto, ax.layout_estimate, ax.xaxis_units);
    store_layout(ax, a, true);
    const AxisLayout& l = a.layout;
    const float S = pl.S, tl = pl.tick_len, base = -gap;
    const float row = x_label_row(p, tl);
    for (int k = 0; k <= l.ticks; ++k) {
        // Multiplied rather than summed, so that rounding errors do not build up from tick to
        // tick.
        const float u = float(k) * l.frac;
        line(p, u, base - tl, u, base);
        plot_tick(p, u * S, (base - tl) * S, u * S, base * S);
        TickLabel lab = tick_label(l, k);
        // Up to 7 ticks are all labelled; with 8 the labels go to ticks 0, 2, 4, 6 and 8.
        if (!(l.ticks < 8 || k % 2 == 0)) {
            // An unlabelled tick at zero is drawn twice as long.
            if (lab.zero) {
                line(p, u, base - 2 * tl, u, base);
                plot_tick(p, u * S, (base - 2 * tl) * S, u * S, base * S);
            }
            continue;
        }
        // A labelled zero tick gets half a length more, on the screen only.
        if (lab.zero) line(p, u, base - tl, u, base - 1.5f * tl);
        const std::size_t len = lab.text.size();
        // The width Wtot is spread over 80 columns, and half the label is taken off: 5 characters
        // start 2 columns left of the tick.
        float col = (g.mleft + u) * 80 / g.Wtot - float(half_floor(len));
        if (k == l.ticks && len > 4) col = col - 1;
        // A label that would run past the last column moves left, so that it does not wrap.
        col = float(round_half_even(col));
        while (col + float(len) - 1 > 80) col = col - 1;
        place(p, row, col, lab.text);
        if (pl.toplotter) {
            // float(len) / 2 keeps the half that half_floor drops: 5 characters start 3 steps to
            // the left, each 0.9 of a character's pitch.
            float x = u * S - hc.charpitch * hc.chwu * 0.9f * (float(len) / 2 + 0.5f);
            float y = (base - 1.5f * tl) * S - hc.chhu;
            plotter_line(p, pa(x, y));
            plotter_line(p, "LB" + lab.text + etx);
        }
    }
    // Exponent 0 would only give a multiplier of 1, so none is written.
    if (plain_labels(l) || l.exp == 0) return;
    place(p, float(int(round_half_even(row)) + 1), (g.mleft - 0.1f) * 60 + 40,
          "x10^" + int_text(l.exp));
    if (pl.toplotter) {
        // The plotter form brackets the exponent instead of using ^, so its width comes from
        // labellen rather than size(), and write_label sends it instead of a bare LB.
        std::string mult = "x10]" + int_text(l.exp) + "[";
        float len = labellen(mult);
        plotter_line(p, pa(0.5f * S - hc.chwu * ((len - 1) / 2) * hc.charpitch,
                           (base - 1.5f * tl) * S - 2.5f * hc.chhu));
        write_label(p, mult);
    }
}

// The Y axis's power of ten on the screen, "x" over "10^p" with the normal margins, else
// "x10^p" on one row. Its rows are the usual ones (13 and 14, or 10, at that height on a taller
// screen) unless a tick label is there; then the nearest rows between the labels that hold none,
// so that it neither hides a label nor merges with one.
void y_multiplier(Program& p, const std::vector<TextCells>& labels, const std::string& power) {
    const bool two_rows = p.geo.mleft < 0.14f;
    const int want = int(round_half_even(scaled_row(p, two_rows ? 13 : 10)));
    const int height = two_rows ? 2 : 1;
    int top = 2, bottom = p.ui.status_row() - 1;
    if (!labels.empty()) {
        top = labels.front().row;
        bottom = labels.front().row;
        for (const TextCells& t : labels) {
            top = std::min(top, t.row);
            bottom = std::max(bottom, t.row);
        }
    }
    auto free = [&](int r) {
        if (r < top || r + height - 1 > bottom) return false;
        for (const TextCells& t : labels)
            if (t.row >= r && t.row < r + height) return false;
        return true;
    };
    int row = want;
    for (int d = 0; d <= bottom - top; ++d) {
        if (free(want - d)) {
            row = want - d;
            break;
        }
        if (free(want + d)) {
            row = want + d;
            break;
        }
    }
    // Every cell it takes is blank: the frame cleared the screen, and no label is on its rows.
    auto write = [&](int r, int col, const std::string& text) {
        p.ui.locate(r, col);
        p.ui.print(text);
    };
    if (two_rows) {
        write(row, 3, "x");
        write(row + 1, 1, power);
    } else {
        write(row, 3, "x" + power);
    }
}

void linear_y_axis(Program& p) {
    AxisState& ax = p.axes;
    PlotState& pl = p.plot;
    const Geometry& g = p.geo;
    const HardcopyState& hc = p.hardcopy;
    LinearAxis a = axis_layout(ax.yfrom, ax.yto, ax.layout_estimate, ax.yaxis_units);
    store_layout(ax, a, false);
    const AxisLayout& l = a.layout;
    const float S = pl.S, ytl = pl.ytick_len;
    std::vector<TextCells> labels;
    for (int k = 0; k <= l.ticks; ++k) {
        const float v = float(k) * l.frac;
        line(p, -ytl, v, -0.01f, v);
        plot_tick(p, -ytl * S, v * S, -0.02f * S / 2, v * S);
        TickLabel lab = tick_label(l, k);
        if (lab.zero) {
            line(p, -1.5f * ytl, v, -0.01f, v);
            plot_tick(p, -1.5f * ytl * S, v * S, -ytl * S / 3, v * S);
        }
        const float row = y_label_row(p, v);
        const float col = (g.mleft - ytl) * 80 / g.Wtot - 5;
        if (l.ticks < 5 || k % 2 == 0) {
            labels.push_back(place(p, row, col, lab.text));
            if (pl.toplotter) {
                float len = float(lab.text.size());
                float x = -1.5f * S * ytl - ((hc.charpitch - 1) / 2 + 1) * hc.chwu * (len + 1);
                plotter_line(p, pa(x, v * S - hc.chhu / 2));
                plotter_line(p, "LB" + lab.text + etx);
            }
        }
        if (k == l.ticks) pl.yticktext = lab.text;
    }
    if (plain_labels(l) || l.exp == 0) {
        pl.yexptext.clear();
        return;
    }
    y_multiplier(p, labels, "10^" + int_text(l.exp));
    pl.yexptext = "x10]" + int_text(l.exp) + "[";
    if (pl.toplotter && hc.ylabelangle == "V") {
        plotter_line(p, "DR0,1;");
        float len = labellen(pl.yexptext);
        plotter_line(p, pa(-S * ytl * 1.5f - hc.chwu * (0.25f + float(pl.yticktext.size())),
                           0.5f * S - hc.charpitch * len * hc.chwu));
        write_label(p, pl.yexptext);
        plotter_line(p, "DR;");
    }
}

void log_x_axis(Program& p) {
    AxisState& ax = p.axes;
    PlotState& pl = p.plot;
    const Geometry& g = p.geo;
    const HardcopyState& hc = p.hardcopy;
    LogAxis la = log_axis_layout(ax.xfrom_axes, ax.xto_axes);
    ax.xdec_lo = ax.xaxis_lo = la.dec_lo;
    ax.xdec_hi = ax.xaxis_hi = la.dec_hi;
    ax.xdecades = la.decades;
    pl.tick_len = 0.03f;  // and so it stays for the rest of the run
    const float S = pl.S, tl = pl.tick_len, base = -gap;
    const float m = float(la.decades);
    const float row = x_label_row(p, tl);
    auto label_col = [&](int d, int len) {
        int col = int(round_half_even((g.mleft + float(d) / m) * 80 / g.Wtot - float(len / 2)));
        while (len + col > 79) --col;
        return col;
    };
    auto label_len = [&](int d) { return int(decade_label(int(la.dec_lo) + d).size()); };
    // Many decades would write labels over each other: then every step-th decade is labelled,
    // with a blank at least between two labels.
    const int step = label_step(la.decades, [&](int a, int b) {
        return label_col(a, label_len(a)) + label_len(a) < label_col(b, label_len(b));
    });
    for (int d = 0; d <= la.decades; ++d) {
        const float u = float(d) / m;
        line(p, u, base - tl, u, base);
        plot_tick(p, u * S, (base - tl) * S, u * S, base * S);
        if (d > 0)
            for (int k = 2; k <= 9; ++k) {
                float uk = (float(d - 1) + std::log10(float(k))) / m;
                line(p, uk, base - tl / 2, uk, base);
                plot_tick(p, uk * S, (base - tl / 2) * S, uk * S, base * S);
            }
        const int e = int(la.dec_lo) + d;
        std::string text = decade_label(e);
        if (d % step == 0) place(p, row, float(label_col(d, int(text.size()))), text);
        if (pl.toplotter) {
            std::string lab = decade_plot_label(e, false);
            float l = labellen(lab);
            plotter_line(p, pa(u * S - (l / 2 + 1) * hc.chwu, (base - 1.5f * tl) * S - hc.chhu));
            write_label(p, lab);
        }
    }
}

void log_y_axis(Program& p) {
    AxisState& ax = p.axes;
    PlotState& pl = p.plot;
    const Geometry& g = p.geo;
    const HardcopyState& hc = p.hardcopy;
    LogAxis la = log_axis_layout(ax.yfrom_axes, ax.yto_axes);
    ax.ydec_lo = ax.yaxis_lo = la.dec_lo;
    ax.ydec_hi = ax.yaxis_hi = la.dec_hi;
    ax.ydecades = la.decades;
    pl.ytick_len = 0.02f;
    const float S = pl.S, ytl = pl.ytick_len;
    const float m = float(la.decades);
    auto tick = [&](float from, float v) {
        line(p, from, v, -0.01f, v);
        plot_tick(p, from * S, v * S, -0.01f * S, v * S);
    };
    auto label_row = [&](int d) { return int(round_half_even(y_label_row(p, float(d) / m))); };
    // More decades than text rows would put two labels on one row: then every step-th decade is
    // labelled on the screen (the plotter's letters are small enough for all).
    const int step =
        label_step(la.decades, [&](int a, int b) { return label_row(a) > label_row(b); });
    for (int d = 0; d <= la.decades; ++d) {
        const float v = float(d) / m;
        line(p, -ytl, v, -0.01f, v);
        plot_tick(p, -ytl * S, v * S, -0.02f * S / 2, v * S);
        if (d > 0) {
            tick(-ytl / 1.3f, (float(d - 1) + std::log10(5.0f)) / m);
            // Beyond 8 decades the minor ticks would crowd: only the 5 of each decade stays.
            if (la.decades <= 8)
                for (int k = 2; k <= 9; ++k)
                    tick(-ytl / 1.6f, (float(d - 1) + std::log10(float(k))) / m);
        }
        const int e = int(la.dec_lo) + d;
        std::string text = decade_label(e);
        std::string lab = decade_plot_label(e, true);
        if (d % step == 0)
            place(p, y_label_row(p, v), (g.mleft - ytl) * 80 / g.Wtot - float(text.size()), text);
        if (pl.toplotter) {
            float l = labellen(lab);
            plotter_line(p, pa(1.5f * S * (-ytl) - (l + 1) * hc.chwu, v * S - hc.chhu / 2));
            write_label(p, lab);
        }
        if (d == la.decades) pl.yticktext = pl.toplotter ? lab : text;
    }
    pl.yexptext.clear();  // decades need no multiplier
}

}  // namespace

void draw_frame(Program& p) {
    Screen& s = p.ui.screen();
    s.cls();
    // The left side lies 0.01 outside the square, the other three 0.02. The plotter moves below
    // repeat these numbers and must change with them.
    const float l = -gap / 2, r = 1 + gap, b = -gap, t = 1 + gap;
    line(p, l, b, r, b);
    line(p, r, b, r, t);
    line(p, r, t, l, t);
    line(p, l, t, l, b);
    if (p.plot.toplotter) {
        const float S = p.plot.S;
        // Goes to the first corner before PD, so that no stray line leads there.
        plotter_line(p, "SP1;" + pa(-0.01f * S, -0.02f * S));
        plotter_line(p, "PD;");
        plotter_line(p, pa(1.02f * S, -0.02f * S));
        plotter_line(p, pa(1.02f * S, 1.02f * S));
        plotter_line(p, pa(-0.01f * S, 1.02f * S));
        plotter_line(p, pa(-0.01f * S, -0.02f * S));
        plotter_line(p, "PU;");
    }
    p.axes.replot = false;
}

void draw_axes(Program& p) {
    const HardcopyState& hc = p.hardcopy;
    plotter_line(p, "SR" + n(hc.chw) + "," + n(hc.chh) + ";");
    if (p.axes.logx)
        log_x_axis(p);
    else
        linear_x_axis(p);
    if (p.axes.logy)
        log_y_axis(p);
    else
        linear_y_axis(p);
    // Puts the pen away; the ticks and labels before this need the pen that draw_frame selected.
    plotter_line(p, "SP;");
}

}  // namespace kv
