// How a data file is read, decided once for the whole file from its first data lines: as this
// program's own format, or as a table of cells whose separator, decimal mark, header lines and
// text columns are worked out from the lines themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct FileReading {
    bool table = false;    // false: the program's own format (a stream of numbers, or TAB lines)
    char separator = ' ';  // of a table: '\t', ',', ';', or ' ' for a run of blanks and TABs
    char decimal = '.';    // of a table: '.' or ','
    int header_lines = 0;  // of a table: the data lines at its start that are its header
    int columns = 0;       // of a table: the cells of most of its lines
    std::uint32_t text_columns = 0;  // of a table: bit j - 1 for a column j of words
    // Of a table whose first columns are text: the columns X and Y were taken from instead.
    int xcolumn = 0, ycolumn = 0;
};

// How many data lines decide a file's reading, and how many bytes of them are held at most (once
// eight lines are taken).
constexpr int sample_lines = 200;
// After the comment block that ends with START, the program's own mark: the first lines that show
// its numbers are enough.
constexpr int own_sample_lines = 32;
constexpr std::size_t sample_bytes = 4 << 20;

// Whether a line holds numbers apart by blanks, commas or TABs and nothing else, as the program
// and the one it re-creates write them: TAB lines of a number (or nothing) between TABs, other
// lines of numbers apart by runs of blanks or by commas (two commas enclose a missing value).
// How many values it holds, numbers and missing ones: 0 for any other line.
int own_format_line(std::string_view line);

// The reading of a file whose first data lines (empty lines left out) are these. comment_block:
// the file has the comment block ended by START. Without one, a file of numbers whose lines hold
// different counts of them is a table: as one stream of numbers its records would take numbers
// of two lines that another program wrote as two records.
FileReading decide_reading(const std::vector<std::string_view>& sample, bool comment_block);

// What the status row says of a table's reading: "Read as comma-separated: 1 header line,
// column 3 text", with the counts of the lines that gave no point.
struct TableCounts {
    long header = 0;    // header lines passed over
    long remarks = 0;   // remark lines
    long skipped = 0;   // other lines without a number as X and as Y
    long notes = 0;     // records with words after their numbers
    long no_value = 0;  // rows whose X or Y holds no value
};
std::string reading_summary(const FileReading& r, const TableCounts& counts);

}  // namespace kv
