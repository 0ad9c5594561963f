// The plot pipeline: commit, range, frame and axes, and the sets one by one.
#include "plot/pipeline.h"

#include "data/data_menu.h"
#include "data/store.h"
#include "plot/axes_draw.h"
#include "plot/draw_set.h"
#include "plot/range.h"
#include "ui/numtext.h"

namespace kv {

namespace {

// The status texts stay readable for a moment (in a window; headless runs do not wait).
constexpr double status_pause = 0.15;

void commit(Program& p) {
    commit_set(p);
    if (!p.axes.rawstore) p.platform.clock.pause(status_pause);
}

// The screen plot from the extents of curset on.
void plot_from_extents(Program& p) {
    Store& st = p.store;
    AxisState& ax = p.axes;
    const bool newly_read = st.unplotted;
    set_extents(p);
    if (!choose_range(p)) {
        draw_set(p);
    } else {
        ax.xfrom_axes = ax.xfrom;
        ax.xto_axes = ax.xto;
        ax.yfrom_axes = ax.yfrom;
        ax.yto_axes = ax.yto;
        if (newly_read || ax.replot) {
            draw_frame(p);
            draw_axes(p);
        }
        if (!p.plot.plotall || ax.firstplot || st.nsets == 1) {
            p.ui.clear_prompt_row();
            draw_set(p);
        } else {
            plot_next_set(p);
        }
    }
    ax.firstplot = false;
    st.unplotted = false;
}

}  // namespace

void screen_plot(Program& p) {
    if (p.store.unplotted) commit(p);
    plot_from_extents(p);
}

void plot_next_set(Program& p) {
    Store& st = p.store;
    PlotState& pl = p.plot;
    st.curset = pl.plotfile;
    st.curname = st.setname[std::size_t(pl.plotfile)];
    p.ui.clear_prompt_row();
    p.ui.print("FILE #" + printed_number(pl.plotfile) + ": " + st.curname);
    p.platform.clock.pause(status_pause);
    if (!st.allresident) {
        reread_current_set(p);
        commit(p);
    }
    draw_set(p);
    p.axes.firstplot = false;
    st.unplotted = false;
}

void finish_pass(Program& p) {
    PlotState& pl = p.plot;
    while (pl.plotall) {
        if (pl.toplotter && !p.hardcopy.labelloc.empty()) p.hooks.data_label(p);
        if (pl.plotfile >= p.store.nsets) {
            pl.plotall = false;
        } else {
            ++pl.plotfile;
            plot_next_set(p);
        }
    }
}

void plot_pipeline(Program& p) {
    check_replot(p);
    // A set read but not yet plotted (a hard copy chosen before Screen-Plot) is committed first;
    // otherwise the redraw would mark it plotted without its points ever reaching the store.
    if (p.store.unplotted) commit(p);
    p.plot.forcerescale = true;
    plot_from_extents(p);
    finish_pass(p);
    p.axes.replot = false;
    p.plot.forcerescale = false;
}

}  // namespace kv
