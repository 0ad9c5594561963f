// The order of the lines of a configuration file, walked once for writing and once for reading,
// so that both always agree.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/program.h"
#include "data/store.h"

namespace kv::config {

// The state a configuration file holds.
struct Fields {
    std::int16_t& version;
    Store& st;
    AxisState& ax;
    PlotState& pl;
    CursorState& cs;
    FitState& fs;
    TheoryState& th;
    HardcopyState& hc;
};

// The layout fields of one axis, under their X or Y names.
struct AxisFields {
    float &dec_lo, &dec_hi, &mlo, &mhi;
    std::int16_t& res;
    float &min_set, &max_set, &from, &to, &min, &max, &lo, &hi, &from_axes, &to_axes, &span;
    std::int16_t &decades, &units, &ticks;
    float &frac, &step;
    std::int16_t& exp;
};

inline AxisFields x_fields(AxisState& a) {
    return {a.xdec_lo,     a.xdec_hi,    a.xaxis_mlo,  a.xaxis_mhi, a.xaxis_res, a.xmin_set,
            a.xmax_set,    a.xfrom,      a.xto,        a.xmin,      a.xmax,      a.xaxis_lo,
            a.xaxis_hi,    a.xfrom_axes, a.xto_axes,   a.xspan,     a.xdecades,  a.xaxis_units,
            a.xaxis_ticks, a.xaxis_frac, a.xaxis_step, a.xaxis_exp};
}

inline AxisFields y_fields(AxisState& a) {
    return {a.ydec_lo,     a.ydec_hi,    a.yaxis_mlo,  a.yaxis_mhi, a.yaxis_res, a.ymin_set,
            a.ymax_set,    a.yfrom,      a.yto,        a.ymin,      a.ymax,      a.yaxis_lo,
            a.yaxis_hi,    a.yfrom_axes, a.yto_axes,   a.yspan,     a.ydecades,  a.yaxis_units,
            a.yaxis_ticks, a.yaxis_frac, a.yaxis_step, a.yaxis_exp};
}

// A value the axis layout is given: finite and, on a logarithmic axis, a decade no further out
// than max_decade, so that the decades between the axis ends fit the layout's 16-bit count.
constexpr float max_decade = 16383;

inline bool axis_value(float v, bool log) {
    return std::isfinite(v) && (!log || std::fabs(v) <= max_decade);
}

// The IO of a walk: flag (W, -1/0), whole (W, with the range a reader accepts), real (W), cut
// (T), text (Q), points (D), scratch (D of values computed again before they are used),
// last_readcount (W: the readcount of the last set, written as at least its setcount),
// last_setcount (a reader's cut of the last set to the points the file holds), check (a
// reader's check of the value just read), require (a reader's check of what was read, naming
// the line), comments (the rest of the file). A writer ignores ranges and checks.
template <class IO>
void axis_lines(IO& io, AxisFields a, bool log, bool fixed) {
    io.cut(a.dec_lo);
    io.cut(a.dec_hi);
    io.cut(a.mlo);
    io.cut(a.mhi);
    io.whole(a.res);
    io.cut(a.min_set);
    io.cut(a.max_set);
    io.cut(a.from);
    io.cut(a.to);
    // Limits in force are the range itself; others are replaced before they are used.
    io.cut(a.min);
    io.check(!fixed || axis_value(a.min, log));
    io.cut(a.max);
    io.check(!fixed || axis_value(a.max, log));
    io.cut(a.lo);
    io.cut(a.hi);
    io.cut(a.from_axes);
    io.cut(a.to_axes);
    io.cut(a.span);
    io.whole(a.decades);
    io.whole(a.units);
    io.whole(a.ticks);
    io.cut(a.frac);
    io.cut(a.step);
    io.whole(a.exp);
}

constexpr int any_low = std::numeric_limits<std::int16_t>::min();
constexpr int any_high = std::numeric_limits<std::int16_t>::max();
constexpr int maxsets_limit = settables - 2;  // sets 1 ... 9
constexpr int curset_line = 113;
constexpr int nsets_line = 115;
constexpr int next_start_line = 118;
// The range of X and of Y (the second Y block, the one kept).
constexpr int xfrom_line = 25, xto_line = 26, yfrom_line = 69, yto_line = 70;

// Lines 1 to 118.
template <class IO>
void header_lines(IO& io, Fields f) {
    Store& st = f.st;
    AxisState& ax = f.ax;
    PlotState& pl = f.pl;
    CursorState& cs = f.cs;
    FitState& fs = f.fs;
    HardcopyState& hc = f.hc;

    io.whole(f.version);
    io.whole(hc.comport);
    io.text(hc.ylabelangle);
    io.flag(st.massaged);
    io.whole(st.unsavedset, -1, maxsets_limit);
    io.flag(st.unplotted);
    io.flag(ax.firstplot);
    io.flag(ax.rawstore);
    io.flag(ax.replot);
    io.text(ax.yfixed);
    io.text(ax.xfixed);
    io.flag(ax.axes_set);
    io.flag(ax.logx);
    io.flag(ax.logy);
    io.text(pl.linestyle);
    io.flag(cs.pointjump);
    io.flag(st.allresident);
    axis_lines(io, x_fields(ax), ax.logx, ax.xfixed == "Y");
    // The Y block twice, with the same values; the second one read is kept.
    axis_lines(io, y_fields(ax), ax.logy, ax.yfixed == "Y");
    axis_lines(io, y_fields(ax), ax.logy, ax.yfixed == "Y");
    io.real(hc.p1x);
    io.real(hc.p1y);
    io.real(hc.p2x);
    io.real(hc.p2y);
    io.text(hc.xlabel);
    io.text(hc.ylabel);
    io.text(hc.graphlabel);
    io.text(hc.labelloc);
    io.cut(hc.penspeed);
    io.cut(hc.charsize);
    io.cut(hc.labelx);
    io.cut(hc.labely);
    io.cut(hc.symsize);
    io.cut(fs.fit_initial_x);
    io.cut(fs.fit_final_x);
    std::int16_t reserved = 0;
    io.whole(reserved);
    // The single-precision copy of the intercept; the double one below is the one kept.
    float intercept = float(fs.fit_intercept);
    io.cut(intercept);
    io.cut(fs.fit_slope);
    io.cut(fs.fit_intercept_err);
    io.cut(fs.fit_slope_err);
    io.cut(fs.fit_r);
    io.real(fs.fit_intercept);
    io.real(fs.fit_slope_double);
    io.cut(pl.flash_dx);
    io.cut(pl.flash_dy);
    io.cut(cs.cursorx);
    io.cut(cs.cursory);
    io.whole(cs.cursorpoint);
    io.text(st.curname);
    io.check(setname_fits(st.curname));
    io.whole(st.curset, 0, maxsets_limit);
    io.whole(f.th.theory_source, 0, maxsets_limit);
    io.whole(st.nsets, 0, maxsets_limit);
    io.require(st.nsets == 0 ? st.curset == 0 : st.curset >= 1 && st.curset <= st.nsets,
               curset_line);
    // Without sets nothing was ever plotted: the layout fields of a plot would otherwise be taken
    // as they stand for the first set read.
    io.require(st.nsets > 0 || ax.firstplot, nsets_line);
    // A plot with sets goes on from its range, should no set have points of its own.
    if (st.nsets > 0) {
        io.require(axis_value(ax.xfrom, ax.logx), xfrom_line);
        io.require(axis_value(ax.xto, ax.logx), xto_line);
        io.require(axis_value(ax.yfrom, ax.logy), yfrom_line);
        io.require(axis_value(ax.yto, ax.logy), yto_line);
    }
    io.whole(pl.subsetcolour);
    // The reader's point counter: this program keeps none, so it is written as 0.
    std::int16_t counter = 0;
    io.whole(counter);
    io.whole(st.setstart[std::size_t(st.nsets + 1)], 1, maxpoints + 1);
}

// The block of set i: 35 lines and one per break.
template <class IO>
void set_lines(IO& io, Fields f, std::size_t i) {
    Store& st = f.st;
    CursorState& cs = f.cs;
    TheoryState& th = f.th;
    const bool logx = f.ax.logx, logy = f.ax.logy;
    io.real(st.setxmin[i]);
    io.check(axis_value(st.setxmin[i], logx));
    io.real(st.setxmax[i]);
    io.check(axis_value(st.setxmax[i], logx));
    io.real(st.setymin[i]);
    io.check(axis_value(st.setymin[i], logy));
    io.real(st.setymax[i]);
    io.check(axis_value(st.setymax[i], logy));
    io.flag(st.tabsep[i]);
    io.flag(st.shapesym[i]);
    io.text(f.hc.symfill[i]);
    io.cut(f.pl.noline[i]);
    io.whole(st.setstart[i], 1, maxpoints);
    // While every set is held, each lies behind the one before it: no two share a point.
    if (st.allresident && i > 1)
        io.check(st.setstart[i] >= st.setstart[i - 1] + st.setcount[i - 1]);
    io.text(st.setname[i]);
    io.check(setname_fits(st.setname[i]));
    io.whole(cs.nbreaks[i], 0, maxbreaks);
    io.whole(f.pl.setcolour[i]);
    for (std::size_t k = 1; k <= std::size_t(cs.nbreaks[i]) + 1; ++k) io.whole(cs.breaks[k][i]);
    io.cut(st.xscale[i]);
    io.cut(st.yscale[i]);
    io.cut(st.xshift[i]);
    io.cut(st.yshift[i]);
    io.whole(st.nthpoint[i]);
    io.whole(st.ncolumns[i], 0, any_high);
    io.whole(st.xcolumn[i], 1, maxcolumns);
    io.whole(st.ycolumn[i], 1, maxcolumns);
    io.text(st.sortflag[i]);
    // The points of the set lie in the store: positions setstart ... 16300.
    const int room = maxpoints + 1 - st.setstart[i];
    const bool last = i == std::size_t(st.nsets);
    if (last)
        io.last_readcount(st.readcount[i], st.setcount[i], room);
    else
        io.whole(st.readcount[i], 0, room);
    io.whole(st.copypos[i], 0, maxpoints);
    io.whole(st.setcount[i], 0, room);
    // The points the file holds end with the last set's points read; a last set grown beyond
    // them keeps the points held.
    if (last) io.last_setcount(st.setcount[i], st.readcount[i]);
    io.text(st.symbol[i]);
    io.text(f.hc.datalabel[i]);
    io.cut(th.W[i]);
    io.cut(th.Ho[i]);
    io.cut(th.D[i]);
    io.cut(th.Taui[i]);
    io.cut(th.Tauso[i]);
    io.cut(th.Li[i]);
    io.cut(th.Lso[i]);
    io.cut(th.Beta[i]);
}

// The whole file.
template <class IO>
void walk(IO& io, Fields f) {
    Store& st = f.st;
    TheoryState& th = f.th;
    header_lines(io, f);
    for (std::size_t i = 1; i <= std::size_t(st.nsets); ++i) set_lines(io, f, i);
    const std::size_t n = std::size_t(st.nsets);
    // The next set read while every set is held goes behind the last one (a set waiting for its
    // first plot has not yet said where that is).
    if (n > 0 && st.allresident && !st.unplotted)
        io.require(st.setstart[n + 1] >= st.setstart[n] + st.setcount[n], next_start_line);
    io.cut(th.theory_a);
    io.cut(th.theory_b);
    io.cut(th.theory_n);
    for (std::size_t k = 1; k <= 6; ++k) io.real(th.C[k]);
    // Positions 1 ... readcount(N) + setstart(N) - 1: negative, so none, without sets. A last set
    // grown beyond its points read is written with its grown count there, so it counts here too.
    const int held = n > 0 ? std::max(st.readcount[n], st.setcount[n]) : st.readcount[n];
    const int last = held + st.setstart[n] - 1;
    const bool logx = f.ax.logx, logy = f.ax.logy;
    for (int q = 1; q <= last && q <= maxpoints; ++q) {
        const std::size_t at = std::size_t(q);
        // Work arrays are scratch (frame fractions of the current set, which a point far off
        // fixed axes can make infinite), except for a set waiting for its first plot: they hold
        // its points, which that plot puts into the store.
        if (st.unplotted)
            io.points(st.xwork[at], st.ywork[at]);
        else
            io.scratch(st.xwork[at], st.ywork[at]);
        io.points(st.xstore[at], st.ystore[at]);
        io.check(axis_value(st.xstore[at], logx) && axis_value(st.ystore[at], logy));
    }
    io.comments(st);
}

}  // namespace kv::config
