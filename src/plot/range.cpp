// The range choice.
#include "plot/range.h"

#include "plot/axis_layout.h"

namespace kv {

namespace {

// Cuts the range to what the axes can show, with a message when anything is cut off; true
// then.
bool keep_within_axes(Program& p) {
    AxisState& ax = p.axes;
    bool cut = limit_to_axes(ax.xfrom, ax.xto, ax.logx);
    cut = limit_to_axes(ax.yfrom, ax.yto, ax.logy) || cut;
    if (cut) p.ui.show_message("Points beyond the range of the axes are not drawn");
    return cut;
}

}  // namespace

bool sets_extent(const Store& st, float& xlo, float& xhi, float& ylo, float& yhi) {
    bool any = false;
    for (std::size_t i = 1; i <= std::size_t(st.nsets); ++i) {
        if (st.setcount[i] <= 0) continue;
        if (!any || st.setxmin[i] < xlo) xlo = st.setxmin[i];
        if (!any || st.setxmax[i] > xhi) xhi = st.setxmax[i];
        if (!any || st.setymin[i] < ylo) ylo = st.setymin[i];
        if (!any || st.setymax[i] > yhi) yhi = st.setymax[i];
        any = true;
    }
    return any;
}

bool choose_range(Program& p) {
    AxisState& ax = p.axes;
    PlotState& pl = p.plot;
    const Store& st = p.store;
    const bool xfixed = ax.xfixed == "Y", yfixed = ax.yfixed == "Y";
    const std::size_t c = std::size_t(st.curset);

    // A set without points has no extents: the range of the others (or the one in force) stays.
    if (st.setcount[c] > 0) {
        ax.xfrom = st.setxmin[c];
        ax.xto = st.setxmax[c];
        ax.yfrom = st.setymin[c];
        ax.yto = st.setymax[c];
    }
    if (xfixed) {
        ax.xfrom = ax.xmin;
        ax.xto = ax.xmax;
    }
    if (yfixed) {
        ax.yfrom = ax.ymin;
        ax.yto = ax.ymax;
    }
    if (ax.firstplot) {
        ax.clipped = keep_within_axes(p);
        return true;
    }

    if (!pl.forcerescale) pl.plotall = false;
    float xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    const bool any = sets_extent(st, xlo, xhi, ylo, yhi);
    if (any && !xfixed) {
        ax.xfrom = xlo;
        ax.xto = xhi;
    }
    if (any && !yfixed) {
        ax.yfrom = ylo;
        ax.yto = yhi;
    }

    const bool cut = keep_within_axes(p);
    bool fits = ax.yto <= ax.yaxis_hi && ax.yfrom >= ax.yaxis_lo && ax.xfrom >= ax.xaxis_lo &&
                ax.xto <= ax.xaxis_hi;
    if (fits && !pl.forcerescale) {
        if (cut) ax.clipped = true;  // the axes stay; this set's points beyond them are left out
        return false;
    }
    ax.clipped = cut;

    p.ui.screen().cls();
    p.ui.clear_prompt_row();
    p.ui.print("Rescaling");
    pl.plotall = true;
    pl.plotfile = 1;
    p.platform.clock.pause(0.15);
    ax.replot = true;
    return true;
}

}  // namespace kv
