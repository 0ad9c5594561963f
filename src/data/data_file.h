// The data-file format as text: the comment block ended by START, the layout of the first data
// line, the numbers of the points, and the point lines the writer writes. No dialogue here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store_state.h"
#include "data/file_reading.h"
#include "platform/line_reader.h"

namespace kv {

// The field after the one at position p (from 1) of a line: the position after the next
// separator, one TAB or one comma with any blanks around it, or a run of blanks alone; 0 when
// no field follows. A value padded with a blank before its TAB stays one field ("1\t1.5\t2 \t2.4"
// is four), and two TABs or two commas enclose an empty field.
int next_field(std::string_view line, int p);

// The same from a position from 0: where the field that starts there ends, and where the next
// one starts (npos: none follows).
struct FieldSpan {
    std::size_t end, next;
};
FieldSpan field_span(std::string_view line, std::size_t from);

// The number of fields of a line: the one at its first non-blank position (or at its end) and
// every further one next_field finds. Capped at 32767.
int count_fields(std::string_view line);

// Whether a field begins a number by the numeric reading rule: a sign at most, then a digit, or
// a point and a digit.
bool begins_number(std::string_view field);

// A file name as typed, without the blanks at its end (and before a "/N" at its end), as DOS
// read names: "a.dat " finds A.DAT, and no name ends in a blank.
std::string typed_file_name(std::string_view typed);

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

// The lines of a data file as the reader takes them, counted from 1. Lines taken can be given
// back, so that the reading is decided from the first data lines and the points still read them.
class DataText {
  public:
    explicit DataText(std::string_view text) : own_(std::in_place, text), lines_(&*own_) {}
    explicit DataText(LineReader& file) : lines_(&file) {}
    DataText(const DataText&) = delete;
    DataText& operator=(const DataText&) = delete;

    bool eof() { return again_next_ == again_.size() && lines_->eof(); }
    // Valid until the next call of next, eof or rewind.
    std::string_view next() {
        ++line_;
        if (again_next_ < again_.size()) return again();
        const std::string_view line = lines_->next();
        cut_ = lines_->cut();
        return line;
    }
    // Whether the line next() gave last was too long to be held: only its start was given.
    bool cut() const { return cut_; }
    // Lines taken, to be given back: their texts one after the other, and where each lies.
    struct Span {
        std::size_t pos, size;
        bool cut;
    };
    // next() gives these lines again, the last line taken being the last of them. Only lines
    // taken since the last give_back, all of them, are given back.
    void give_back(std::string texts, std::vector<Span> lines);
    void rewind();                       // back to the first line
    long line() const { return line_; }  // the number of the line next() gave last

    long skipped = 0;                    // lines without numbers passed over
    bool comment_block = false;          // the comment block ended by START was taken
    std::optional<FileReading> reading;  // how the data lines are read, once decided

  private:
    std::string_view again();  // the next line given back

    std::optional<LineReader> own_;
    LineReader* lines_;
    std::string again_text_;
    std::vector<Span> again_;
    std::size_t again_next_ = 0;
    long line_ = 0;
    bool cut_ = false;
};

// The comment block into comment(1 ... ncomments). False when no START line is among the first
// 1000 lines: then the text is read again from its first line, all of it data, and ncomments is 0.
bool take_comments(Store& st, DataText& f);

// The reading of the data lines (decided from the first of them) and the layout it gives into
// ncolumns(set) and tabsep(set); the lines are given back for the points. False when there is
// no data line.
bool take_layout(Store& st, int set, DataText& f);

struct PointsRead {
    int count = 0;
    bool truncated = false;   // more points than the work arrays hold followed
    long too_large_line = 0;  // the line of a number that fits no single-precision value
    bool bad_column = false;  // xcolumn or ycolumn outside 1 ... column_limit
    long skipped = 0;         // lines without numbers passed over (a '#' first, or no number)
    long no_value = 0;        // records left out for a missing value as their X or Y
    long across_lines = 0;    // points of a stream of numbers made of numbers of two lines
    long notes = 0;           // records of a table with words after their numbers
    long cut_line = 0;        // the first line too long to be held, of which only the start was read
    long remarks = 0;         // of the lines skipped, the remark lines of a table
    long header = 0;          // of the lines skipped, the header lines of a table
    FileReading reading;      // how the file was read
};

// The highest column a set's X or Y may be taken from.
int column_limit(const Store& st, int set);

// The points of the file into xwork, ywork (1 ... count) with the set's columns, scales, shifts
// and every-Nth rule, sorted by X when sortflag is "Y"; readcount(set) := count. A record whose
// X or Y holds no number gives no point. Reading stops at the first record after the work arrays
// are full. A refused file (too large a number, a bad column) leaves readcount(set) at 0.
PointsRead take_points(Store& st, int set, DataText& f);

// A number of a data file by the numeric reading rule, the single nearest it; false when it fits
// no single-precision value. used: where the number ended (0 when the text begins no number,
// which reads as 0).
bool file_value(std::string_view text, float& value, std::size_t& used);

// The store's value of a value read on a logarithmic axis: log10 in double, held as a single.
float log_store_value(float x);

// A data value as the writer writes it: num_text_exact with the exponent directly after the E
// (num_text's text where it reads back as the value, else the shortest that does). Values
// beyond the single range keep the six-digit text.
std::string file_number(double x);

// The same for a store value v of a logarithmic axis: a text for 10^v that reads back, through
// log_store_value, as v (or, for a v that no single gives, as the nearest value one gives): the
// six-digit text of the single nearest 10^v where that does, else the shortest rounding of 10^v
// to at most 9 digits that does.
std::string log_file_number(float v);

// One point line: the X text, blanks up to column 14 (one blank after a longer X text), the Y
// text. point_line takes values in data units, store_point_line store values of the axes given.
std::string point_line(double x, double y);
std::string store_point_line(float x, float y, bool logx, bool logy);
// store_point_line's texts of the points (x[i], y[i]), i < count, each with a line end, at the
// end of out.
void append_point_lines(std::string& out, const float* x, const float* y, std::size_t count,
                        bool logx, bool logy);

}  // namespace kv
