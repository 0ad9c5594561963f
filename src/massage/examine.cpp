// "Examine" (comments and single points), zero-drift compensation, the range of the next
// operation, and the help screen.
#include <cmath>
#include <string>
#include <vector>

#include "massage/operations.h"
#include "ui/numtext.h"

namespace kv {

namespace {

// Operations that show text, look up one point, subtract a drifting baseline and choose the points
// the next operation works on. They are run from the massage menu's tables and share the store:
// point_range writes outfirst and outlast, which drift and the other range operations then read as
// store positions. Drift also needs the column letter in xory, so the column question has to come
// before it. What drift and point_range do is recorded in the set's trace.
const std::vector<std::string> help_lines = {
    "Available functions: (All can be applied to either x or y)",
    "Multiply- (by a constant)    [Math]",
    "Add-  (a constant)    [Math]",
    "Exponentiate- (you supply exponent) [Math]",
    "Invert- [Math]",
    "RMS-\tCalculate the Y rms deviations from average ",
    "\tfor a specified range of X-values [Math]",
    "List-comments- Review comments, including trace of massage session [Examine]",
    "Add-comments-   Add comments to the beginning of the output file. Added",
    "              comments will appear after already existing comments [Examine]",
    "Review-Data  Display current value of a particular point [Examine]",
    "Sort- Arrange data in Order of increasing X [Rearrange]",
    "Flip- Reverse the order of the data, so that",
    "      the last point becomes the first [Rearrange]",
    "Point-#-convert- Replace one of the two columns of data",
    "                 with the point number [Rearrange]",
    "Interpolate-\tAdd more data points by linear interpolation [Rearrange]",
    "3d- Add x and y offsets to specified segments of the data to produce",
    "   a pseudo-3d plot [Rearrange]",
    "Drift- compensate for zero drift. The data is assumed to be in",
    "       the order it was taken in, and to have been taken at even",
    "       intervals. The zero is assumed to have drifted",
    "       at a constant rate between the start and the end of the",
    "       data. (Note: you must know the initial and final zeros.) ",
    "Point-range- Restrict action of next command to a specified",
    "             range of the data ",
    "Back-to-main  Return to Main Menu",
};

}  // namespace

// Comments are stored from slot 1 on, so slot 0 is skipped: with ncomments = 3, slots 1 to 3 are
// copied, and with 0 the list is empty.
void list_comments(Program& p) {
    const Store& st = p.store;
    std::vector<std::string> lines(st.comment.begin() + 1, st.comment.begin() + 1 + st.ncomments);
    p.ui.view_lines(lines);
}

void add_comments(Program& p) {
    Store& st = p.store;
    Console& ui = p.ui;
    for (;;) {
        // The store's limit: a written file keeps its START line among its first 1000 lines.
        if (st.ncomments >= maxkeptcomments) {
            st.comments_full_told = true;
            ui.show_message("Comment table full");
            return;
        }
        ui.clear_prompt_row();
        std::string line = ui.input_line("Comment (type DONE when done)");
        // The end word is matched in any letter case, so "done" ends the input too and is not
        // stored as a comment.
        if (upper(line) == "DONE") return;
        if (line == "START" || line == " START") {
            // Written out, it would end the file's comments there and turn the rest into data.
            ui.show_message("START cannot be a comment line");
            continue;
        }
        // The count is raised first and then serves as the index, so the first comment lands in
        // slot 1. The test at the top of the loop keeps this index from passing maxkeptcomments.
        st.ncomments = std::int16_t(st.ncomments + 1);
        st.comment[std::size_t(st.ncomments)] = line;
    }
}

void review_data(Program& p) {
    Console& ui = p.ui;
    const Store& st = p.store;
    ui.clear_prompt_row();
    const std::string answer = ui.input_count("Display point # (L for last point)");
    // k stays a double until its range is checked, so a huge typed number is refused instead of
    // overflowing an integer. For L it is outlast, already a store position; an empty set starting
    // at 1 has outlast 0, which the check refuses.
    const double k = upper(answer) == "L" ? st.outlast : round_half_even(read_number(answer));
    if (!(k >= 1 && k <= maxpoints)) {
        ui.show_message("Point # must be from 1 to " + int_text(maxpoints));
        return;
    }
    const std::size_t pos = std::size_t(k);
    ui.clear_status_row();
    ui.print("Point #" + std_text(k) + " " + " : X=" + num_text(st.xstore[pos]) +
             "  Y=" + num_text(st.ystore[pos]));
}

void drift(Program& p) {
    const Store& st = p.store;
    const std::string& c = p.massage.xory;
    const int first = st.outfirst, last = st.outlast;
    if (last <= first) {
        // The drift runs from the first point to the last: one point gives it no rate.
        p.ui.show_message("Drift compensation needs at least two points");
        return;
    }
    // The baselines belong to the ends of the operation range, which after Point-range need not be
    // the ends of the set.
    const float z0 = print_and_read_number(
        p, "Initial " + c + " baseline (i.e. subtract how much from first " + c);
    const float z1 =
        print_and_read_number(p, "Final " + c + " baseline (i.e. subtract how much from last " + c);
    // Held as a double so that the division below keeps its fraction.
    const double run = last - first;
    // The baseline is a straight line over positions, not over X values. With z0 = 2, z1 = 4 and
    // positions 1 to 5, position 1 loses 2, position 3 loses 2 + 2 * 2 / 4 = 3, and position 5
    // loses 4.
    const bool changed = change_column(p, "Drift compensation", [&](double v, int pos) {
        return v - (z0 + (double(z1) - z0) * (pos - first) / run);
    });
    // A refused change left the column as it was, so nothing goes into the trace.
    if (!changed) return;
    trace(p, c + " Zero drift compensated:");
    trace(p, "Initial " + c + " baseline subtracted off: " + num_text(z0));
    trace(p, "Final " + c + " baseline subtracted off: " + num_text(z1));
}

void point_range(Program& p) {
    Store& st = p.store;
    Console& ui = p.ui;
    const std::size_t c = std::size_t(st.curset);
    const int f =
        ui.ask_integer("Number of first point to which next function should be applied", 1);
    const std::string l =
        upper(ui.ask_count("Number of last point to which next function should be applied", "end"));
    // Kept as a double until the range test, so an oversized answer is refused before the
    // conversion to int. In an empty set every first point fails that test.
    const double last = l == "END" ? st.setcount[c] : round_half_even(read_number(l));
    // Point numbers outside the set would let the next operation work on other sets' points or
    // off the store: refused, and the range stays as it was.
    if (f < 1 || f > st.setcount[c] || !(last >= 1 && last <= st.setcount[c])) {
        ui.show_message("Point numbers must be from 1 to " + int_text(st.setcount[c]));
        return;
    }
    // Equal numbers pass and give a range of one point.
    if (last < f) {
        ui.show_message("The last point must not come before the first");
        return;
    }
    // The answers count from 1 within the set, while the range holds store positions. In a set
    // starting at 101, points 10 to 20 become 110 to 120, and these are the numbers the trace
    // shows.
    st.outrestricted = true;
    st.outfirst = std::int16_t(st.setstart[c] + f - 1);
    st.outlast = std::int16_t(st.setstart[c] + int(last) - 1);
    trace(p, "Action of next function restricted to the range");
    trace(p, "Point #" + std_text(st.outfirst) + "  to Point #" + std_text(st.outlast));
}

void help(Program& p) {
    p.ui.view_lines(help_lines);
}

}  // namespace kv
