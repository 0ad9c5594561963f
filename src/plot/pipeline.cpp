// The plot pipeline: commit, range, frame and axes, and the sets one by one.
#include "plot/pipeline.h"

#include "data/data_menu.h"
#include "data/store.h"
#include "platform/error.h"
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

// Draws the current set, unless its points are not in memory: the store then holds another
// set's points where this one's were.
void draw_current(Program& p) {
    if (!p.store.missing[std::size_t(p.store.curset)]) draw_set(p);
}

// Reads set curset again for a pass. A file that cannot be found, read or even opened by its
// name is asked for; false when the answer is empty.
bool reread_for_pass(Program& p) {
    for (;;) {
        try {
            reread_current_set(p);
            return true;
        } catch (const Error& e) {
            if (e.code() == errcode::access)
                p.ui.show_message("Cannot read " + p.store.curname);
            else if (e.code() != errcode::not_found && e.code() != errcode::bad_name)
                throw;
            if (!ask_for_missing_file(p)) return false;
        }
    }
}

// The screen plot from the extents of curset on.
void plot_from_extents(Program& p) {
    Store& st = p.store;
    AxisState& ax = p.axes;
    const bool newly_read = st.unplotted;
    // The store has no points of a set not in memory: its extents are kept as they were.
    if (!st.missing[std::size_t(st.curset)]) set_extents(p);
    if (!choose_range(p)) {
        draw_current(p);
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
            draw_current(p);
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
        const std::size_t c = std::size_t(st.curset);
        // Until it is read, this set's points are not in memory: the store holds another's.
        st.missing[c] = true;
        if (reread_for_pass(p)) {
            commit(p);
            // A file refused on reading gave no points: the set has none in memory either.
            st.missing[c] = st.readcount[c] == 0;
        } else {
            p.ui.show_message("Left out of this plot: " + st.curname);
        }
    }
    draw_current(p);
    p.axes.firstplot = false;
    st.unplotted = false;
}

void finish_pass(Program& p) {
    PlotState& pl = p.plot;
    while (pl.plotall) {
        if (pl.toplotter && !p.hardcopy.labelloc.empty() &&
            !p.store.missing[std::size_t(p.store.curset)])
            p.hooks.data_label(p);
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
