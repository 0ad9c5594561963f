// The Data menu and the reader: the name question, the comment block, the layout, the read
// options and the points, for a new set, the command-line file and a pass over all sets.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>

#include "data/data_file.h"
#include "data/file_reading.h"
#include "data/exchange_sort.h"
#include "data/data_menu.h"
#include "data/store.h"
#include "data/writer.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/line_reader.h"
#include "ui/numtext.h"

namespace kv {

namespace {

bool ends_in_n(std::string_view name) {
    return name.size() >= 2 && name[name.size() - 2] == '/' &&
           (name.back() == 'N' || name.back() == 'n');
}

// The file a set name stands for: the name without a trailing "/N".
std::string file_part(const std::string& name) {
    return ends_in_n(name) ? name.substr(0, name.size() - 2) : name;
}

bool is_theory(const std::string& name) {
    return name.compare(0, 6, "THEORY") == 0;
}

// A whole number typed at a plain question, asked again until it fits a 16-bit integer.
std::int16_t ask_whole(Console& ui, std::string_view prompt) {
    for (;;) {
        ui.clear_prompt_row();
        double v = round_half_even(ui.input_number(prompt));
        if (v >= -32768 && v <= 32767) return std::int16_t(v);
        ui.show_message("Please give a whole number from -32768 to 32767");
    }
}

std::int16_t ask_column(Console& ui, std::string_view prompt, int limit) {
    for (;;) {
        std::int16_t v = ask_whole(ui, prompt);
        if (v >= 1 && v <= limit) return v;
        ui.show_message("Column must be between 1 and " + int_text(limit));
    }
}

// The read-options menu until Read-it or Esc; true for Esc.
bool read_options(Program& p) {
    Store& st = p.store;
    Console& ui = p.ui;
    const std::size_t c = std::size_t(st.curset);
    for (;;) {
        std::string choice = ui.menu_bar({"Read-it", "X-scale/shift", "Y-scale/shift", "Sort",
                                          "Nth-point-reading", "Column-specification"});
        if (choice == "Read-it") return false;
        if (choice == "ESC") return true;
        if (choice == "X-scale/shift") {
            st.xscale[c] = ui.ask_number("Multiply incoming X's by ", 1);
            st.xshift[c] = ui.ask_number("then add", 0);
            st.massaged = true;
        } else if (choice == "Y-scale/shift") {
            st.yscale[c] = ui.ask_number("Multiply incoming Y's by ", 1);
            st.yshift[c] = ui.ask_number("then add", 0);
            st.massaged = true;
        } else if (choice == "Sort") {
            st.sortflag[c] = "Y";
        } else if (choice == "Nth-point-reading") {
            st.nthpoint[c] = ask_whole(ui, "Read in every Nth point--N=");
        } else if (choice == "Column-specification") {
            ui.clear_status_row();
            ui.print(printed_number(st.ncolumns[c]) + " columns detected");
            int limit = column_limit(st, int(c));
            st.xcolumn[c] = ask_column(ui, "What number column are the X values in", limit);
            st.ycolumn[c] = ask_column(ui, "What number column are the Y values in", limit);
        }
    }
}

bool columns_fit(const Store& st, std::size_t c) {
    int limit = column_limit(st, int(c));
    return st.xcolumn[c] >= 1 && st.xcolumn[c] <= limit && st.ycolumn[c] >= 1 &&
           st.ycolumn[c] <= limit;
}

// The new set is counted: the comment copy that undoes a refused read, the set number, the
// colour of its first subset.
void begin_set(Program& p) {
    Store& st = p.store;
    st.savedcomment = st.comment;  // first: it may find no memory, and nothing has changed yet
    st.unplotted = true;
    p.cursor.cursorpoint = 1;
    st.savedncomments = st.ncomments;
    st.savedmassaged = st.massaged;
    st.savedcomments_full_told = st.comments_full_told;
    st.massaged = false;
    st.nsets = std::int16_t(st.nsets + 1);
    st.curset = st.nsets;
    st.setname[std::size_t(st.nsets)] = st.curname;
    std::int16_t colour = 1;
    if (p.app.colourscreen)
        for (int i = 1; i < st.nsets; ++i)
            colour = std::int16_t(colour + p.cursor.nbreaks[std::size_t(i)] + 1);
    p.plot.setcolour[std::size_t(st.nsets)] = colour;
}

// A file that cannot be taken: a new read is undone, a set read again in a pass stays empty.
void refuse(Program& p, bool new_set, const std::string& message) {
    p.ui.show_message(message);
    if (new_set)
        undo_read(p);
    else
        p.store.readcount[std::size_t(p.store.curset)] = 0;
}

void read_file(Program& p, LineReader* opened, bool new_set);

ReadOptions options_of(const Store& st, std::size_t c) {
    return {ends_in_n(st.curname), st.tabsep[c],  st.ncolumns[c], st.xcolumn[c],
            st.ycolumn[c],         st.nthpoint[c], st.xscale[c],  st.xshift[c],
            st.yscale[c],          st.yshift[c],   st.sortflag[c]};
}

// The same options, to the bit: a scale of -0 reads other points than one of 0.
bool same_options(const ReadOptions& a, const ReadOptions& b) {
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    return a.slash_n == b.slash_n && a.tabsep == b.tabsep && a.ncolumns == b.ncolumns &&
           a.xcolumn == b.xcolumn && a.ycolumn == b.ycolumn && a.nthpoint == b.nthpoint &&
           bits(a.xscale) == bits(b.xscale) && bits(a.xshift) == bits(b.xshift) &&
           bits(a.yscale) == bits(b.yscale) && bits(a.yshift) == bits(b.yshift) &&
           a.sortflag == b.sortflag;
}

// Whether the memo of set c holds what reading its file, opened as file, would give.
bool memo_holds(const Store& st, std::size_t c, LineReader& file) {
    const PassMemo& m = st.passmemo[c];
    return m.valid && file.read_once() && same_options(m.options, options_of(st, c)) &&
           file.holds_what_was_seen(m.seen);
}

// The comments and points a pass read from set c's file, for the next pass.
void keep_memo(Store& st, std::size_t c, const ReadOptions& options, const LineReader& file,
               bool took_comments, const PointsRead& r) {
    PassMemo& m = st.passmemo[c];
    m.valid = false;
    if (!file.read_once()) return;
    try {
        m.comments.assign(st.comment.begin() + 1, st.comment.begin() + 1 + st.ncomments);
        m.x.assign(st.xwork.begin() + 1, st.xwork.begin() + 1 + r.count);
        m.y.assign(st.ywork.begin() + 1, st.ywork.begin() + 1 + r.count);
    } catch (const std::bad_alloc&) {
        m = PassMemo();  // the next pass reads the numbers again
        return;
    }
    m.seen = file.seen();
    m.options = options;
    m.took_comments = took_comments;
    m.truncated = r.truncated;
    m.valid = true;
}

void take_memo_comments(Store& st, const PassMemo& m) {
    for (std::string& line : st.comment) line.clear();
    std::copy(m.comments.begin(), m.comments.end(), st.comment.begin() + 1);
    st.ncomments = std::int16_t(m.comments.size());
}

PointsRead take_memo_points(Store& st, std::size_t c, const PassMemo& m) {
    PointsRead r;
    r.count = int(m.x.size());
    r.truncated = m.truncated;
    std::copy(m.x.begin(), m.x.end(), st.xwork.begin() + 1);
    std::copy(m.y.begin(), m.y.end(), st.ywork.begin() + 1);
    st.readcount[c] = std::int16_t(r.count);
    return r;
}

// From the theory hand-over on: comments, layout, options, points, the capacity rule. new_set:
// a read that counted a new set; otherwise a pass over all sets reads curset again.
void read_set(Program& p, LineReader* opened, bool new_set) {
    Store& st = p.store;
    const std::size_t c = std::size_t(st.curset);

    if (is_theory(st.curname)) {
        if (!p.hooks.theory_curve(p)) {
            if (new_set)
                undo_read(p);
            else
                st.readcount[c] = 0;
            return;
        }
        if (st.sortflag[c] == "Y") exchange_sort(st.xwork.data(), st.ywork.data(), st.readcount[c]);
        admit_file(p);
        return;
    }

    try {
        read_file(p, opened, new_set);
    } catch (const std::bad_alloc&) {
        // A line longer than the memory left: the session goes on with what it had.
        refuse(p, new_set, "Not enough memory to read " + file_part(st.curname));
    }
}

// The data file of curname: comments, layout, options, points, the capacity rule.
void read_file(Program& p, LineReader* opened, bool new_set) {
    Store& st = p.store;
    Console& ui = p.ui;
    const std::size_t c = std::size_t(st.curset);
    const std::string name = file_part(st.curname);
    std::optional<LineReader> own;
    if (!opened) {
        try {
            // The file the set was read from, whatever its name's case.
            const std::string& path = st.setfile[c].empty() ? name : st.setfile[c];
            own.emplace(path, st.readbuffer, !new_set);  // a pass keeps what it read
        } catch (const Error& e) {
            // In a pass, a file that cannot be read is asked for as a missing one is.
            if (e.code() != errcode::access || !new_set) {
                st.readcount[c] = 0;  // nothing stale is committed for it later
                throw;
            }
            refuse(p, new_set, "Cannot read " + st.curname);
            return;
        }
        opened = &*own;
    }
    DataText f(*opened);
    const ReadOptions options = options_of(st, c);
    const bool from_memo = !new_set && memo_holds(st, c, *opened);
    bool took_comments = false;
    if (ends_in_n(st.curname)) {
        for (std::string& line : st.comment) line.clear();
        st.ncomments = 0;
    } else {
        if (from_memo) {
            take_memo_comments(st, st.passmemo[c]);
            took_comments = st.passmemo[c].took_comments;
        } else {
            took_comments = take_comments(st, f);
        }
        if (!took_comments) {
            st.curname += "/N";
            st.setname[c] += "/N";
        }
    }
    st.comments_full_told = false;

    if (!new_set) {
        ui.clear_prompt_row();
        ui.print("X*" + num_text(st.xscale[c]) + " +" + num_text(st.xshift[c]) + "     Y*" +
                 num_text(st.yscale[c]) + " +" + num_text(st.yshift[c]));
        ui.newline();
    } else {
        if (!take_layout(st, int(c), f)) {
            refuse(p, true, "No data in " + name);
            return;
        }
        for (;;) {
            // Esc reads with the options chosen so far, or, when they name no column of the
            // file, gives the read up; Read-it asks for other options.
            bool escaped = p.app.cmdline.empty() ? read_options(p) : true;
            if (columns_fit(st, c)) break;
            ui.show_message("Column must be between 1 and " + int_text(column_limit(st, int(c))));
            if (escaped) {
                undo_read(p);
                return;
            }
        }
    }

    const PointsRead r =
        from_memo ? take_memo_points(st, c, st.passmemo[c]) : take_points(st, int(c), f);
    if (!new_set && !from_memo && !r.bad_column && r.too_large_line == 0 && r.count > 0)
        keep_memo(st, c, options, *opened, took_comments, r);
    if (r.bad_column) {
        refuse(p, new_set, "Column must be between 1 and " + int_text(column_limit(st, int(c))));
        return;
    }
    if (r.too_large_line != 0) {
        refuse(p, new_set, "Number too large in line " + int_text(double(r.too_large_line)));
        return;
    }
    if (r.count == 0) {
        refuse(p, new_set, "No data in " + name);
        return;
    }
    if (r.cut_line != 0 && new_set)
        ui.show_message("Line " + int_text(double(r.cut_line)) + " is too long: only its start was read");
    if (r.truncated && (new_set || !st.truncation_told[c]))
        ui.show_message("Only the first 16300 points were read");
    st.truncation_told[c] = r.truncated;
    if (!admit_file(p)) return;
    // A file read as a table says how; one in the program's own format tells how many lines were
    // left out, how many points had no value, and how many a stream of numbers made of two
    // lines. (A pass reading the set again has told it before.)
    if (!new_set) return;
    std::string& told = st.readtold;
    told.clear();
    if (r.reading.table) {
        told = reading_summary(r.reading, {r.header, r.remarks, r.skipped - r.header - r.remarks,
                                           r.notes, r.no_value})
                   .substr(0, 79);
    } else {
        auto tell = [&](const char* what, long n) {
            if (n > 0) told += (told.empty() ? "" : "  ") + std::string(what) + int_text(double(n));
        };
        tell("Lines without numbers were skipped: ", r.skipped);
        tell("Points without a value left out: ", r.no_value);
        tell("Points read across line ends: ", r.across_lines);
    }
    if (told.empty()) return;
    ui.clear_status_row();
    ui.print(told);
}

// From the test of the name in curname on. False when the name question is to be asked again.
// typed: the name as typed, its letters' case kept, which finds the file first.
bool read_name(Program& p, std::string_view typed) {
    Store& st = p.store;
    Console& ui = p.ui;
    const std::string as_typed = typed_file_name(typed);  // typed may be curname itself
    st.curname = typed_file_name(st.curname);
    std::string path;
    if (st.curname.empty()) {
        st.curname = st.setname[std::size_t(st.curset)];
        return true;
    }
    if (upper(st.curname) == "THEORYPOLY") st.curname = "THEORYPOLY";
    std::optional<LineReader> file;
    if (st.curname != "THEORYPOLY") {
        const std::string name = file_part(st.curname);
        path = typed_file(file_part(as_typed));
        if (!file_exists(path)) {
            ui.show_message("File not found");
            return false;
        }
        if (!is_theory(st.curname)) {
            // Opened before the set is counted, so that a file that cannot be read leaves the
            // store as it was and the name is simply asked again.
            try {
                file.emplace(path, st.readbuffer);
            } catch (const Error& e) {
                if (e.code() == errcode::not_found) {
                    ui.show_message("File not found");
                    return false;
                }
                if (e.code() != errcode::access) throw;
                ui.show_message("Cannot read " + st.curname);
                return false;
            } catch (const std::bad_alloc&) {
                ui.show_message("Not enough memory to read " + name);
                return true;
            }
        }
    }
    p.app.recovery_armed = true;
    try {
        begin_set(p);
    } catch (const std::bad_alloc&) {
        ui.show_message("Not enough memory to read " + file_part(st.curname));
        return true;
    }
    st.setfile[std::size_t(st.nsets)] = path;
    read_set(p, file ? &*file : nullptr, true);
    return true;
}

}  // namespace

void data_menu(Program& p) {
    Store& st = p.store;
    std::vector<std::string> items;
    if (st.nsets == 0) {
        items = {"Read-data-from-disk", "--------------"};
    } else {
        const std::string& n = st.curname;
        std::string tail = n.size() > 14 ? n.substr(n.size() - 14) : n;
        items = {"Read-more-data-from-disk",
                 (st.massaged ? "Write-massaged-version-of-" : "Write-") + tail + "-to-disk"};
    }
    std::string choice = p.ui.menu_bar(items);
    if (choice == "ESC") return;
    if (choice.rfind("Write", 0) == 0) {
        write_set(p);
    } else if (check_can_read(p)) {
        read_from_name_prompt(p);
    }
}

void read_named_file(Program& p) {
    if (!read_name(p, p.store.curname)) read_from_name_prompt(p);
}

void read_from_name_prompt(Program& p) {
    for (;;) {
        p.ui.clear_prompt_row();
        const std::string typed = p.ui.input_file_name("Name of data file(/N if no comments)");
        p.store.curname = upper(typed);
        if (read_name(p, typed)) return;
    }
}

void reread_current_set(Program& p) {
    read_set(p, nullptr, false);
}

bool ask_for_missing_file(Program& p) {
    Console& ui = p.ui;
    Store& st = p.store;
    ui.clear_status_row();
    ui.print("Please insert disk with " + st.curname);
    ui.newline();
    std::string name = ui.ask_text("Name of data file(/N if no comments)");
    if (name.empty()) return false;
    st.curname = name;
    st.setname[std::size_t(st.curset)] = name;
    st.setfile[std::size_t(st.curset)].clear();
    return true;
}

}  // namespace kv
