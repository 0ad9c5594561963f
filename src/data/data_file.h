// The data-file format as text: the comment block ended by START, the layout of the first data
// line, the numbers of the points, and the point lines the writer writes. No dialogue here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/store_state.h"

namespace kv {

// The field after the one at position p (from 1) of a line: the first blank at or after p, else
// the first comma, else the first TAB, then past the blanks that follow; 0 when there is none.
int next_field(std::string_view line, int p);

// The number of fields of a line: the one at its first non-blank position (or at its end) and
// every further one next_field finds. Capped at 32767.
int count_fields(std::string_view line);

// Lines of a text as TextReader reads them: ended by CR LF, CR or LF.
class LineCursor {
  public:
    explicit LineCursor(std::string_view text, std::size_t pos = 0) : text_(text), pos_(pos) {}
    bool eof() const { return pos_ >= text_.size(); }
    std::string_view next();  // "" at the end
    std::size_t pos() const { return pos_; }

  private:
    std::string_view text_;
    std::size_t pos_;
};

// A data file's text and where its data begin.
struct DataText {
    std::string_view text;
    std::size_t data_pos = 0;  // offset of the first data line
    long data_line = 1;        // its line number, from 1
};

// The comment block into comment(1 ... ncomments). False when no START line is among the first
// 1000 lines: then every line is data and ncomments is 0.
bool take_comments(Store& st, DataText& f);

// The layout of the first data line (the first after the data start that holds more than
// blanks) into ncolumns(set) and tabsep(set). False when there is no such line.
bool take_layout(Store& st, int set, const DataText& f);

struct PointsRead {
    int count = 0;
    bool truncated = false;   // more points than the work arrays hold followed
    long too_large_line = 0;  // the line of a number that fits no single-precision value
    bool bad_column = false;  // xcolumn or ycolumn outside 1 ... column_limit
};

// The highest column a set's X or Y may be taken from.
int column_limit(const Store& st, int set);

// The points of the file into xwork, ywork (1 ... count) with the set's columns, scales, shifts
// and every-Nth rule, sorted by X when sortflag is "Y"; readcount(set) := count. A refused file
// (too large a number, a bad column) leaves readcount(set) at 0.
PointsRead take_points(Store& st, int set, const DataText& f);

// Sorts points 1 ... k by ascending X with the program's exchange sort (equal X values keep
// the order its exchanges give them).
void exchange_sort(float* x, float* y, int k);

// A number of a data file by the numeric reading rule; false when it fits no single-precision
// value. used: where the number ended (0 when the text begins no number, which reads as 0).
bool file_value(std::string_view text, float& value, std::size_t& used);

// A number as the writer writes it: num_text with the exponent directly after the E.
std::string file_number(double x);

// One point line: the X text, blanks up to column 14, the Y text.
std::string point_line(double x, double y);

}  // namespace kv
