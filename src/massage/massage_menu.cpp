// The massage menu: entry, the comment step, the operation range, the dispatch of every item and
// the way back to the main menu.
#include "massage/massage_menu.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "data/store.h"
#include "massage/operations.h"
#include "plot/axis_layout.h"
#include "plot/pipeline.h"
#include "ui/numtext.h"

namespace kv {

namespace {

// What follows an item: the comment step (and then the range reset), the range reset alone, the
// menu again with the range kept (after "Point-range"), or the way back to the main menu.
enum class After { comment, reset, menu, leave };

// One row of a menu table. The item text is both what the menu shows and the key the answer is
// compared with, so the two cannot drift apart.
struct Operation {
    const char* item;
    void (*run)(Program&);
    bool asks_column;  // AskColumn before the operation
    bool massages;     // massaged := -1 afterwards
    After after;
};

// RMS only reads and works on Y alone, so it asks for no column and leaves the massaged flag as it
// is.
constexpr Operation math_items[] = {
    {"Multiply", multiply, true, true, After::comment},
    {"Add", add, true, true, After::comment},
    {"Exponentiate", exponentiate, true, true, After::comment},
    {"Invert", invert, true, true, After::comment},
    {"RMS", rms, false, false, After::reset},
};

constexpr Operation examine_items[] = {
    {"List-comments", list_comments, false, false, After::reset},
    {"Add-comments", add_comments, false, true, After::reset},
    {"Review-data", review_data, false, false, After::reset},
};

constexpr Operation rearrange_items[] = {
    {"Sort", sort_set, false, true, After::comment},
    {"Flip", flip, false, true, After::reset},
    {"Point-#-convert", point_number_convert, true, true, After::comment},
    {"Interpolate", interpolate, false, true, After::comment},
    {"3-d", three_d, false, true, After::comment},
};

// Point-range must keep After::menu: a range reset straight after it would undo the range just
// chosen.
constexpr Operation menu_items[] = {
    {"Drift", drift, true, true, After::comment},
    {"Help", help, false, false, After::reset},
    {"Point-range", point_range, false, false, After::menu},
};

// The column is asked first because the operations read xory as they start. The massaged flag
// follows the table row, not whether the operation changed a value.
After run(Program& p, const Operation& op) {
    p.massage.masschoice = op.item;
    if (op.asks_column) AskColumn(p);
    op.run(p);
    if (op.massages) p.store.massaged = true;
    return op.after;
}

// The array size is deduced from the table, so a new row appears in the menu and is dispatched
// with no other change. Leaving with Esc still resets the range, which drops one set by
// Point-range.
template <std::size_t N>
After sub_menu(Program& p, const Operation (&ops)[N]) {
    std::vector<std::string> items;
    for (const Operation& op : ops) items.push_back(op.item);
    const std::string choice = p.ui.menu_bar(items);
    p.massage.masschoice = choice;
    for (const Operation& op : ops)
        if (choice == op.item) return run(p, op);
    return After::reset;  // Esc
}

// Whatever matches neither a submenu name nor a row of menu_items leaves the massage menu, so a
// new item in the main bar also needs a row or a branch here.
After dispatch(Program& p, const std::string& choice) {
    if (choice == "Math") return sub_menu(p, math_items);
    if (choice == "Examine") return sub_menu(p, examine_items);
    if (choice == "Rearrange") return sub_menu(p, rearrange_items);
    for (const Operation& op : menu_items)
        if (choice == op.item) return run(p, op);
    return After::leave;  // "Back-to-main" or Esc
}

// The length test keeps size() - 2 from wrapping round on names shorter than two characters.
// "data/n" matches as well as "data/N".
bool ends_in_n(std::string_view name) {
    return name.size() >= 2 && upper(name.substr(name.size() - 2)) == "/N";
}

// On entry masschoice is empty, so the first pass of the menu loop asks for no comment. An empty
// answer adds nothing to the trace.
void comment_step(Program& p) {
    if (p.massage.masschoice.empty() || ends_in_n(p.store.curname)) return;
    p.ui.clear_prompt_row();
    std::string answer = p.ui.input("Comment");
    if (!answer.empty()) trace(p, "(" + answer + ")");
}

// A set of 50 points starting at 101 gives 101 to 150. An empty set gives a last position one
// below the first, so loops over the range do nothing.
void range_reset(Program& p) {
    Store& st = p.store;
    const std::size_t c = std::size_t(st.curset);
    st.outfirst = st.setstart[c];
    st.outlast = std::int16_t(st.setstart[c] + st.setcount[c] - 1);
    st.outrestricted = false;
}

// The points of a set read and not yet plotted, into the store as they are (both axes are linear
// here), so that the operations work on them.
void commit_unchanged(Program& p) {
    Store& st = p.store;
    const std::size_t c = std::size_t(st.curset);
    const int start = st.setstart[c];
    // The count is cut to the room left in the store: from start = maxpoints - 4, at most 5 points
    // fit. The inner max keeps the upper bound from falling below 0, which std::clamp does not
    // allow.
    const int n = std::clamp<int>(st.readcount[c], 0, std::max(0, maxpoints - start + 1));
    st.setcount[c] = std::int16_t(n);
    for (int i = 1; i <= n; ++i) {
        st.xstore[std::size_t(start + i - 1)] = st.xwork[std::size_t(i)];
        st.ystore[std::size_t(start + i - 1)] = st.ywork[std::size_t(i)];
    }
}

void leave(Program& p) {
    Store& st = p.store;
    if (st.unplotted) {
        // The next screen plot commits from the work arrays: they take the massaged values.
        const std::size_t c = std::size_t(st.curset);
        const int start = st.setstart[c];
        for (int i = 1; i <= st.setcount[c]; ++i) {
            st.xwork[std::size_t(i)] = st.xstore[std::size_t(start + i - 1)];
            st.ywork[std::size_t(i)] = st.ystore[std::size_t(start + i - 1)];
        }
        // Interpolation can change the number of points, so the count goes back along with the
        // values.
        st.readcount[c] = st.setcount[c];
    } else if (st.massaged) {
        plot_pipeline(p);
    }
}

}  // namespace

void massage_menu(Program& p) {
    Console& ui = p.ui;
    if (!current_in_memory(p)) return;
    if (p.axes.logx || p.axes.logy) {
        ui.clear_prompt_row();
        ui.input("Sorry, log plot massaging not implemented in this version (<CR> to cont.)");
        return;
    }
    // Must be cleared before the loop, whose first pass goes through the comment step and would
    // otherwise ask about the item of an earlier visit.
    p.massage.masschoice.clear();
    // Comes before the loop because the range reset works from setcount, which this fills in.
    if (p.store.unplotted) commit_unchanged(p);
    After after = After::comment;
    for (;;) {
        // The comment and the reset for one item are done just before the next menu appears.
        // Point-range skips both, so its range lasts through the next choice.
        if (after == After::comment) comment_step(p);
        if (after != After::menu) range_reset(p);
        const std::string choice = ui.menu_bar(
            {"Math", "Examine", "Rearrange", "Drift", "Help", "Point-range", "Back-to-main"});
        p.massage.masschoice = choice;
        after = dispatch(p, choice);
        if (after == After::leave) break;
    }
    leave(p);
}

// Helpers shared by the operations.

void trace(Program& p, std::string text) {
    p.store.tracetext = std::move(text);
    AppendTrace(p);
}

void AskColumn(Program& p) {
    p.ui.clear_prompt_row();
    p.ui.print("Apply function to X or Y");
    // Every answer but X works on Y; the prompts and the trace then name Y, the column changed.
    const bool x = p.ui.ask_at_cursor() == "X";
    p.massage.xory.assign(1, x ? 'X' : 'Y');
}

bool column_is_x(const Program& p) {
    return p.massage.xory == "X";
}

// Returns a reference, so change_column writes through it. The position is not checked here;
// callers take it from operation_span, which stays within 1 to maxpoints.
float& column_value(Program& p, int pos) {
    return column_is_x(p) ? p.store.xstore[std::size_t(pos)] : p.store.ystore[std::size_t(pos)];
}

namespace {

float read_number_asked(Program& p, std::string_view text, bool text_apart) {
    for (;;) {
        p.ui.clear_prompt_row();
        if (text_apart) p.ui.print(text);
        double v = p.ui.input_number(text_apart ? std::string_view() : text);
        // Tested while still a double: 1e39 is beyond the single range, and converting it to float
        // would be undefined.
        if (fits_single(v)) return float(v);
        p.ui.show_message("Number too large");
    }
}

}  // namespace

float ask_plain_number(Program& p, std::string_view prompt) {
    return read_number_asked(p, prompt, false);
}

float print_and_read_number(Program& p, std::string_view text) {
    return read_number_asked(p, text, true);
}

// A NaN fails the comparison and so counts as not fitting, as does an infinity.
bool fits_single(double v) {
    return std::fabs(v) <= FLT_MAX;
}

Span operation_span(const Program& p) {
    return {std::max<int>(p.store.outfirst, 1), std::min<int>(p.store.outlast, maxpoints)};
}

bool column_within_axes(const Program& p, bool x, Span s, const std::vector<float>& changed) {
    const Store& st = p.store;
    const std::size_t c = std::size_t(st.curset);
    const auto& column = x ? st.xstore : st.ystore;
    const int first = std::min<int>(st.setstart[c], s.first);
    const int last = std::max<int>(st.setstart[c] + st.setcount[c] - 1, s.last);
    bool any = false;
    float lo = 0, hi = 0;
    for (int pos = std::max(first, 1); pos <= std::min(last, int(maxpoints)); ++pos) {
        const bool in_set = pos >= st.setstart[c] && pos < st.setstart[c] + st.setcount[c];
        const bool in_span = pos >= s.first && pos <= s.last;
        if (!in_set && !in_span) continue;
        // Values in the span come from changed, indexed from the span's start: with s.first = 110,
        // position 112 reads changed[2]. The rest of the set comes from the store.
        const float v = in_span ? changed[std::size_t(pos - s.first)] : column[std::size_t(pos)];
        // The first value seeds both limits. Starting from 0 would give 0 to 8 for the values 5
        // and 8, not 5 to 8.
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    }
    return !any || axes_reach(lo, hi, x ? p.axes.logx : p.axes.logy);
}

}  // namespace kv
