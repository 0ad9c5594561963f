// The massage operations on the current set, and the small helpers they share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"

namespace kv {

// Helpers.

// Appends the text to the current set's trace (through the store's AppendTrace).
void trace(Program& p, std::string text);

// "Apply function to X or Y": xory becomes "X" for the answer X, else "Y".
void AskColumn(Program& p);

// True when xory selects the X column.
bool column_is_x(const Program& p);

// The chosen column's store value at a position.
float& column_value(Program& p, int pos);

// Plain number questions: row 1 cleared, the prompt and "? ", the answer's numeric value. A
// number beyond the single-precision range is refused with a message and asked again.
float ask_plain_number(Program& p, std::string_view prompt);
// The same with the text printed first and "? " after it, as its own piece.
float print_and_read_number(Program& p, std::string_view text);

// True when v is a value a single-precision point can hold.
bool fits_single(double v);

// The operation range outfirst ... outlast kept within the store positions (an empty set gives
// first > last).
struct Span {
    int first, last;
};
Span operation_span(const Program& p);

// True when the current set's X (or Y) column, its values at the positions of s replaced by
// changed, can still be laid out on its axis.
bool column_within_axes(const Program& p, bool x, Span s, const std::vector<float>& changed);

// Replaces every value v at position pos of the chosen column in the operation range by
// f(v, pos), computed in double. When a result would not fit a single, or the column would no
// longer fit its axis, shows "<what> not possible-- results too large" and changes nothing. True
// when the values were changed.
template <class F>
bool change_column(Program& p, std::string_view what, F&& f) {
    const Span s = operation_span(p);
    std::vector<float> out;
    for (int pos = s.first; pos <= s.last; ++pos) {
        double v = f(double(column_value(p, pos)), pos);
        if (!fits_single(v)) {
            p.ui.show_message(std::string(what) + " not possible-- results too large");
            return false;
        }
        out.push_back(float(v));
    }
    if (!column_within_axes(p, column_is_x(p), s, out)) {
        p.ui.show_message(std::string(what) + " not possible-- results too large");
        return false;
    }
    for (int pos = s.first; pos <= s.last; ++pos)
        column_value(p, pos) = out[std::size_t(pos - s.first)];
    return true;
}

// "Math" (arithmetic and RMS).
void multiply(Program& p);
void add(Program& p);
void exponentiate(Program& p);
void invert(Program& p);
void rms(Program& p);

// "Rearrange".
void sort_set(Program& p);
void flip(Program& p);
void point_number_convert(Program& p);
void interpolate(Program& p);
void three_d(Program& p);

// "Examine", "Drift", "Point-range", "Help".
void list_comments(Program& p);
void add_comments(Program& p);
void review_data(Program& p);
void drift(Program& p);
void point_range(Program& p);
void help(Program& p);

}  // namespace kv
