// Following the sets' files: which sets may be read again, the reading, the store laid out anew
// around the sets that changed size, and the redraw.
#include "app/follow.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "app/main_loop.h"
#include "core/symbols.h"
#include "data/data_menu.h"
#include "data/store.h"
#include "platform/error.h"
#include "platform/file_watch.h"
#include "platform/files.h"
#include "plot/axis_layout.h"
#include "plot/draw_set.h"
#include "plot/pipeline.h"
#include "plot/range.h"

namespace kv {

namespace {

constexpr int large_set = 300;  // sets of more points are read without a symbol

bool is_theory(const std::string& name) {
    return name.compare(0, 6, "THEORY") == 0;
}

// The file a set reads from, as the watch keys it; "" for a theory curve.
std::string followed_file(const std::string& setname) {
    if (setname.empty() || is_theory(setname)) return "";
    std::string name = setname;
    if (name.size() >= 2 && name[name.size() - 2] == '/' &&
        (name.back() == 'N' || name.back() == 'n'))
        name.resize(name.size() - 2);
    return watch_key(resolve_name(name));
}

std::uint64_t fingerprint(const Store& st, std::size_t i) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint32_t v) {
        for (int b = 0; b < 4; ++b) {
            h ^= (v >> (8 * b)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    const int start = st.setstart[i], n = st.setcount[i];
    mix(std::uint32_t(n));
    for (int k = start; k < start + n && k >= 1 && k <= maxpoints; ++k) {
        mix(std::bit_cast<std::uint32_t>(st.xstore[std::size_t(k)]));
        mix(std::bit_cast<std::uint32_t>(st.ystore[std::size_t(k)]));
    }
    return h;
}

bool read_unscaled(const Store& st, std::size_t i) {
    return st.xscale[i] == 1 && st.xshift[i] == 0 && st.yscale[i] == 1 && st.yshift[i] == 0;
}

// Takes note of sets new since the last wait: their files, and their points as they were read.
void note_sets(Program& p) {
    Store& st = p.store;
    FollowState& f = p.follow;
    for (std::size_t i = 1; i < std::size_t(settables); ++i) {
        if (i > std::size_t(st.nsets)) {
            f.name[i].clear();
            f.path[i].clear();
            continue;
        }
        f.path[i] = st.setfile[i].empty() ? followed_file(st.setname[i]) : watch_key(st.setfile[i]);
        if (f.name[i] == st.setname[i]) continue;
        // A set new to the follow, or one that takes another file (written whole under a new
        // name): what it holds now is what its file holds.
        f.name[i] = st.setname[i];
        f.print[i] = fingerprint(st, i);
        const bool current = std::int16_t(i) == st.curset;
        f.ncomments[i] = current ? st.ncomments : std::int16_t(-1);
        f.massaged[i] = current && st.massaged && read_unscaled(st, i);
        f.told[i] = false;
    }
}

// A set whose points are no longer what its file gave: reading it again would lose its changes.
bool massaged_set(const Program& p, std::size_t i) {
    const Store& st = p.store;
    const FollowState& f = p.follow;
    if (st.unsavedset == std::int16_t(i) || f.massaged[i]) return true;
    if (fingerprint(st, i) != f.print[i]) return true;
    return std::int16_t(i) == st.curset && st.massaged &&
           (f.ncomments[i] < 0 || f.ncomments[i] != st.ncomments);
}

// The watch disarmed when the wait ends, however it ends.
struct Armed {
    explicit Armed(Keyboard& k) : kb(k) { kb.arm_watch(true); }
    ~Armed() { kb.arm_watch(false); }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
    Keyboard& kb;
};

// The status row's say, once the redraw is done.
void tell(Program& p, const std::vector<std::string>& told) {
    if (told.empty()) return;
    p.ui.clear_status_row();
    p.ui.print(told.front());
}

std::string shown(const std::string& name, std::size_t room) {
    return cut_middle(name, room);
}

std::string changed_massaged(const std::string& name) {
    return shown(name, 40) + " has changed; the massaged set is kept";
}

std::string gone(const std::string& name) {
    return shown(name, 44) + " is gone; its set is kept as it is";
}

// What reading set c again gave; ok false when it gave nothing (the set stays as it was).
struct Reread {
    bool ok = false;
    bool gone = false;
    std::int16_t readcount = 0;  // before
    bool appended = false;       // the set only gained points, drawn as before
    std::vector<float> x, y;
};

// Reads set c again with its own options and layout, as a pass over all sets does, leaving the
// store, the current set and its comments as they were.
Reread reread(Program& p, std::size_t c) {
    Store& st = p.store;
    Reread r;
    r.readcount = st.readcount[c];
    const std::int16_t curset = st.curset, start = st.setstart[c], readcount = st.readcount[c];
    const std::string curname = st.curname, setname = st.setname[c];
    const auto comment = st.comment;
    const std::int16_t ncomments = st.ncomments;
    const bool full_told = st.comments_full_told, plotall = p.plot.plotall;
    const std::int16_t plotfile = p.plot.plotfile;
    auto restore = [&] {
        st.curset = curset;
        st.curname = curname;
        st.comment = comment;
        st.ncomments = ncomments;
        st.comments_full_told = full_told;
        st.setstart[c] = start;
        p.plot.plotall = plotall;
        p.plot.plotfile = plotfile;
    };
    st.curset = std::int16_t(c);
    st.curname = st.setname[c];
    // Read to the start of the work arrays as in a pass: the capacity rule is this file's own.
    st.setstart[c] = 1;
    p.plot.plotall = true;
    p.plot.plotfile = std::int16_t(c);
    try {
        reread_current_set(p);
    } catch (const Error& e) {
        st.readcount[c] = readcount;
        st.setname[c] = setname;
        restore();
        if (e.code() != errcode::not_found && e.code() != errcode::bad_name &&
            e.code() != errcode::access)
            throw;
        r.gone = true;
        return r;
    }
    const int n = st.readcount[c];
    if (n > 0) {
        r.ok = true;
        r.x.assign(st.xwork.begin() + 1, st.xwork.begin() + 1 + n);
        r.y.assign(st.ywork.begin() + 1, st.ywork.begin() + 1 + n);
    } else {
        st.readcount[c] = readcount;  // refused (with its message): the set keeps its points
        st.setname[c] = setname;
    }
    restore();
    return r;
}

// Lays the store out anew with the sets read again in their places; false when they do not fit
// together (nothing is changed then).
bool lay_out(Program& p, std::vector<Reread>& sets) {
    Store& st = p.store;
    const std::size_t n = std::size_t(st.nsets);
    long total = 0;
    for (std::size_t i = 1; i <= n; ++i)
        total += sets[i].ok ? long(sets[i].x.size()) : long(st.setcount[i]);
    if (total > maxpoints) return false;
    // The points of every set, in plot units, before anything moves: those of the sets that stay
    // go back, those of the sets read again tell whether they only grew.
    std::vector<std::vector<float>> keepx(n + 1), keepy(n + 1);
    for (std::size_t i = 1; i <= n; ++i) {
        const auto from = std::size_t(st.setstart[i]), count = std::size_t(st.setcount[i]);
        keepx[i].assign(st.xstore.begin() + from, st.xstore.begin() + from + count);
        keepy[i].assign(st.ystore.begin() + from, st.ystore.begin() + from + count);
    }
    const std::int16_t curset = st.curset;
    int pos = 1;
    for (std::size_t i = 1; i <= n; ++i) {
        st.setstart[i] = std::int16_t(pos);
        if (sets[i].ok) {
            std::copy(sets[i].x.begin(), sets[i].x.end(), st.xwork.begin() + 1);
            std::copy(sets[i].y.begin(), sets[i].y.end(), st.ywork.begin() + 1);
            st.readcount[i] = std::int16_t(sets[i].x.size());
            const std::string symbol = st.symbol[i];
            // A set that grows large loses its symbol, and one that shrinks from large gets its
            // own back, as each would had it been read so.
            if (sets[i].readcount <= large_set && st.readcount[i] > large_set) {
                st.symbol[i].clear();
                st.shapesym[i] = false;
            } else if (sets[i].readcount > large_set && st.readcount[i] <= large_set &&
                       st.symbol[i].empty() && i <= symbol_letters.size()) {
                st.symbol[i] = std::string(1, symbol_letters[i - 1]);
                st.shapesym[i] = i <= 3;  // the three letters the plotter draws as shapes
            }
            st.curset = std::int16_t(i);
            commit_set(p);
            set_extents(p);  // the range of the redraw takes in every set's own
            const auto at = st.xstore.begin() + pos, yat = st.ystore.begin() + pos;
            sets[i].appended = symbol == st.symbol[i] && st.setcount[i] > long(keepx[i].size()) &&
                               std::equal(keepx[i].begin(), keepx[i].end(), at) &&
                               std::equal(keepy[i].begin(), keepy[i].end(), yat);
        } else {
            std::copy(keepx[i].begin(), keepx[i].end(), st.xstore.begin() + pos);
            std::copy(keepy[i].begin(), keepy[i].end(), st.ystore.begin() + pos);
        }
        pos = st.setstart[i] + st.setcount[i];
    }
    st.setstart[n + 1] = std::int16_t(pos);
    st.curset = curset;
    return true;
}

// True when the axes on the screen are those a redraw would lay out for the sets now: the range it
// would take, and each axis's layout from it (the layout state it would leave is taken then).
bool axes_would_stay(Program& p) {
    AxisState& ax = p.axes;
    const Store& st = p.store;
    if (ax.firstplot) return false;
    float xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    const bool any = sets_extent(st, xlo, xhi, ylo, yhi);
    if (!any) return false;
    if (ax.xfixed == "Y") xlo = ax.xmin, xhi = ax.xmax;
    if (ax.yfixed == "Y") ylo = ax.ymin, yhi = ax.ymax;
    // A range cut to what the axes can show goes the whole way, with its message.
    if (limit_to_axes(xlo, xhi, ax.logx) || limit_to_axes(ylo, yhi, ax.logy)) return false;
    float estimate = ax.layout_estimate;
    auto same_linear = [&](float lo, float hi, bool x) {
        const LinearAxis a = axis_layout(lo, hi, estimate, x ? ax.xaxis_units : ax.yaxis_units);
        const AxisLayout& l = a.layout;
        if (x)
            return a.lo == ax.xaxis_lo && a.hi == ax.xaxis_hi && l.exp == ax.xaxis_exp &&
                   l.units == ax.xaxis_units && l.ticks == ax.xaxis_ticks &&
                   l.frac == ax.xaxis_frac && l.step == ax.xaxis_step && l.mlo == ax.xaxis_mlo &&
                   l.mhi == ax.xaxis_mhi && l.res == ax.xaxis_res;
        return a.lo == ax.yaxis_lo && a.hi == ax.yaxis_hi && l.exp == ax.yaxis_exp &&
               l.units == ax.yaxis_units && l.ticks == ax.yaxis_ticks && l.frac == ax.yaxis_frac &&
               l.step == ax.yaxis_step && l.mlo == ax.yaxis_mlo && l.mhi == ax.yaxis_mhi &&
               l.res == ax.yaxis_res;
    };
    auto same_log = [](float lo, float hi, float dec_lo, float dec_hi, std::int16_t decades) {
        const LogAxis la = log_axis_layout(lo, hi);
        return la.dec_lo == dec_lo && la.dec_hi == dec_hi && la.decades == decades;
    };
    const bool x = ax.logx ? same_log(xlo, xhi, ax.xdec_lo, ax.xdec_hi, ax.xdecades)
                           : same_linear(xlo, xhi, true);
    const bool y = x && (ax.logy ? same_log(ylo, yhi, ax.ydec_lo, ax.ydec_hi, ax.ydecades)
                                 : same_linear(ylo, yhi, false));
    if (!x || !y) return false;
    ax.layout_estimate = estimate;
    ax.xfrom = ax.xfrom_axes = xlo;
    ax.xto = ax.xto_axes = xhi;
    ax.yfrom = ax.yfrom_axes = ylo;
    ax.yto = ax.yto_axes = yhi;
    ax.clipped = false;
    return true;
}

// Sets that only grew on axes that stay: they and the sets drawn after them are drawn again over
// the plot (in set order, as a redraw stacks them), without clearing it.
void draw_again_from(Program& p, std::size_t first) {
    Store& st = p.store;
    for (std::size_t i = first; i <= std::size_t(st.nsets); ++i) {
        st.curset = std::int16_t(i);
        st.curname = st.setname[i];
        p.ui.clear_prompt_row();
        draw_set(p);
    }
}

// One set at a time in memory: every redraw reads every file again, which is all there is to do,
// unless the redraw would have to save or give up a massaged set, or ask for a file that is gone.
void follow_one_at_a_time(Program& p, const std::vector<std::size_t>& changed,
                          const std::vector<std::size_t>& removed) {
    Store& st = p.store;
    std::vector<std::string> told;
    for (std::size_t i : removed) told.push_back(gone(st.setname[i]));
    if (st.massaged || st.unsavedset != 0 || !removed.empty()) {
        for (std::size_t i : changed) {
            const bool massaged =
                st.unsavedset == std::int16_t(i) || (st.massaged && st.curset == std::int16_t(i));
            if (!massaged)
                told.push_back(shown(st.setname[i], 40) + " has changed; read at the next redraw");
            else if (!p.follow.told[i])
                told.push_back(changed_massaged(st.setname[i]));
            p.follow.told[i] = p.follow.told[i] || massaged;
        }
    } else if (!changed.empty()) {
        // The redraw takes its range from the sets' extents: those of the changed sets first.
        const std::int16_t curset = st.curset;
        for (std::size_t i : changed) {
            Reread r = reread(p, i);
            if (!r.ok) continue;
            // Where the set no longer fits behind its start, the pass puts it at the store's.
            if (st.setstart[i] + int(r.x.size()) - 1 > maxpoints) st.setstart[i] = 1;
            std::copy(r.x.begin(), r.x.end(), st.xwork.begin() + 1);
            std::copy(r.y.begin(), r.y.end(), st.ywork.begin() + 1);
            st.curset = std::int16_t(i);
            commit_set(p);
            set_extents(p);
            st.curset = curset;
        }
        plot_pipeline(p);
    }
    tell(p, told);
}

}  // namespace

std::string main_menu_wait(Program& p) {
    FileWatch* watch = p.platform.watch;
    for (;;) {
        // A set read and not yet plotted is followed once it is in the store.
        if (!watch || p.store.unplotted) return p.ui.menu_bar(main_menu_items(p));
        note_sets(p);
        std::vector<std::string> paths;
        for (std::size_t i = 1; i <= std::size_t(p.store.nsets); ++i)
            if (!p.follow.path[i].empty()) paths.push_back(p.follow.path[i]);
        watch->follow(paths);
        try {
            Armed armed(p.platform.keyboard);
            return p.ui.menu_bar(main_menu_items(p));
        } catch (const FilesChanged&) {
        }
        follow_changes(p);
    }
}

void follow_changes(Program& p) {
    Store& st = p.store;
    FollowState& f = p.follow;
    const std::vector<FileChange> news = p.platform.watch->take();
    std::vector<std::size_t> changed, removed;
    for (std::size_t i = 1; i <= std::size_t(st.nsets); ++i)
        for (const FileChange& c : news)
            if (!f.path[i].empty() && c.path == f.path[i]) {
                (c.removed ? removed : changed).push_back(i);
                break;
            }
    if (changed.empty() && removed.empty()) return;
    if (!st.allresident) {
        follow_one_at_a_time(p, changed, removed);
        return;
    }

    std::vector<std::string> told;
    for (std::size_t i : removed) told.push_back(gone(st.setname[i]));
    std::vector<Reread> sets(std::size_t(st.nsets) + 2);
    bool any = false;
    for (std::size_t i : changed) {
        if (massaged_set(p, i)) {
            if (!f.told[i]) told.push_back(changed_massaged(st.setname[i]));
            f.told[i] = true;
            continue;
        }
        sets[i] = reread(p, i);
        if (sets[i].gone) told.push_back(gone(st.setname[i]));
        any = any || sets[i].ok;
    }
    if (any && !lay_out(p, sets)) {
        told.insert(told.begin(), "The changed files are too large to be read with the other sets");
        any = false;
    }
    if (any) {
        for (std::size_t i = 1; i <= std::size_t(st.nsets); ++i)
            if (sets[i].ok) f.print[i] = fingerprint(st, i);
        if (p.cursor.cursorpoint > st.setcount[std::size_t(st.curset)])
            p.cursor.cursorpoint = std::max<std::int16_t>(1, st.setcount[std::size_t(st.curset)]);
        // Points that only add to the plot on axes that stay are drawn on it; anything else
        // (points gone or moved, axes that change) is a redraw, rescaling as it does.
        std::size_t first = 0;
        bool grown = true;
        for (std::size_t i = 1; i <= std::size_t(st.nsets); ++i)
            if (sets[i].ok) {
                if (!first) first = i;
                grown = grown && sets[i].appended;
            }
        if (grown && axes_would_stay(p))
            draw_again_from(p, first);
        else
            plot_pipeline(p);
    }
    tell(p, told);
}

}  // namespace kv
