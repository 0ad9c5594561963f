// The cells of a table's line and their values.
#include "data/line_split.h"

#include <cctype>
#include <string>

#include "ui/number_reading.h"

namespace kv {

namespace {

constexpr std::size_t none = std::string_view::npos;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Whether text is the word (written in small letters) in any case of its letters.
bool is_word(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (char(std::tolower(static_cast<unsigned char>(text[i]))) != word[i]) return false;
    return true;
}

// A spreadsheet's #N/A or error value (#VALUE!, #DIV/0!, ...) at the start of text.
std::size_t not_available(std::string_view t) {
    static constexpr std::string_view words[] = {"#n/a",  "#value!", "#div/0!", "#num!",
                                                 "#ref!", "#name?",  "#null!"};
    for (std::string_view w : words)
        if (is_word(t.substr(0, w.size()), w)) return w.size();
    return 0;
}

// Infinity or NaN as older Windows programs print them: 1.#INF, -1.#IND, 1.#QNAN, with or
// without digits after them.
bool windows_special(std::string_view t) {
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    if (t.size() < 5 || t.substr(0, 3) != "1.#") return false;
    t.remove_prefix(3);
    std::size_t n = 0;
    while (n < t.size() && std::isalpha(static_cast<unsigned char>(t[n]))) ++n;
    const std::string_view w = t.substr(0, n);
    if (!is_word(w, "inf") && !is_word(w, "ind") && !is_word(w, "qnan") && !is_word(w, "snan"))
        return false;
    while (n < t.size() && is_digit(t[n])) ++n;
    return n == t.size();
}

// A remark mark at p: '#' (not a spreadsheet's #N/A), '!', '%' or "//". Between the cells of a
// CSV or semicolon file a mark must stand before a blank or the line's end, so that a cell such
// as "#3" stays a cell.
bool remark_at(std::string_view line, std::size_t p, char separator) {
    const char c = line[p];
    std::size_t len = 0;
    if (c == '#' && not_available(line.substr(p)) == 0)
        len = 1;
    else if (c == '!' || c == '%')
        len = 1;
    else if (c == '/' && p + 1 < line.size() && line[p + 1] == '/')
        len = 2;
    if (len == 0) return false;
    if (separator == ' ' || separator == '\t') return true;
    return p + len == line.size() || is_blank(line[p + len]);
}

// A number written in groups of three digits, as a spreadsheet shows a cell: "1,234.5" and
// "1,234,567" (group ',', mark '.'), "1.234,5" and "1.234.567" (group '.', mark ','). The
// number with a plain point, or empty when t is no such number. One group without a decimal
// mark ("1,234") is taken as a decimal comma where the mark is a comma, and as no number where
// it is a point, unless one_group says it is a group.
std::string grouped(std::string_view t, char mark, bool one_group) {
    const char group = mark == '.' ? ',' : '.';
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t lead = i;
    while (i < t.size() && i - lead < 3 && is_digit(t[i])) ++i;
    if (i == lead || t[lead] == '0' || i == t.size() || t[i] != group) return {};
    std::string out(t.substr(0, i));
    int groups = 0;
    while (i + 3 < t.size() && t[i] == group && is_digit(t[i + 1]) && is_digit(t[i + 2]) &&
           is_digit(t[i + 3]) && (i + 4 == t.size() || !is_digit(t[i + 4]))) {
        out.append(t.substr(i + 1, 3));
        i += 4;
        ++groups;
    }
    if (groups == 0) return {};
    bool decimals = false;
    if (i < t.size() && t[i] == mark) {
        decimals = true;
        out += '.';
        for (++i; i < t.size() && is_digit(t[i]); ++i) out += t[i];
    }
    if (i != t.size() || (groups < 2 && !decimals && !one_group)) return {};
    return out;
}

// The number that is the whole of t, read with read_single, or a number and its unit ("1.5V",
// "48.86°", "50%": what follows holds no digit, point or sign); Cell::word when t is more or
// other (a date, "2024-01-05"; a name, "129S1").
Cell whole_number(std::string_view t, float& value) {
    std::size_t used = 0;
    const bool fits = read_single(t, value, used);
    if (used == 0) return Cell::word;
    if (used != t.size() && t.substr(used).find_first_of("0123456789.+-,;:/ \t") != none)
        return Cell::word;
    return fits ? Cell::number : Cell::too_large;
}

bool is_opening(char c) {
    return c == '(' || c == '[' || c == '{';
}

bool is_closing(char c) {
    return c == ')' || c == ']' || c == '}';
}

}  // namespace

bool remark_line(std::string_view line) {
    std::size_t p = 0;
    while (p < line.size() && is_blank(line[p])) ++p;
    if (p == line.size()) return false;
    return line[p] == '@' || remark_at(line, p, ' ');
}

int split_cells(std::string_view line, const FileReading& r, std::string_view* cells, int most,
                bool* quoted, int limit) {
    const char sep = r.separator;
    const bool blanks = sep == ' ';
    auto is_sep = [&](char c) { return blanks ? is_blank(c) : c == sep; };
    // Blanks around a cell are no part of it; with TABs as separators a blank is one.
    auto is_pad = [&](char c) { return c == ' ' || (c == '\t' && sep != '\t'); };
    const std::size_t n = line.size();
    std::size_t i = 0;
    int count = 0;
    while (i < n && is_pad(line[i])) ++i;
    if (i == n) return 0;
    for (;;) {
        while (i < n && is_pad(line[i]) && !is_sep(line[i])) ++i;
        if (i < n && remark_at(line, i, sep)) break;
        std::size_t begin = i, end;
        const bool quote = i < n && line[i] == '"';
        if (quote) {
            // Up to the closing quote; a doubled quote inside is one quote of the cell.
            std::size_t j = i + 1;
            for (;;) {
                j = line.find('"', j);
                if (j == none || j + 1 >= n || line[j + 1] != '"') break;
                j += 2;
            }
            begin = i + 1;
            end = j == none ? n : j;
            i = j == none ? n : j + 1;
            while (i < n && !is_sep(line[i])) ++i;
        } else {
            while (i < n && !is_sep(line[i])) ++i;
            end = i;
            while (end > begin && is_pad(line[end - 1])) --end;
        }
        if (count < most) {
            cells[count] = line.substr(begin, end - begin);
            if (quoted) quoted[count] = quote;
        }
        if (++count == limit) break;
        if (i == n) break;
        // One separator; a run of blanks and TABs is one where they separate.
        ++i;
        if (blanks) {
            while (i < n && is_blank(line[i])) ++i;
            if (i == n) break;
        }
    }
    return count;
}

Cell cell_value(std::string_view t, const FileReading& r, float& value, bool quoted) {
    value = 0;
    if (t.empty()) return Cell::empty;
    // Words other programs write where a value is missing or not finite: numpy's nan and inf,
    // R's NA, a spreadsheet's #N/A and error values, a dash or a question mark for no reading,
    // SAS's and Stata's lone point, a Fortran field of asterisks for a value too wide for it.
    if (t.find_first_not_of('-') == none || t.find_first_not_of('*') == none || t == "?" ||
        t == "." || not_available(t) == t.size() || windows_special(t))
        return Cell::no_value;
    {
        std::string_view w = t;
        if (w[0] == '+' || w[0] == '-') w.remove_prefix(1);
        for (std::string_view word : {"nan", "inf", "infinity", "na", "n/a", "null", "none"})
            if (is_word(w, word)) return Cell::no_value;
    }
    // Brackets around the numbers, as Python prints tuples and lists, numpy arrays and
    // Mathematica lists: "(0.1", "[[0.1", "2.5]]"; a number in brackets of its own ("(5.00)", as
    // a spreadsheet shows a negative amount or a paper an uncertainty) is no plain value.
    std::size_t open = 0, close = 0;
    while (open < t.size() && is_opening(t[open])) ++open;
    while (close < t.size() - open && is_closing(t[t.size() - 1 - close])) ++close;
    if (open > 0 && close > 0) {
        float ignored;
        if (whole_number(t.substr(open, t.size() - open - close), ignored) != Cell::word)
            return Cell::no_value;
    }
    const std::string_view inner = t.substr(open, t.size() - open - close);
    if (inner.empty()) return Cell::word;
    const bool one_group = quoted && r.separator == ',';
    if (const std::string g = grouped(inner, r.decimal, one_group); !g.empty())
        return whole_number(g, value);
    // A decimal comma: in a file of decimal commas, and in double quotes in a CSV file, where a
    // spreadsheet of a decimal-comma language puts it. A cell without a comma reads as it stands.
    const std::size_t comma = inner.find(',');
    if (comma != none && (r.decimal == ',' || one_group)) {
        if (inner.find_first_of(",.", comma + 1) != none || inner.find('.') != none)
            return Cell::word;
        std::string point(inner);
        point[comma] = '.';
        return whole_number(point, value);
    }
    return whole_number(inner, value);
}

}  // namespace kv
