// Deciding a file's reading: the program's own format where every sampled line is in it, else
// the table reading that makes the most lines the same shape.
#include "data/file_reading.h"

#include <algorithm>
#include <array>
#include <map>

#include "data/line_split.h"
#include "ui/number_reading.h"
#include "ui/numtext.h"

namespace kv {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Where a number that begins at p ends by the numeric reading rule (a sign, digits with a point,
// an exponent after E or D), when `stop` takes the character after it; 0 when there is none.
// Only its form is looked at: the first data lines decide the reading before a number is read.
template <class Stop>
std::size_t number_to(std::string_view line, std::size_t p, Stop stop) {
    const std::size_t n = line.size();
    auto digit = [&](std::size_t i) { return i < n && line[i] >= '0' && line[i] <= '9'; };
    std::size_t i = p;
    if (i < n && (line[i] == '+' || line[i] == '-')) ++i;
    const std::size_t d0 = i;
    while (digit(i)) ++i;
    std::size_t digits = i - d0;
    if (i < n && line[i] == '.') {
        const std::size_t f0 = ++i;
        while (digit(i)) ++i;
        digits += i - f0;
    }
    if (digits == 0) return 0;
    if (i < n && (line[i] == 'E' || line[i] == 'e' || line[i] == 'D' || line[i] == 'd')) {
        std::size_t j = i + 1;
        if (j < n && (line[j] == '+' || line[j] == '-')) ++j;
        const std::size_t e0 = j;
        while (digit(j)) ++j;
        if (j > e0) i = j;
    }
    return i == n || stop(line[i]) ? i : 0;
}

// The candidates of a table: each separator with each decimal mark it leaves possible, in the
// order that decides between equally good ones.
constexpr std::array<FileReading, 7> candidates() {
    std::array<FileReading, 7> c{};
    const char seps[] = {'\t', ';', ',', ' '};
    int k = 0;
    for (char s : seps) {
        for (char d : {'.', ','}) {
            if (s == ',' && d == ',') continue;
            c[std::size_t(k)].table = true;
            c[std::size_t(k)].separator = s;
            c[std::size_t(k)].decimal = d;
            ++k;
        }
    }
    return c;
}

constexpr int most_cells = 64;  // cells of a line looked at

// How well a table reading fits the sampled lines.
struct Fit {
    bool shaped = false;   // most lines have two cells or more
    int same_shape = 0;    // lines with the cells of most lines
    int all_numbers = 0;   // lines whose cells are all numbers (or missing values)
    long numbers = 0;      // cells that are numbers
    int columns = 0;       // the cells of most lines
    // Whether this reading is better than o, an earlier candidate. A more telling separator (TAB,
    // semicolon, comma, blanks, in this order) stays where it shapes nearly as many lines, leaves
    // no more of them with words and finds nearly as many numbers: a TAB file's cells may hold
    // blanks ("Tempel 1"). Else, of two as good, the one that makes more numbers.
    bool better(const Fit& o, const FileReading& mine, const FileReading& theirs) const {
        if (mine.separator != theirs.separator && o.shaped && o.same_shape * 5 >= same_shape * 4 &&
            o.all_numbers >= all_numbers && o.numbers * 5 >= numbers * 4)
            return false;
        if (shaped != o.shaped) return shaped;
        if (same_shape != o.same_shape) return same_shape > o.same_shape;
        if (all_numbers != o.all_numbers) return all_numbers > o.all_numbers;
        return numbers > o.numbers;
    }
};

Fit fit_of(const std::vector<std::string_view>& lines, const FileReading& r) {
    Fit f;
    std::map<int, std::pair<int, std::size_t>> shapes;  // cells: lines, the last line's index
    std::string_view cells[most_cells];
    bool quoted[most_cells];
    for (const std::string_view& line : lines) {
        const int n = split_cells(line, r, cells, most_cells, quoted);
        auto& shape = shapes[n];
        ++shape.first;
        shape.second = std::size_t(&line - lines.data());
        bool all = n > 0;
        for (int i = 0; i < std::min(n, most_cells); ++i) {
            float v;
            const Cell c = cell_value(cells[i], r, v, quoted[i]);
            if (c == Cell::number || c == Cell::too_large)
                ++f.numbers;
            else if (c != Cell::empty && c != Cell::no_value)
                all = false;
        }
        f.all_numbers += all;
    }
    // The shape of most lines; of two as common, the one that lasts longer, after a header.
    std::size_t last = 0;
    for (const auto& [n, shape] : shapes) {
        if (shape.first > f.same_shape || (shape.first == f.same_shape && shape.second > last)) {
            f.same_shape = shape.first;
            f.columns = n;
            last = shape.second;
        }
    }
    f.shaped = f.columns >= 2;
    return f;
}

}  // namespace

int own_format_line(std::string_view line) {
    std::size_t p = 0;
    const std::size_t n = line.size();
    while (p < n && is_blank(line[p])) ++p;
    if (p == n) return 0;
    int values = 0;
    if (line.find('\t') != std::string_view::npos) {
        // Cells between TABs, each a number or nothing but blanks.
        bool number = false;
        for (std::size_t from = 0;;) {
            const std::size_t tab = std::min(line.find('\t', from), n);
            std::size_t a = from;
            while (a < tab && line[a] == ' ') ++a;
            if (a < tab) {
                const std::size_t e = number_to(line, a, [](char c) { return is_blank(c); });
                if (e == 0) return 0;
                for (std::size_t k = e; k < tab; ++k)
                    if (line[k] != ' ') return 0;
                number = true;
            }
            ++values;
            if (tab == n) return number ? values : 0;
            from = tab + 1;
        }
    }
    // Numbers apart by runs of blanks or by one comma with blanks around it; a comma after
    // another (or before the first) stands after a missing value.
    bool number = false, after_comma = line[p] == ',';
    while (p < n) {
        if (line[p] == ',') {
            if (after_comma) ++values;
            ++p;
            after_comma = true;
        } else {
            if (number && !after_comma && !is_blank(line[p - 1])) return 0;
            const std::size_t e =
                number_to(line, p, [](char c) { return c == ' ' || c == ','; });
            if (e == 0) return 0;
            number = true;
            after_comma = false;
            ++values;
            p = e;
        }
        while (p < n && line[p] == ' ') ++p;
    }
    return number ? values : 0;
}

// Whether a line holds no number: no item of it (apart by blanks, commas or TABs) begins one,
// or it is a remark as a whole.
bool without_numbers(std::string_view line) {
    if (remark_line(line)) return true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i > 0 && !is_blank(line[i - 1]) && line[i - 1] != ',') continue;
        std::size_t j = i;
        if (j < line.size() && (line[j] == '+' || line[j] == '-')) ++j;
        if (j < line.size() && line[j] == '.') ++j;
        if (j < line.size() && line[j] >= '0' && line[j] <= '9') return false;
    }
    return true;
}

FileReading decide_reading(const std::vector<std::string_view>& sample, bool comment_block) {
    // The own format: numbers apart by blanks, commas or TABs from the first data line on; a line
    // without numbers among them (an END, a START of a file read without its comments) is passed
    // over as ever. A file that begins with words, or holds anything else, is a table.
    FileReading own;
    if (sample.empty()) return own;
    const int first = own_format_line(sample.front());
    bool is_own = first > 0;
    for (std::size_t i = 1; i < sample.size() && is_own; ++i) {
        const int values = own_format_line(sample[i]);
        is_own = values > 0 ? comment_block || values == first : without_numbers(sample[i]);
    }
    if (is_own) return own;

    std::vector<std::string_view> lines;
    for (std::string_view l : sample)
        if (!remark_line(l)) lines.push_back(l);
    FileReading best = candidates()[0];
    Fit best_fit = fit_of(lines, best);
    for (const FileReading& c : candidates()) {
        const Fit f = fit_of(lines, c);
        if (f.better(best_fit, c, best)) best = c, best_fit = f;
    }
    best.columns = std::max(best_fit.columns, 1);

    // Which columns hold numbers: those that hold more numbers than words in the later half of
    // the lines of the usual shape, where a header has ended.
    constexpr int kinds = 32;
    std::array<int, kinds> numbers{}, words{};
    std::string_view cells[kinds];
    bool quoted[kinds];
    std::vector<std::array<Cell, kinds>> kind_of(lines.size());
    std::vector<int> count(lines.size());
    int shaped = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int n = split_cells(lines[i], best, cells, kinds, quoted);
        count[i] = std::min(n, kinds);
        shaped += n == best.columns;
        for (int j = 0; j < count[i]; ++j) {
            float v;
            kind_of[i][std::size_t(j)] = cell_value(cells[j], best, v, quoted[j]);
        }
    }
    for (std::size_t i = 0, seen = 0; i < lines.size(); ++i) {
        if (count[i] != std::min(best.columns, kinds) || seen++ < std::size_t(shaped / 2)) continue;
        for (int j = 0; j < count[i]; ++j) {
            const Cell k = kind_of[i][std::size_t(j)];
            numbers[std::size_t(j)] += k == Cell::number || k == Cell::too_large;
            words[std::size_t(j)] += k == Cell::word;
        }
    }
    auto numeric = [&](int j) { return numbers[std::size_t(j)] > words[std::size_t(j)]; };
    for (int j = 0; j < std::min(best.columns, kinds); ++j)
        if (!numeric(j) && words[std::size_t(j)] > 0) best.text_columns |= 1u << j;

    // The header: the lines at the start with a word where the records have numbers.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool header = false;
        for (int j = 0; j < count[i] && !header; ++j)
            header = kind_of[i][std::size_t(j)] == Cell::word && numeric(j);
        if (!header) break;
        ++best.header_lines;
    }
    // Remark lines among the header's are no header lines of their own: count the sampled lines
    // from the first to the last header line.
    if (best.header_lines > 0) {
        int seen = 0, lines_to = 0;
        for (std::string_view l : sample) {
            ++lines_to;
            if (!remark_line(l) && ++seen == best.header_lines) break;
        }
        best.header_lines = lines_to;
    }
    return best;
}

std::string reading_summary(const FileReading& r, const TableCounts& counts) {
    std::string s = "Read as ";
    switch (r.separator) {
        case '\t': s += "TAB-separated"; break;
        case ',': s += "comma-separated"; break;
        case ';': s += "semicolon-separated"; break;
        default: s += "blank-separated"; break;
    }
    if (r.decimal == ',') s += " with decimal commas";
    std::vector<std::string> parts;
    auto counted = [&](long n, const char* one, const char* many) {
        if (n > 0) parts.push_back(int_text(double(n)) + " " + (n == 1 ? one : many));
    };
    counted(r.header_lines, "header line", "header lines");
    std::vector<int> text;
    for (int j = 0; j < 32; ++j)
        if (r.text_columns & (1u << j)) text.push_back(j + 1);
    if (!text.empty()) {
        std::string t = text.size() == 1 ? "column " : "columns ";
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i > 0) t += i + 1 == text.size() ? " and " : ", ";
            t += int_text(text[i]);
        }
        parts.push_back(t + " text");
    }
    if (r.xcolumn != 0)
        parts.push_back("X and Y from columns " + int_text(r.xcolumn) + " and " +
                        int_text(r.ycolumn));
    counted(counts.remarks, "remark line", "remark lines");
    counted(counts.skipped, "line skipped", "lines skipped");
    counted(counts.notes, "note after the numbers", "notes after the numbers");
    counted(counts.no_value, "row without a value", "rows without a value");
    for (std::size_t i = 0; i < parts.size(); ++i) s += (i == 0 ? ": " : ", ") + parts[i];
    return s;
}

}  // namespace kv
