// The points of a data file: its reading decided from the first data lines, then every line read
// by it, as the program's own format (a stream of numbers, or TAB lines) or as a table.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/exchange_sort.h"
#include "data/file_reading.h"
#include "data/line_split.h"
#include "ui/number_reading.h"

namespace kv {

namespace {

constexpr std::size_t none = std::string_view::npos;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

bool blank_line(std::string_view line) {
    return line.find_first_not_of(" \t") == none;
}

// The reading of the data lines that follow, decided once from the first of them, which are
// given back to be read as points.
const FileReading& reading_of(DataText& f, std::vector<std::string>* first = nullptr,
                              std::string* first_line = nullptr) {
    if (f.reading && !first) return *f.reading;
    // The lines are looked at up to a few KiB each; held to be given back they are whole, so a
    // few long lines end the sample early.
    constexpr std::size_t looked_at = 4096;
    std::string texts;
    std::vector<DataText::Span> taken;
    std::size_t lines = 0;
    bool own = f.comment_block;  // so far every line of a file with a comment block is own format
    while (!f.eof() && lines < std::size_t(sample_lines) && (texts.size() < sample_bytes || lines < 8)) {
        if (own && lines >= std::size_t(own_sample_lines)) break;
        const std::string_view line = f.next();
        taken.push_back({texts.size(), line.size(), f.cut()});
        texts.append(line);
        if (blank_line(line)) continue;
        ++lines;
        own = own && own_format_line(line.substr(0, looked_at)) > 0;
    }
    std::vector<std::string_view> sample;
    sample.reserve(lines);
    for (const DataText::Span& t : taken) {
        const std::string_view line = std::string_view(texts).substr(t.pos, t.size);
        if (blank_line(line)) continue;
        if (first_line && sample.empty()) *first_line = line;
        sample.push_back(line.substr(0, looked_at));
    }
    if (!f.reading) f.reading = decide_reading(sample, f.comment_block);
    if (first) first->assign(sample.begin(), sample.end());
    f.give_back(std::move(texts), std::move(taken));
    return *f.reading;
}

// What the reading so far has found, and where the points go.
struct Points {
    Store& st;
    std::size_t s;
    DataText& f;
    PointsRead r;
    int xc, yc, k = 0;
    float xs, xsh, ys, ysh;

    Points(Store& store, int set, DataText& text)
        : st(store), s(std::size_t(set)), f(text), xc(store.xcolumn[s]), yc(store.ycolumn[s]),
          xs(store.xscale[s]), xsh(store.xshift[s]), ys(store.yscale[s]), ysh(store.yshift[s]) {}

    bool full() const { return k == maxpoints; }

    // A point of X and Y as read; false when the reading stops (a value beyond the single range
    // after the scale).
    bool add(float x, float y) {
        x = xs * x + xsh;
        y = ys * y + ysh;
        if (!std::isfinite(x) || !std::isfinite(y)) {
            r.too_large_line = f.line();
            return false;
        }
        ++k;
        st.xwork[std::size_t(k)] = x;
        st.ywork[std::size_t(k)] = y;
        return true;
    }
};

// A field of a TAB line of the own format, read with the numeric reading rule.
enum class Field { number, missing, word, too_large };

Field own_field(std::string_view text, float& value) {
    std::size_t i = 0;
    while (i < text.size() && (is_blank(text[i]) || text[i] == ',')) ++i;
    text.remove_prefix(i);
    value = 0;
    if (text.empty()) return Field::missing;
    if (!begins_number(text)) return Field::word;
    std::size_t used;
    return read_single(text, value, used) ? Field::number : Field::too_large;
}

// TAB mode: each line one record, split with next_field. An empty line gives no point but counts
// for the Nth point; a line without numbers is no record; a line short of fields, or whose X or Y
// field is empty or a word, gives no point and is counted.
void own_tab_lines(Points& pt, long long skip) {
    Store& st = pt.st;
    DataText& f = pt.f;
    const int ncol = st.ncolumns[pt.s];
    // Whether a line is a record: it counts for the Nth point. A line without a field that
    // begins a number is none.
    auto record = [&](std::string_view line) {
        if (blank_line(line)) return true;
        if (!remark_line(line)) {
            for (std::size_t p = line.find_first_not_of(' '); p != none;
                 p = field_span(line, p).next) {
                std::size_t i = p;
                while (i < line.size() && is_blank(line[i])) ++i;
                if (begins_number(line.substr(i))) return true;
            }
        }
        ++f.skipped;
        return false;
    };
    while (!f.eof()) {
        const std::string_view line = f.next();
        if (f.cut() && pt.r.cut_line == 0) pt.r.cut_line = f.line();
        if (!record(line)) continue;
        if (!blank_line(line)) {
            Field x = Field::missing, y = Field::missing;
            float xv = 0, yv = 0;
            std::size_t p = line.find_first_not_of(' ');
            int j = 1;
            for (; j <= ncol; ++j) {
                const FieldSpan span = j < ncol ? field_span(line, p) : FieldSpan{line.size(), none};
                const std::string_view text = line.substr(p, span.end - p);
                if (j == pt.xc) x = own_field(text, xv);
                if (j == pt.yc) y = own_field(text, yv);
                if (j < ncol && span.next == none) {
                    // A separator at the line's end stands before an empty last field, as a
                    // spreadsheet ends a row whose last cell is empty; without one the line ends
                    // short of its fields.
                    if (line.find_first_of(",\t", span.end) == none) break;
                    p = line.size();
                    continue;
                }
                p = span.next;
            }
            if (x == Field::too_large || y == Field::too_large) {
                pt.r.too_large_line = f.line();
                return;
            }
            if (j < ncol || x != Field::number || y != Field::number) {
                ++pt.r.no_value;
            } else {
                if (pt.full()) {
                    pt.r.truncated = true;
                    return;
                }
                if (!pt.add(xv, yv)) return;
            }
        }
        for (long long i = 0; i < skip && !f.eof();)
            if (record(f.next())) ++i;
    }
}

constexpr int plain_numbers_at_most = 16;

// List mode: the numbers of the lines that hold numbers are one stream, each group of ncolumns
// of them one record, whatever the line breaks. Numbers are apart by runs of blanks or by one
// comma with blanks around it; two commas enclose a missing value, which keeps the later
// numbers in their columns, and a word where a number belongs is a missing value too. A record
// with a missing X or Y gives no point and is counted.
void own_stream(Points& pt, long long skip) {
    Store& st = pt.st;
    DataText& f = pt.f;
    const int ncol = st.ncolumns[pt.s];
    int j = 0;                // fields of the record so far
    long long skip_left = 0;  // numbers still to pass over for every Nth point
    long record_line = 0;     // the line the record so far began in
    bool missing_x = false, missing_y = false;
    float x = 0, y = 0;
    // The next item of the stream; false when the reading stops.
    auto take = [&](float value, bool missing) {
        if (skip_left > 0) {
            --skip_left;
            return true;
        }
        if (++j == 1) record_line = f.line(), missing_x = missing_y = false;
        if (j == pt.xc) x = value, missing_x = missing;
        if (j == pt.yc) y = value, missing_y = missing;
        if (j < ncol) return true;
        j = 0;
        skip_left = skip * ncol;
        if (missing_x || missing_y) {
            ++pt.r.no_value;
            return true;
        }
        if (pt.full()) {
            pt.r.truncated = true;
            return false;
        }
        if (!pt.add(x, y)) return false;
        // A point whose numbers stand in two lines: a record written over a line end, or a
        // line short of a number, which moves the later numbers; the user is told.
        if (f.line() != record_line) ++pt.r.across_lines;
        return true;
    };
    // A line too long to be held was read as its start: the numbers of its end are gone, so the
    // record it leaves open gives no point and the stream starts afresh after it.
    auto cut_short = [&] {
        if (pt.r.cut_line == 0) pt.r.cut_line = f.line();
        if (j == 0) return;
        j = 0;
        ++pt.r.no_value;
    };
    bool more = true;
    while (more && !f.eof()) {
        const std::string_view line = f.next();
        const char* t = line.data();
        const std::size_t n = line.size();
        std::size_t i = 0;
        while (i < n && is_blank(t[i])) ++i;
        if (i == n) continue;
        // Most lines hold numbers apart by blanks and nothing else: straight to the stream.
        float values[plain_numbers_at_most];
        if (const int count = read_plain_singles(line.substr(i), values, plain_numbers_at_most)) {
            int q = 0;
            // Whole records of the line at once, where no record began before it and none is
            // passed over for every Nth point.
            if (j == 0 && skip == 0)
                for (; q + ncol <= count && more; q += ncol) {
                    if (pt.full()) {
                        pt.r.truncated = true;
                        more = false;
                        break;
                    }
                    more = pt.add(values[q + pt.xc - 1], values[q + pt.yc - 1]);
                }
            for (; q < count && more; ++q) more = take(values[q], false);
            if (f.cut()) cut_short();
            continue;
        }
        if (remark_line(line)) {
            ++f.skipped;
            continue;
        }
        // The items of the line: a value, or a missing one (nothing between two commas, a word).
        struct Item {
            float value;
            bool missing;
        };
        std::vector<Item> items;
        bool number = false;
        // A comma before the first item stands after an empty one.
        if (t[i] == ',') {
            items.push_back({0, true});
            ++i;
            while (i < n && is_blank(t[i])) ++i;
        }
        while (i < n) {
            std::size_t e = i;
            while (e < n && !is_blank(t[e]) && t[e] != ',') ++e;
            float value = 0;
            std::size_t used = 0;
            const bool fits = read_single(line.substr(i, e - i), value, used);
            const bool whole = used != 0 && used == e - i;
            if (whole && !fits) {
                pt.r.too_large_line = f.line();
                return;
            }
            number |= whole;
            items.push_back({whole ? value : 0, !whole});
            i = e;
            while (i < n && is_blank(t[i])) ++i;
            if (i < n && t[i] == ',') {
                ++i;
                while (i < n && is_blank(t[i])) ++i;
                // Two commas enclose a missing value.
                while (i < n && t[i] == ',') {
                    items.push_back({0, true});
                    ++i;
                    while (i < n && is_blank(t[i])) ++i;
                }
            }
        }
        if (!number) {
            ++f.skipped;
            continue;
        }
        for (std::size_t q = 0; q < items.size() && more; ++q)
            more = take(items[q].value, items[q].missing);
        if (f.cut()) cut_short();
    }
    // A record cut short by the file's end gives no point, and is told as one.
    if (more && j > 0) ++pt.r.no_value;
}

// A table: each line split at the file's separator; a line is a record when its X and Y cells
// hold numbers, whatever its other cells, and however many cells it has.
void table_lines(Points& pt, long long skip, TableCounts& counts) {
    DataText& f = pt.f;
    const FileReading& rd = *f.reading;
    constexpr int most = 64;
    std::string_view cells[most];
    bool quoted[most];
    int header = rd.header_lines;
    long long skip_left = 0;
    const int needed = std::max(pt.xc, pt.yc);
    while (!f.eof()) {
        const std::string_view line = f.next();
        if (f.cut() && pt.r.cut_line == 0) pt.r.cut_line = f.line();
        if (blank_line(line)) continue;
        if (header > 0) {
            --header;
            ++counts.header;
            continue;
        }
        if (remark_line(line)) {
            ++counts.remarks;
            continue;
        }
        const int n = split_cells(line, rd, cells, most, quoted);
        Cell x = Cell::empty, y = Cell::empty;
        float xv = 0, yv = 0;
        if (n >= needed) {
            x = cell_value(cells[pt.xc - 1], rd, xv, quoted[pt.xc - 1]);
            y = cell_value(cells[pt.yc - 1], rd, yv, quoted[pt.yc - 1]);
        }
        if (x == Cell::too_large || y == Cell::too_large) {
            pt.r.too_large_line = f.line();
            return;
        }
        const bool gives = x == Cell::number && y == Cell::number;
        bool number = false;
        for (int j = 0; j < std::min(n, most) && !gives && !number; ++j) {
            float v;
            number = cell_value(cells[j], rd, v, quoted[j]) == Cell::number;
        }
        const bool no_value = !gives && x != Cell::word && y != Cell::word && number;
        if (!gives && !no_value) {
            ++counts.skipped;
            continue;
        }
        if (skip_left > 0) {
            --skip_left;
            continue;
        }
        skip_left = skip;
        if (no_value) {
            ++counts.no_value;
            continue;
        }
        // Words after the numbers of a record, where the others end: a note.
        for (int j = rd.columns; j < std::min(n, most); ++j) {
            float v;
            if (cell_value(cells[j], rd, v, quoted[j]) == Cell::word) {
                ++counts.notes;
                break;
            }
        }
        if (pt.full()) {
            pt.r.truncated = true;
            return;
        }
        if (!pt.add(xv, yv)) return;
    }
}

}  // namespace

bool take_layout(Store& st, int set, DataText& f) {
    std::vector<std::string> sample;
    std::string first;
    const FileReading rd = reading_of(f, &sample, &first);
    if (sample.empty()) return false;
    const std::size_t s = std::size_t(set);
    if (!rd.table) {
        st.tabsep[s] = first.find('\t') != none;
        st.ncolumns[s] = std::int16_t(count_fields(first));
        return true;
    }
    // A table without a number in any cell of its first lines holds no data.
    bool number = false;
    std::string_view cells[64];
    bool quoted[64];
    for (const std::string& line : sample) {
        if (remark_line(line)) continue;
        const int n = std::min(split_cells(line, rd, cells, 64, quoted), 64);
        for (int j = 0; j < n && !number; ++j) {
            float v;
            number = cell_value(cells[j], rd, v, quoted[j]) == Cell::number;
        }
        if (number) break;
    }
    if (!number) return false;
    // X and Y at first from the first two columns of numbers, where a first column is text (a
    // name or a date): read from it, no line would give a point.
    auto text = [&](int j) { return j >= 1 && j <= 32 && (rd.text_columns >> (j - 1)) & 1; };
    if (st.xcolumn[s] == 1 && st.ycolumn[s] == 2 && (text(1) || text(2))) {
        int found[2] = {0, 0}, k = 0;
        for (int j = 1; j <= std::min(rd.columns, maxcolumns) && k < 2; ++j)
            if (!text(j)) found[k++] = j;
        if (k == 2) {
            st.xcolumn[s] = std::int16_t(found[0]);
            st.ycolumn[s] = std::int16_t(found[1]);
            f.reading->xcolumn = found[0];
            f.reading->ycolumn = found[1];
        }
    }
    st.tabsep[s] = rd.separator == '\t';
    st.ncolumns[s] = std::int16_t(std::min(rd.columns, int(std::numeric_limits<std::int16_t>::max())));
    return true;
}

PointsRead take_points(Store& st, int set, DataText& f) {
    const std::size_t s = std::size_t(set);
    st.readcount[s] = 0;
    Points pt(st, set, f);
    const int lim = column_limit(st, set);
    if (pt.xc < 1 || pt.xc > lim || pt.yc < 1 || pt.yc > lim) {
        pt.r.bad_column = true;
        return pt.r;
    }
    const long long skip = st.nthpoint[s] > 1 ? st.nthpoint[s] - 1 : 0;
    const FileReading& rd = reading_of(f);
    pt.r.reading = rd;
    if (!rd.table) {
        // The lines before the first data line (in a pass over all sets met here first).
        if (st.tabsep[s])
            own_tab_lines(pt, skip);
        else
            own_stream(pt, skip);
    } else {
        TableCounts counts;
        table_lines(pt, skip, counts);
        f.skipped += counts.header + counts.remarks + counts.skipped;
        pt.r.remarks = counts.remarks;
        pt.r.header = counts.header;
        pt.r.notes = counts.notes;
        pt.r.no_value = counts.no_value;
    }
    pt.r.skipped = f.skipped;
    if (pt.r.too_large_line != 0) return pt.r;
    if (st.sortflag[s] == "Y") exchange_sort(st.xwork.data(), st.ywork.data(), pt.k);
    pt.r.count = pt.k;
    st.readcount[s] = std::int16_t(pt.k);
    return pt.r;
}

}  // namespace kv
