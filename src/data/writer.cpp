// The writer: the current set, its comments and trace, as a data file the reader reads back.
#include "data/writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "data/data_file.h"
#include "data/store.h"
#include "platform/error.h"
#include "platform/files.h"
#include "ui/numtext.h"
#include "ui/output_name.h"
#include "ui/screen_keep.h"

namespace kv {

namespace {

bool ends_in_n(std::string_view name) {
    return name.size() >= 2 && name[name.size() - 2] == '/' &&
           (name.back() == 'N' || name.back() == 'n');
}

// True when both names lead to one file that is there (through links, in any case of letters).
bool same_file(std::string_view a, std::string_view b) {
    struct stat sa, sb;
    if (stat(resolve_name(a).c_str(), &sa) != 0 || stat(resolve_name(b).c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Whether a name is the current set's own file, and whether that file holds points the set does
// not: the reading kept only the points that fitted the store, or every Nth.
struct OwnFile {
    bool own = false, more = false;
};
OwnFile own_file(const Store& st, const std::string& name) {
    const std::size_t c = std::size_t(st.curset);
    const std::string& set = st.setname[c];
    OwnFile f;
    f.own = same_file(ends_in_n(set) ? std::string_view(set).substr(0, set.size() - 2) : set, name);
    f.more = f.own && (st.truncation_told[c] || st.nthpoint[c] > 1);
    return f;
}

// The message is longer than the prompt row shows whole with its continuation prompt: the
// status row has it whole meanwhile, and gets back what it showed.
void tell_points_lost(Console& ui, const std::string& name) {
    const std::string text = name + " holds points this set does not: writing over it loses them";
    ScreenKeep kept(ui.screen());
    ui.clear_status_row();
    ui.print(text);
    ui.show_message(text);
    kept.restore();
}

void trace(Program& p, std::string text) {
    p.store.tracetext = std::move(text);
    AppendTrace(p);
}

// A point number typed for the range, kept within what a 16-bit position can say.
long point_number(double v) {
    v = round_half_even(v);
    if (!(v > -100000)) return -100000;
    if (v > 100000) return 100000;
    return long(v);
}

void restrict_range(Program& p) {
    Store& st = p.store;
    Console& ui = p.ui;
    const std::size_t c = std::size_t(st.curset);
    long f = ui.ask_integer("Number of first point to be outputted", 1);
    std::string l =
        ui.ask_count("Number of last point to be outputted ('end' for end of file)", "end");
    st.outrestricted = true;
    long last = upper(l) == "END" ? st.setcount[c] : point_number(read_number(l));
    // Positions outside the set would write other sets' points (or run off the store): the range
    // is kept within the set. A first point after the last writes no points.
    const long lo = st.setstart[c], hi = st.setstart[c] + st.setcount[c] - 1;
    st.outfirst = std::int16_t(std::clamp(lo + f - 1, lo, hi + 1));
    st.outlast = std::int16_t(std::clamp(lo + last - 1, lo - 1, hi));
    trace(p, "Output restricted to the range");
    trace(p, "Point #" + std_text(st.outfirst) + "  to Point #" + std_text(st.outlast));
}

void write_menu(Program& p) {
    for (;;) {
        std::string choice = p.ui.menu_bar({"Write-it", "Restrict-range-of-output-points"});
        if (choice == "Write-it") return;
        if (choice == "Restrict-range-of-output-points") restrict_range(p);
    }
}

void write_file(Program& p) {
    Store& st = p.store;
    const std::size_t c = std::size_t(st.curset);
    TextWriter out(st.outname);
    if (!ends_in_n(st.curname)) {
        for (int i = 1; i <= st.ncomments; ++i) out.line(st.comment[std::size_t(i)]);
        out.line("START");
    }
    if (st.unplotted) {
        // Not committed yet (a save check before the first screen plot of the set): its points
        // are still in the work arrays, in data units.
        for (int i = 1; i <= st.readcount[c]; ++i)
            out.line(point_line(st.xwork[std::size_t(i)], st.ywork[std::size_t(i)]));
    } else {
        const int first = std::max<int>(st.outfirst, 1), last = std::min<int>(st.outlast, maxpoints);
        if (last >= first) {
            // Room for the lines at once: a point line is 30 characters or so.
            out.text().reserve(out.text().size() + std::size_t(last - first + 1) * 32);
            append_point_lines(out.text(), &st.xstore[std::size_t(first)],
                               &st.ystore[std::size_t(first)], std::size_t(last - first + 1),
                               p.axes.logx, p.axes.logy);
        }
    }
    out.commit();
}

void writer(Program& p) {
    Store& st = p.store;
    Console& ui = p.ui;
    const std::size_t c = std::size_t(st.curset);
    for (;;) {
        st.outname.clear();
        st.outfirst = st.setstart[c];
        st.outlast = std::int16_t(st.setstart[c] + st.setcount[c] - 1);
        st.outrestricted = false;
        ui.clear_prompt_row();
        st.outname = typed_file_name(ui.input_file_name("Name of output file"));
        if (st.outname.empty()) return;
        const OutputName check = check_output_name(ui, st.outname);
        if (check == OutputName::refused) continue;
        // Asked before the file is replaced: afterwards the name leads to another file. A free
        // name is no file, so not the set's own.
        const OwnFile own = check == OutputName::taken ? own_file(st, st.outname) : OwnFile{};
        if (check == OutputName::taken) {
            if (own.more) tell_points_lost(ui, st.outname);
            ui.clear_prompt_row();
            ui.beep();
            ui.print("Verify: overwrite " + st.outname + "<N>");
            if (upper(ui.input("")).substr(0, 1) != "Y") continue;
        }
        const std::int16_t before = st.ncomments;
        trace(p, "Output to " + st.outname);
        if (!st.autosave) write_menu(p);
        try {
            write_file(p);
        } catch (const Error& e) {
            // Nothing was written: the trace of this write goes again.
            for (int i = before + 1; i <= st.ncomments; ++i) st.comment[std::size_t(i)].clear();
            st.ncomments = before;
            // A full disk goes to the recovery's "Disk full"; any other failure (a device or a
            // pipe that stops taking the text among them) costs this name, not the session.
            if (e.code() == errcode::disk_full) throw;
            ui.show_message("Cannot write " + st.outname);
            continue;
        }
        // A printer or a pipe took the points but keeps no file the set could be read from again.
        const OutputKind kind = output_node(st.outname).kind;
        const bool kept = kind != OutputKind::device && kind != OutputKind::fifo;
        // Written whole over its own file, an unmassaged set has that file as written too: read
        // again with the options of its first reading, it would be scaled, thinned or cut twice.
        if ((st.massaged || own.own) && !st.outrestricted && kept) {
            if (st.massaged) {
                st.curname = st.outname;
                st.setname[c] = st.outname;
                st.setfile[c] = resolve_name(st.outname);
                st.massaged = false;
                if (st.unsavedset == st.nsets) st.unsavedset = 0;
            }
            st.xscale[c] = st.yscale[c] = 1;
            st.xshift[c] = st.yshift[c] = 0;
            take_written_layout(st, int(c));
            st.truncation_told[c] = false;  // the file holds the set's points, no more
        }
        return;
    }
}

// The writer; when memory runs out on the way, nothing is written, the trace of the write goes
// again and the set stays as it was.
void write_or_tell(Program& p) {
    Store& st = p.store;
    const std::int16_t before = st.ncomments;
    try {
        writer(p);
    } catch (const std::bad_alloc&) {
        for (int i = before + 1; i <= st.ncomments; ++i) st.comment[std::size_t(i)].clear();
        st.ncomments = before;
        p.ui.show_message("Not enough memory to write " + st.outname);
    }
}

}  // namespace

void write_set(Program& p) {
    if (!current_in_memory(p)) return;
    write_or_tell(p);
}

void write_set_from_name_prompt(Program& p) {
    write_or_tell(p);
    // A save check whose write ran into a full disk ends here, not in the save check.
    Store& st = p.store;
    if (st.autosave) {
        if (st.unsavedset == st.nsets) st.unsavedset = 0;
        st.autosave = false;
    }
}

}  // namespace kv
