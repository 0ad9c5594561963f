// The store's rules: committing a read set, extents and frame fractions, the capacity and
// residency rules, the undo of a refused read, and the trace.
#include "data/store.h"

#include <cmath>

#include "core/shared.h"
#include "data/data_file.h"
#include "data/save_check.h"
#include "data/writer.h"
#include "ui/numtext.h"

namespace kv {

namespace {

constexpr const char* unsaved_lines[] = {
    "you didn't save the massaged version of a previous file.",
    "When massaging large data sets, save the massaged version",
    "in order to free up memory for additional data sets.",
};

void show_unsaved_lines(Console& ui) {
    for (const char* line : unsaved_lines) ui.show_message(line);
}

// Positions 1 ... n of the set at `start` that lie in the store.
int within_store(int start, int n) {
    if (start < 1) return 0;
    int room = maxpoints - start + 1;
    return n < room ? n : (room > 0 ? room : 0);
}

}  // namespace

void commit_set(Program& p) {
    Store& st = p.store;
    const AxisState& ax = p.axes;
    const std::size_t c = std::size_t(st.curset);
    const int start = st.setstart[c];
    const int n = within_store(start, st.readcount[c]);
    int pos = start - 1;
    if (ax.rawstore) {
        for (int i = 1; i <= n; ++i) {
            ++pos;
            st.xstore[std::size_t(pos)] = st.xwork[std::size_t(i)];
            st.ystore[std::size_t(pos)] = st.ywork[std::size_t(i)];
        }
    } else {
        for (int i = 1; i <= n; ++i) {
            float x = st.xwork[std::size_t(i)], y = st.ywork[std::size_t(i)];
            if ((ax.logx && x <= 0) || (ax.logy && y <= 0)) continue;
            ++pos;
            st.xstore[std::size_t(pos)] = ax.logx ? log_store_value(x) : x;
            st.ystore[std::size_t(pos)] = ax.logy ? log_store_value(y) : y;
        }
    }
    st.copypos[c] = std::int16_t(pos);
    st.setcount[c] = std::int16_t(pos - start + 1);
    if (!ax.rawstore && st.setcount[c] < st.readcount[c])
        p.ui.show_message(int_text(st.readcount[c] - st.setcount[c]) + " points out of " +
                          int_text(st.readcount[c]) + " discarded because they are negative");
    if (st.allresident) st.setstart[c + 1] = std::int16_t(start + st.setcount[c]);
}

void set_extents(Program& p) {
    Store& st = p.store;
    const std::size_t c = std::size_t(st.curset);
    const int start = st.setstart[c];
    const int n = within_store(start, st.setcount[c]);
    if (n == 0) {
        st.setxmin[c] = st.setxmax[c] = st.setymin[c] = st.setymax[c] = 0;
        return;
    }
    float xmin = st.xstore[std::size_t(start)], xmax = xmin;
    float ymin = st.ystore[std::size_t(start)], ymax = ymin;
    for (int i = start + 1; i < start + n; ++i) {
        float x = st.xstore[std::size_t(i)], y = st.ystore[std::size_t(i)];
        if (x < xmin) xmin = x;
        if (x > xmax) xmax = x;
        if (y < ymin) ymin = y;
        if (y > ymax) ymax = y;
    }
    st.setxmin[c] = xmin;
    st.setxmax[c] = xmax;
    st.setymin[c] = ymin;
    st.setymax[c] = ymax;
}

void normalise_current(Program& p) {
    Store& st = p.store;
    const AxisState& ax = p.axes;
    const std::size_t c = std::size_t(st.curset);
    const int start = st.setstart[c];
    const int n = within_store(start, st.setcount[c]);
    for (int i = 1; i <= n; ++i) {
        std::size_t pos = std::size_t(start + i - 1);
        st.xwork[std::size_t(i)] = (st.xstore[pos] - ax.xaxis_lo) / ax.xspan;
        st.ywork[std::size_t(i)] = (st.ystore[pos] - ax.yaxis_lo) / ax.yspan;
    }
}

void undo_read(Program& p) {
    Store& st = p.store;
    const std::size_t r = std::size_t(st.nsets);
    // The refused set's options would otherwise be applied, unasked, to the next file read.
    st.setname[r].clear();
    st.setfile[r].clear();
    st.readcount[r] = st.setcount[r] = st.copypos[r] = st.ncolumns[r] = 0;
    st.tabsep[r] = st.truncation_told[r] = false;
    st.xcolumn[r] = 1;
    st.ycolumn[r] = 2;
    st.nthpoint[r] = 1;
    st.xscale[r] = st.yscale[r] = 1;
    st.xshift[r] = st.yshift[r] = 0;
    st.sortflag[r].clear();
    // Nor may a refused theory set's parameters be inherited by a later theory set.
    TheoryState& th = p.theory;
    for (SetTable<float>* t : {&th.W, &th.Ho, &th.D, &th.Taui, &th.Tauso, &th.Li, &th.Lso, &th.Beta,
                               &th.theory_xmin, &th.theory_xmax})
        (*t)[r] = 0;

    st.nsets = std::int16_t(st.nsets - 1);
    st.curset = st.nsets;
    st.curname = st.setname[std::size_t(st.curset)];
    st.comment = st.savedcomment;
    st.ncomments = st.savedncomments;
    st.massaged = st.savedmassaged;
    st.comments_full_told = st.savedcomments_full_told;
    st.unplotted = false;
    if (!p.axes.firstplot) normalise_current(p);
}

bool admit_file(Program& p) {
    Store& st = p.store;
    const std::size_t c = std::size_t(st.curset);
    // The set fits when its last point lies at position 16300 or before.
    if (st.setstart[c] + st.readcount[c] - 1 > maxpoints) {
        if (p.plot.plotall) {
            // A set read again whose file has grown: one set at a time is in memory by now.
            st.setstart[c] = 1;
        } else if (st.unsavedset != 0) {
            p.ui.show_message("Sorry, this file is too large to read in, because");
            show_unsaved_lines(p.ui);
            undo_read(p);
            return false;
        } else {
            st.allresident = false;
            st.setstart[c] = 1;
        }
    }
    if (st.readcount[c] > 300 && !p.plot.plotall) {
        st.symbol[c].clear();
        st.shapesym[c] = false;
    }
    return true;
}

bool check_can_read(Program& p) {
    Store& st = p.store;
    Console& ui = p.ui;
    if (st.unplotted) {
        ui.beep();
        ui.show_message("Please screen plot the last data set before reading more");
        return false;
    }
    if (st.nsets >= st.maxsets) {
        ui.beep();
        ui.show_message("Sorry, the max. # of files supported by this version is " +
                        int_text(st.maxsets));
        return false;
    }
    save_check(p);
    if (!st.allresident && st.unsavedset != 0) {
        ui.show_message("Sorry, you cannot read in any more data because");
        show_unsaved_lines(ui);
        return false;
    }
    return true;
}

void check_replot(Program& p) {
    Store& st = p.store;
    Console& ui = p.ui;
    if (st.allresident) return;
    if (st.massaged && st.unsavedset != -1) {
        // The redraw reads the other sets into the place of this one: it is saved first, and
        // asked again until it is (an empty name would lose it). A set whose points are not in
        // memory has nothing left to save.
        while (st.massaged && !st.missing[std::size_t(st.curset)]) {
            ui.beep();
            ui.show_message("You must save massaged version of " +
                            st.setname[std::size_t(st.curset)] + " before proceeding");
            st.autosave = true;
            autosave_set(p);
            st.autosave = false;
        }
        if (st.unsavedset == st.nsets) st.unsavedset = 0;
        return;
    }
    if (st.unsavedset != 0) {
        ui.show_message("It is not possible to proceed because");
        show_unsaved_lines(ui);
        ui.show_message("You will now be returned to DOS");
        save_check(p);
        throw ProgramEnd{0};
    }
}

bool current_in_memory(Program& p) {
    const Store& st = p.store;
    const std::size_t c = std::size_t(st.curset);
    if (!st.missing[c]) return true;
    p.ui.show_message("The points of " + st.setname[c] + " are not in memory");
    return false;
}

bool setname_fits(std::string_view name) {
    const std::size_t n = name.size();
    const bool slash_n = n >= 2 && name[n - 2] == '/' && (name[n - 1] == 'N' || name[n - 1] == 'n');
    return n - (slash_n ? 2 : 0) <= longest_line;
}

void take_written_layout(Store& st, int set) {
    const std::size_t c = std::size_t(set);
    // The options of the file it was read from would pick other points out of this one.
    st.nthpoint[c] = 1;
    st.ncolumns[c] = 2;
    st.tabsep[c] = false;
    st.xcolumn[c] = 1;
    st.ycolumn[c] = 2;
    st.sortflag[c].clear();
}

void AppendTrace(Program& p) {
    Store& st = p.store;
    if (st.ncomments >= maxkeptcomments) {
        if (!st.comments_full_told) {
            st.comments_full_told = true;
            p.ui.show_message("Comment table full");
        }
        return;
    }
    st.ncomments = std::int16_t(st.ncomments + 1);
    st.comment[std::size_t(st.ncomments)] = st.tracetext;
}

}  // namespace kv
