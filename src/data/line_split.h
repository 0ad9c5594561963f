// A line of a file read as a table: its cells at the file's separator, and what a cell holds.
#pragma once

#include <cstddef>
#include <string_view>

#include "data/file_reading.h"

namespace kv {

// A line that is a remark as a whole: '#' (but a spreadsheet's #N/A), '!', '%' or "//" first, or
// '@', a directive of Grace's files ("@ world 0, 0, 10, 10"), whose numbers are no points.
bool remark_line(std::string_view line);

// The cells of a line split at the separator alone: a blank inside a cell of a CSV file is part
// of it, a cell in double quotes holds separators, two separators enclose an empty cell (a run
// of blanks is one separator). A remark mark at the start of a cell ends the cells. The first
// `most` cells go to cells (the text inside the quotes of a quoted one, which quoted marks); the
// result is how many there are (up to limit).
int split_cells(std::string_view line, const FileReading& r, std::string_view* cells, int most,
                bool* quoted = nullptr, int limit = 1 << 15);

enum class Cell {
    empty,      // nothing: a missing value
    number,     // a number and nothing else
    no_value,   // a word for a value missing or not finite (nan, NA, #N/A, -, ...)
    word,       // any other text
    too_large,  // a number beyond the single range
};

// What a cell holds under the file's decimal mark, and its number. In double quotes, a cell of a
// CSV file keeps its commas: "12,300" is twelve thousand three hundred.
Cell cell_value(std::string_view cell, const FileReading& r, float& value, bool quoted = false);

}  // namespace kv
