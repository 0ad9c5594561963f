// The data-file format as text: comments, layout, numbers and point lines.
#include "data/data_file.h"
#include "data/exchange_sort.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "ui/numtext.h"

namespace kv {

namespace {

constexpr std::size_t none = std::string_view::npos;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// How a line is split into fields: at TABs, commas and blanks, or, in the files of spreadsheets
// that write a decimal comma, at semicolons alone (with blanks around them) or at TABs alone,
// where a comma inside a field is the decimal mark.
// How a line splits into fields: at blanks, commas and TABs (usual); at semicolons, or at TABs
// alone, with decimal commas in the fields; at blanks alone, with decimal commas in the fields.
enum class Split { usual, semicolons, tabs, blanks };

// A number written with separators between groups of three digits, as a spreadsheet writes a
// cell's shown text: "1,234.5" and "1,234,567" (commas and a decimal point), or "1.234,5" and
// "1.234.567" (points and a decimal comma). Its length at the start of t (0: no such number),
// and the number without the groups' separators (a decimal point for the mark) in plain. A
// single group without a decimal mark ("1,234") is not told apart from a decimal comma, unless
// one_comma_group says that one group after a comma is thousands.
std::size_t grouped_number(std::string_view t, std::string* plain, bool one_comma_group = false) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t lead = i;
    while (i < t.size() && i - lead < 3 && is_digit(t[i])) ++i;
    if (i == lead || t[lead] == '0' || i == t.size() || (t[i] != ',' && t[i] != '.')) return 0;
    const char group = t[i], mark = group == ',' ? '.' : ',';
    std::string out(t.substr(0, i));
    int groups = 0;
    while (i + 3 < t.size() && t[i] == group && is_digit(t[i + 1]) && is_digit(t[i + 2]) &&
           is_digit(t[i + 3]) && (i + 4 == t.size() || !is_digit(t[i + 4]))) {
        out.append(t.substr(i + 1, 3));
        i += 4;
        ++groups;
    }
    if (groups == 0) return 0;
    bool decimals = false;
    if (i < t.size() && t[i] == mark) {
        decimals = true;
        out += '.';
        for (++i; i < t.size() && is_digit(t[i]); ++i) out += t[i];
    }
    if (groups < 2 && !decimals && !(one_comma_group && group == ',')) return 0;
    // A number that goes on (another separator, an exponent) is none of these.
    if (i < t.size() && (t[i] == ',' || t[i] == '.' || t[i] == 'E' || t[i] == 'e' ||
                         t[i] == 'D' || t[i] == 'd'))
        return 0;
    if (plain) *plain = std::move(out);
    return i;
}

// A TAB line is split at its TABs alone when a field holds a decimal comma (a digit, one comma,
// a digit) and no field holds a blank inside or a second comma: "0,5<TAB>1,25", as a
// spreadsheet in a decimal-comma language writes its TAB-separated text.
bool decimal_comma_tabs(std::string_view line) {
    bool decimal_comma = false;
    std::size_t from = 0;
    for (;;) {
        const std::size_t stop = std::min(line.find('\t', from), line.size());
        const std::string_view field = line.substr(from, stop - from);
        const std::size_t a = field.find_first_not_of(' '), b = field.find_last_not_of(' ');
        if (a != none) {
            const std::string_view f = field.substr(a, b - a + 1);
            if (f.find(' ') != none) return false;
            const std::size_t c = f.find(',');
            if (c != none && grouped_number(f, nullptr) == f.size()) {
                decimal_comma = true;  // "1,234.5", "1.234,5": one number, not two fields
            } else if (c != none) {
                if (f.find(',', c + 1) != none) return false;
                decimal_comma |= c > 0 && c + 1 < f.size() && is_digit(f[c - 1]) && is_digit(f[c + 1]);
            }
        }
        if (stop == line.size()) return decimal_comma;
        from = stop + 1;
    }
}

// A line of fields apart by blanks alone is read with decimal commas when a field holds one (a
// digit, one comma, a digit; or a number in groups of three digits) and no other comma stands
// in it: "0,5  1,25", as a decimal-comma spreadsheet's text apart by blanks writes it.
bool decimal_comma_blanks(std::string_view line) {
    bool decimal_comma = false;
    int fields = 0;
    for (std::size_t i = line.find_first_not_of(' '); i < line.size();) {
        std::size_t e = i;
        while (e < line.size() && line[e] != ' ') ++e;
        const std::string_view f = line.substr(i, e - i);
        const std::size_t c = f.find(',');
        if (c != none && grouped_number(f, nullptr) != f.size()) {
            if (c == 0 || c + 1 == f.size() || f.find_first_of(",.", c + 1) != none ||
                f.substr(0, c).find('.') != none || !is_digit(f[c - 1]) || !is_digit(f[c + 1]))
                return false;
        }
        decimal_comma |= c != none;
        ++fields;
        i = line.find_first_not_of(' ', e);
    }
    // One field alone is a line of commas: "1.5,2.5" is a CSV record.
    return decimal_comma && fields >= 2;
}

// A line is split at its semicolons when it holds one, no TAB, and no field between them with a
// blank inside: "0;1,25" is, "1 2 ; run 7" (a remark after a semicolon) and TAB lines are not.
Split split_of(std::string_view line) {
    if (line.find('\t') != none)
        return line.find(',') != none && decimal_comma_tabs(line) ? Split::tabs : Split::usual;
    if (line.find(';') == none)
        return line.find(',') != none && decimal_comma_blanks(line) ? Split::blanks : Split::usual;
    std::size_t from = 0;
    for (;;) {
        const std::size_t stop = std::min(line.find(';', from), line.size());
        const std::string_view field = line.substr(from, stop - from);
        const std::size_t a = field.find_first_not_of(' '), b = field.find_last_not_of(' ');
        if (a != none && field.substr(a, b - a + 1).find(' ') != none) return Split::usual;
        if (stop == line.size()) return Split::semicolons;
        from = stop + 1;
    }
}

// Where the field that starts at `from` ends, and where the next one starts (none: no field
// follows). A separator is one TAB or one comma with any blanks around it, or a run of blanks
// alone: a value padded with a blank before its TAB stays one field, two TABs (or two commas)
// enclose an empty field, and a separator at the end of the line starts no field. Split at
// semicolons, the separator is one semicolon with any blanks or TABs around it.
struct FieldEnd {
    std::size_t end, next;
};

FieldEnd field_end(std::string_view line, std::size_t from, Split split = Split::usual) {
    const std::size_t n = line.size();
    if (split == Split::blanks) {
        std::size_t i = from;
        while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
        const std::size_t end = i;
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        return {end, i < n ? i : none};
    }
    if (split != Split::usual) {
        // Split at TABs, a TAB around the field is no blank to trim: two TABs enclose an empty field.
        const bool tabs = split == Split::tabs;
        std::size_t i = line.find(tabs ? '\t' : ';', from);
        const std::size_t stop = i == none ? n : i;
        auto blank = [&](char c) { return c == ' ' || (!tabs && c == '\t'); };
        std::size_t end = stop;
        while (end > from && blank(line[end - 1])) --end;
        if (stop == n) return {end, none};
        for (i = stop + 1; i < n && blank(line[i]);) ++i;
        return {end, i < n ? i : none};
    }
    std::size_t i = from;
    // A field in double quotes holds what separates fields elsewhere: "1,234.5" is one field.
    if (i < n && line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        if (close != none) i = close + 1;
    }
    while (i < n && line[i] != ' ' && line[i] != ',' && line[i] != '\t') ++i;
    const std::size_t end = i;
    while (i < n && line[i] == ' ') ++i;
    if (i < n && (line[i] == ',' || line[i] == '\t')) {
        ++i;
        while (i < n && line[i] == ' ') ++i;
    }
    return {end, i < n ? i : none};
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// What a data line is before its fields are read: nothing but blanks and TABs, a line that holds
// no number (a '#' or '@' first, or no field that begins one), or a line that may hold a record.
enum class Line { empty, no_number, data };

// The start of a line's first field, or of its remark; none for a line of blanks and TABs.
std::size_t first_visible(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    return i < line.size() ? i : none;
}

// Whether text is the word (written in small letters) in any case of its letters.
bool is_word(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (char(std::tolower(static_cast<unsigned char>(text[i]))) != word[i]) return false;
    return true;
}

// A spreadsheet's #N/A or error value (#VALUE!, #DIV/0!, ...) where a cell holds none: a missing
// value rather than a remark.
bool not_available(std::string_view rest) {
    static constexpr std::string_view words[] = {"#n/a",  "#value!", "#div/0!", "#num!",
                                                 "#ref!", "#name?",  "#null!"};
    for (std::string_view w : words) {
        if (!is_word(rest.substr(0, w.size()), w)) continue;
        if (rest.size() == w.size()) return true;
        const char after = rest[w.size()];
        if (after == ' ' || after == ',' || after == '\t' || after == ';' || after == '"') return true;
    }
    return false;
}

// A field that begins with '#' begins a remark that runs to the end of the line, as in the
// data files of gnuplot and many loggers: its words are no fields. So does one that begins with
// the comment mark of Fortran ('!'), MATLAB and Octave ('%') or C ("//"): a note written after
// the numbers, whose words read as numbers would be points at 0 that nobody measured.
bool remark_at(std::string_view line, std::size_t p) {
    if (p == none || p >= line.size()) return false;
    const char c = line[p];
    if (c == '#') return !not_available(line.substr(p));
    return c == '!' || c == '%' || (c == '/' && p + 1 < line.size() && line[p + 1] == '/');
}

// A line that begins with '#' is a remark, and so is one that begins with '@', a directive of
// Grace's files ("@version 50125", "@ world 0, 0, 10, 10"), whose numbers are no points.
bool remark_line(char first) {
    return first == '#' || first == '@';
}

bool is_opening(char c) {
    return c == '(' || c == '[' || c == '{';
}

bool is_closing(char c) {
    return c == ')' || c == ']' || c == '}';
}

// The opening brackets before a number, as Python prints tuples and lists, numpy arrays and
// Mathematica lists ("(0.1,", "[[0.1", "{0.1,"), and whether a closing one follows the number
// ("(5.00)"); none when no number follows them.
struct Brackets {
    std::size_t open = 0;
    bool closed = false;
};

Brackets brackets_around(std::string_view t) {
    Brackets b;
    while (b.open < t.size() && is_opening(t[b.open])) ++b.open;
    if (b.open == 0 || !begins_number(t.substr(b.open))) return {};
    std::size_t used = 0;
    read_number(t.substr(b.open), used);
    b.closed = b.open + used < t.size() && is_closing(t[b.open + used]);
    return b;
}

// How many opening brackets before a number are no part of it: those of a number that goes on
// after them.
std::size_t opening_brackets(std::string_view t) {
    const Brackets b = brackets_around(t);
    return b.closed ? 0 : b.open;
}

// A number in brackets of its own, as a spreadsheet shows a negative amount or a paper an
// uncertainty: no plain value.
bool enclosed_number(std::string_view t) {
    return brackets_around(t).closed;
}

// A field in double quotes, as some programs write every field of a CSV file, is read from
// inside them (the closing quote ends the number as any other character would); so is one after
// opening brackets.
std::string_view unquoted(std::string_view field) {
    std::string_view t = !field.empty() && field[0] == '"' ? field.substr(1) : field;
    return t.substr(opening_brackets(t));
}

// A whole field without its double quotes, the closing one too.
std::string_view inside_quotes(std::string_view field) {
    std::string_view t = unquoted(field);
    if (t.size() < field.size() && !t.empty() && t.back() == '"') t.remove_suffix(1);
    return t;
}

// Whether a field from `p` on begins a number (p: the start of a field, or none).
bool any_number_from(std::string_view line, std::size_t p, Split split) {
    for (; p != none && !remark_at(line, p); p = field_end(line, p, split).next)
        if (begins_number(unquoted(line.substr(p)))) return true;
    return false;
}

// Where the first field of a line starts: after its blanks, and in the split at semicolons
// after its TABs too.
std::size_t first_field(std::string_view line, Split split) {
    return line.find_first_not_of(split == Split::semicolons || split == Split::blanks ? " \t"
                                                                                         : " ");
}

// Each line split as its own semicolons say.
Line line_kind(std::string_view line) {
    std::size_t v = first_visible(line);
    if (v == none) return Line::empty;
    if (remark_line(line[v])) return Line::no_number;
    const Split split = split_of(line);
    return any_number_from(line, first_field(line, split), split) ? Line::data : Line::no_number;
}

// A field's number; in the split at semicolons (or at TABs alone) its comma is a decimal point,
// and a number in groups of three digits is read without the groups' separators.
bool field_value(std::string_view text, Split split, float& value, std::size_t& used) {
    const std::size_t comma = text.find(',');
    if (split == Split::usual) return file_value(text, value, used);
    std::string plain;
    if (const std::size_t n = grouped_number(text, &plain)) {
        used = n;
        std::size_t plain_used;
        return file_value(plain, value, plain_used);
    }
    if (comma == none) return file_value(text, value, used);
    std::string point(text);
    point[comma] = '.';
    return file_value(point, value, used);
}

// The number of a field in double quotes, read from the text inside them (used: how much of it
// the number takes). Quotes keep a cell's separators in it, so that a number in groups of three
// digits is read whole ("1,234.5"; in a file of commas "2,000" too), and so is a decimal comma
// ("1,5", "0,125", as a decimal-comma spreadsheet quotes it in a file of commas).
bool quoted_value(std::string_view inside, float& value, std::size_t& used) {
    std::string plain;
    if (!inside.empty() && grouped_number(inside, &plain, true) == inside.size()) {
        used = inside.size();
        std::size_t plain_used;
        return file_value(plain, value, plain_used);
    }
    const std::size_t comma = inside.find(',');
    if (comma != none && comma > 0 && inside.find_first_of(",.", comma + 1) == none &&
        inside.find('.') == none && is_digit(inside[comma - 1]) && comma + 1 < inside.size() &&
        is_digit(inside[comma + 1]))
        return field_value(inside, Split::semicolons, value, used);
    return file_value(inside, value, used);
}

// A field's number, in double quotes or not.
bool field_number(std::string_view field, Split split, float& value, std::size_t& used) {
    if (split == Split::usual && !field.empty() && field[0] == '"')
        return quoted_value(inside_quotes(field), value, used);
    return field_value(unquoted(field), split, value, used);
}

bool is_separator(char c) {
    return c == ' ' || c == ',' || c == '\t';
}

enum class Record { complete, incomplete, empty, no_number, too_large };

// Whether a comma separates two fields of a line (or follows its last, as a spreadsheet ends a
// row whose last cell is empty). The records of such a file are its lines, as in any CSV file:
// read as one stream of numbers, a row with an empty cell would move every later number into
// the column before its own.
bool comma_separated(std::string_view line) {
    for (std::size_t p = first_field(line, Split::usual); p != none && !remark_at(line, p);) {
        const FieldEnd f = field_end(line, p);
        const std::size_t to = f.next == none ? line.size() : f.next;
        const std::string_view between = line.substr(f.end, to - f.end);
        if (between.find(',') != none) return true;
        p = f.next;
    }
    return false;
}

// Infinity or NaN as older Windows programs print them: 1.#INF, -1.#IND, 1.#QNAN, 1.#SNAN, with
// or without more digits after them. No number, though one begins them.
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
    return n == t.size() || is_separator(t[n]) || t[n] == ';' || t[n] == '"';
}

// The words other programs write where a value is missing or not finite (numpy's nan and inf,
// R's NA, a spreadsheet's #N/A and error values, null and None, a dash or a question mark for
// no reading, SAS's and Stata's lone point, a Fortran field of asterisks for a value too wide
// for it, a number in brackets of its own). Read as 0 they would put a point where none was
// measured; so would the infinity and NaN of older Windows programs (1.#INF), read as 1.
bool no_value_word(std::string_view field) {
    std::string_view t = inside_quotes(field);
    if (t.empty()) return true;  // an empty cell, or an empty quoted one
    if (t.find_first_not_of('-') == none || t.find_first_not_of('*') == none || t == "?" ||
        t == ".")
        return true;
    if (not_available(t) || windows_special(t) || enclosed_number(t)) return true;
    if (t[0] == '+' || t[0] == '-') t.remove_prefix(1);
    for (std::string_view w : {"nan", "inf", "infinity", "na", "n/a", "null", "none"})
        if (is_word(t, w)) return true;
    return false;
}

// Which fields of a record hold such a word.
using NoValue = std::array<bool, maxcolumns + 1>;

// One TAB-mode line into field(1 ... 10), split at its separators; a field that begins no number
// reads as 0, and an empty field or a word for no value is marked in no_value. With convert off
// only the fields are counted.
Record tab_record(Store& st, std::string_view line, int ncol, bool convert,
                  Split split = Split::usual, NoValue* no_value = nullptr) {
    std::size_t v = first_visible(line);
    if (v == none) return Record::empty;
    if (remark_line(line[v])) return Record::no_number;
    std::size_t p = first_field(line, split);
    bool number = false;
    std::size_t last_end = 0;  // where the field before ended
    for (int j = 1; j <= ncol; ++j) {
        if (remark_at(line, p)) p = none;
        if (p == none) {
            if (!number) return Record::no_number;
            // A separator after the row's last field stands before its last cell, left empty,
            // as a spreadsheet writes "7,8,": that cell has no value. A row that ends short of
            // more of its cells is not whole (cut off while a file is written, or ragged) and
            // gives no point: its last number may be cut off too.
            const std::string_view after = line.substr(last_end);
            const bool separator = split == Split::usual       ? after.find_first_of(",\t") != none
                                   : split == Split::tabs      ? after.find('\t') != none
                                   : split == Split::semicolons ? after.find(';') != none
                                                               : false;
            if (j < ncol || !separator || !convert) return Record::incomplete;
            if (j <= maxcolumns) {
                st.field[std::size_t(j)] = 0;
                if (no_value) (*no_value)[std::size_t(j)] = true;
            }
            return Record::complete;
        }
        FieldEnd f = field_end(line, p, split);
        last_end = f.end;
        std::string_view text = unquoted(line.substr(p, f.end - p));
        float value = 0;
        const bool number_here = begins_number(text);
        if (number_here) {
            number = true;
            std::size_t used;
            if (convert && !field_number(line.substr(p, f.end - p), split, value, used))
                return Record::too_large;
        }
        if (convert && j <= maxcolumns) {
            st.field[std::size_t(j)] = value;
            if (no_value)
                (*no_value)[std::size_t(j)] =
                    !number_here && no_value_word(line.substr(p, f.end - p));
        }
        p = f.next;
    }
    return number || any_number_from(line, p, split) ? Record::complete : Record::no_number;
}

constexpr int plain_numbers_at_most = 16;

// The numbers of a line that holds numbers apart by blanks or TABs and nothing else (each a
// number to its last character, none too large, at most plain_numbers_at_most of them); 0 for
// any other line, which is read item by item.
int plain_numbers(std::string_view line, float* values) {
    return read_plain_singles(line, values, plain_numbers_at_most);
}

// A point line: the X text, blanks up to column 14 (one blank after a longer text), the Y text.
std::string joined(std::string x, const std::string& y) {
    if (x.size() < 14)
        x.resize(14, ' ');
    else
        x += ' ';
    return x + y;
}

}  // namespace

std::string typed_file_name(std::string_view typed) {
    auto cut = [](std::string_view t) { return t.substr(0, t.find_last_not_of(' ') + 1); };
    std::string_view name = cut(typed);
    if (name.size() >= 2 && name[name.size() - 2] == '/' &&
        (name.back() == 'N' || name.back() == 'n'))
        return std::string(cut(name.substr(0, name.size() - 2))) +
               std::string(name.substr(name.size() - 2));
    return std::string(name);
}

bool begins_number(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i < t.size() && t[i] == '.') ++i;
    return i < t.size() && is_digit(t[i]) && !windows_special(t);
}

int next_field(std::string_view line, int p) {
    if (p < 1) p = 1;
    if (std::size_t(p) > line.size()) return 0;
    std::size_t next = field_end(line, std::size_t(p - 1)).next;
    return next == none ? 0 : int(next + 1);
}

int count_fields(std::string_view line) {
    const Split split = split_of(line);
    std::size_t p = first_field(line, split);
    int n = 1;
    while (p != none && (p = field_end(line, p, split).next) != none && !remark_at(line, p) &&
           n < std::numeric_limits<std::int16_t>::max())
        ++n;
    return n;
}

std::string_view LineCursor::next() {
    if (eof()) return {};
    std::size_t end = text_.find_first_of("\r\n", pos_);
    if (end == none) end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return line;
}

std::string_view DataText::next() {
    ++line_;
    if (held_) {
        held_ = false;
        return last_;
    }
    last_ = lines_->next();
    return last_;
}

void DataText::give_back() {
    held_ = true;
    --line_;
}

void DataText::rewind() {
    lines_->rewind();
    held_ = false;
    line_ = 0;
}

bool take_comments(Store& st, DataText& f) {
    for (std::string& c : st.comment) c.clear();
    int n = 0;
    bool start = false;
    while (n < maxcomments && !f.eof()) {
        std::string_view line = f.next();
        if (line == "START" || line == " START") {
            start = true;
            break;
        }
        st.comment[std::size_t(++n)] = line;
    }
    if (!start) {
        for (int i = 1; i <= n; ++i) st.comment[std::size_t(i)].clear();
        st.ncomments = 0;
        f.rewind();
        return false;
    }
    st.ncomments = std::int16_t(n);
    return true;
}

namespace {

// Whether a field is a number and nothing more (a closing quote aside).
bool whole_number(std::string_view field, Split split) {
    std::string_view text = inside_quotes(field);
    if (!begins_number(text)) return false;
    float value;
    std::size_t used = 0;
    return !field_number(field, split, value, used) || used == text.size();
}

// Whether a line's first field is a number. A header of an instrument or a spreadsheet may hold
// a number among its words, but begins with a word.
bool begins_with_a_number(std::string_view line) {
    const Split split = split_of(line);
    const std::size_t p = first_field(line, split);
    return p != none && !remark_at(line, p) &&
           whole_number(line.substr(p, field_end(line, p, split).end - p), split);
}

// Whether a line's first field is a word: text that begins no number and says no missing value.
bool begins_with_a_word(std::string_view line, Split split) {
    const std::size_t p = first_field(line, split);
    if (p == none || remark_at(line, p)) return false;
    const std::string_view field = line.substr(p, field_end(line, p, split).end - p);
    return !begins_number(unquoted(field)) && !no_value_word(field);
}

// How many lines holding a number an instrument's or a spreadsheet's header may take.
constexpr int header_lines_looked_at = 64;

// Puts the text before its first record. Lines without numbers are passed over; so are lines
// that begin with a word and hold a number among their words ("Keithley 2400 sweep", "Run 7 at
// 4.2 K"), when a line that begins with a number comes among the next header_lines_looked_at
// lines that hold one. Otherwise the first line holding a number is the first record (its words
// read as 0). Every line passed over is counted. False when no line holds a number.
bool seek_first_record(DataText& f) {
    const long from = f.line(), skipped = f.skipped;
    long first = 0, chosen = 0;
    int looked = 0;
    while (!f.eof()) {
        std::string_view line = f.next();
        const Line kind = line_kind(line);
        if (kind == Line::empty) continue;
        if (kind == Line::no_number) {
            ++f.skipped;
            continue;
        }
        if (first == 0) first = f.line();
        if (begins_with_a_number(line)) {
            chosen = f.line();
            break;
        }
        ++f.skipped;  // a header, unless no record follows
        if (++looked == header_lines_looked_at) break;
    }
    if (first == 0) return false;
    if (chosen != 0) {
        f.give_back();
        return true;
    }
    // No line began with a number: back to the first that holds one, counting only the lines
    // passed over before it.
    f.rewind();
    f.skipped = skipped;
    while (f.line() < from) f.next();
    while (f.line() < first - 1)
        if (line_kind(f.next()) != Line::empty) ++f.skipped;
    return true;
}

}  // namespace

bool take_layout(Store& st, int set, DataText& f) {
    if (!seek_first_record(f)) return false;
    std::string_view line = f.next();
    st.tabsep[std::size_t(set)] = line.find('\t') != none;
    st.ncolumns[std::size_t(set)] = std::int16_t(count_fields(line));
    f.give_back();  // the points begin with it
    return true;
}

int column_limit(const Store& st, int set) {
    int n = st.ncolumns[std::size_t(set)];
    return n < maxcolumns ? n : maxcolumns;
}

PointsRead take_points(Store& st, int set, DataText& f) {
    PointsRead r;
    const std::size_t s = std::size_t(set);
    st.readcount[s] = 0;
    const int ncol = st.ncolumns[s];
    const int lim = column_limit(st, set);
    const int xc = st.xcolumn[s], yc = st.ycolumn[s];
    if (xc < 1 || xc > lim || yc < 1 || yc > lim) {
        r.bad_column = true;
        return r;
    }
    const long long skip = st.nthpoint[s] > 1 ? st.nthpoint[s] - 1 : 0;
    const float xs = st.xscale[s], xsh = st.xshift[s], ys = st.yscale[s], ysh = st.yshift[s];
    int k = 0;
    NoValue no_value{};
    auto add_point = [&] {
        // A record whose X or Y is a word for no value gives no point; the reading goes on.
        if (no_value[std::size_t(xc)] || no_value[std::size_t(yc)]) {
            ++r.no_value;
            return true;
        }
        float x = xs * st.field[std::size_t(xc)] + xsh;
        float y = ys * st.field[std::size_t(yc)] + ysh;
        if (!std::isfinite(x) || !std::isfinite(y)) {
            r.too_large_line = f.line();
            return false;
        }
        ++k;
        st.xwork[std::size_t(k)] = x;
        st.ywork[std::size_t(k)] = y;
        return true;
    };

    // The first record says whether the file is split at its semicolons; the lines before it
    // are passed over here too (in a pass over all sets they are met here for the first time).
    Split split = Split::usual;
    bool by_lines = st.tabsep[s];
    // Amid records that begin with numbers, a line that begins with a word is a note (a run's
    // heading, a logger's summary), as such a line before them is a header: no data.
    bool notes = false;
    if (seek_first_record(f)) {
        const std::string_view first = f.next();
        split = split_of(first);
        by_lines = by_lines || split == Split::semicolons || split == Split::blanks ||
                   comma_separated(first);
        notes = !begins_with_a_word(first, split);
        f.give_back();
    }

    if (by_lines) {
        // A line without numbers is no record: it is passed over and counts for no Nth point.
        // An empty line is no point either, but counts as a line for the Nth point, as always.
        auto record_line = [&](Record rec) {
            if (rec != Record::no_number) return true;
            ++f.skipped;
            return false;
        };
        auto note = [&](std::string_view line) {
            if (!notes || !begins_with_a_word(line, split)) return false;
            ++f.skipped;
            return true;
        };
        while (!f.eof()) {
            std::string_view line = f.next();
            if (note(line)) continue;
            Record rec = tab_record(st, line, ncol, k < maxpoints, split, &no_value);
            if (!record_line(rec)) continue;
            if (rec == Record::incomplete && k < maxpoints) ++r.no_value;  // told, as a point
            if (rec == Record::too_large) {
                r.too_large_line = f.line();
                break;
            }
            if (rec == Record::complete) {
                if (k == maxpoints) {
                    r.truncated = true;
                    break;
                }
                if (!add_point()) break;
            }
            for (long long i = 0; i < skip && !f.eof();) {
                const std::string_view passed = f.next();
                if (!note(passed) && record_line(tab_record(st, passed, ncol, false, split))) ++i;
            }
        }
    } else {
        // List mode (fields apart by blanks): the numbers of the lines that hold numbers are one
        // stream, each group of ncol of them one record, whatever the line breaks.
        int j = 0;                // fields of the record so far
        long long skip_left = 0;  // numbers still to pass over for every Nth point
        // The next field of the stream; false when the reading stops.
        long record_line = 0;     // the line the record so far began in
        auto take = [&](float value, bool none_there) {
            if (++j == 1) record_line = f.line();
            if (j <= maxcolumns) {
                st.field[std::size_t(j)] = value;
                no_value[std::size_t(j)] = none_there;
            }
            if (j < ncol) return true;
            j = 0;
            if (k == maxpoints) {
                r.truncated = true;
                return false;
            }
            const int had = k;
            if (!add_point()) return false;
            // A point whose numbers stand in two lines: a record written over a line end, or
            // a line short of a number, which moves the later numbers; the user is told.
            if (k > had && f.line() != record_line) ++r.across_lines;
            skip_left = skip * ncol;
            return true;
        };
        bool more = true;
        while (more && !f.eof()) {
            const std::string_view line = f.next();
            const char* t = line.data();
            const std::size_t n = line.size();
            std::size_t i = 0;
            while (i < n && is_blank(t[i])) ++i;
            if (i == n) continue;
            if (remark_line(t[i])) {
                ++f.skipped;
                continue;
            }
            // Most lines hold numbers apart by blanks and nothing else: they go straight to the
            // stream, as the items below would take them.
            if (skip == 0) {
                float values[plain_numbers_at_most];
                const int count = plain_numbers(line.substr(i), values);
                if (count > 0) {
                    for (int q = 0; q < count && more; ++q) more = take(values[q], false);
                    continue;
                }
            }
            if (notes && begins_with_a_word(line, Split::usual)) {
                ++f.skipped;
                continue;
            }
            // Items before the line's first number, read as 0 once it comes (or as no value).
            std::vector<bool> before;
            bool number = false;
            for (bool first_item = true; more; first_item = false) {
                // One separator between two items: a run of blanks and TABs, or one comma with
                // any around it. Two commas enclose an empty item, which keeps the later items
                // of the stream in their columns.
                if (!first_item) {
                    while (i < n && is_blank(t[i])) ++i;
                    if (i < n && t[i] == ',') ++i;
                    while (i < n && is_blank(t[i])) ++i;
                }
                if (i == n || remark_at(line, i)) break;
                // The number is read from the rest of the line: it ends before any separator.
                // An item in double quotes runs to the closing one, blanks and commas in it, as
                // the columns are counted.
                const std::size_t quote = t[i] == '"' ? 1 : 0;
                std::size_t quoted_end = i;
                if (quote) {
                    const std::size_t close = std::string_view(t + i + 1, n - i - 1).find('"');
                    if (close != none) quoted_end = i + 1 + close + 1;
                }
                // Opening brackets before the number are passed over with the quote.
                const std::size_t skip = quote + opening_brackets({t + i + quote, n - i - quote});
                const std::string_view rest(t + i + skip, n - i - skip);
                const bool begins = begins_number(rest);
                auto item = [&] {
                    std::size_t e = quoted_end;
                    while (e < n && !is_separator(t[e])) ++e;
                    return std::string_view(t + i, e - i);
                };
                const bool none_there = !begins && no_value_word(item());
                if (!number) {
                    if (!begins) {
                        before.push_back(none_there);
                    } else {
                        number = true;
                        for (std::size_t b = 0; b < before.size() && more; ++b)
                            if (skip_left > 0)
                                --skip_left;
                            else
                                more = take(0, before[b]);
                    }
                }
                if (number && more) {
                    if (skip_left > 0) {
                        --skip_left;
                    } else {
                        float value = 0;
                        std::size_t used;
                        if (begins && k < maxpoints) {
                            const bool ok = quote ? quoted_value(inside_quotes(item()), value, used)
                                                  : file_value(rest, value, used);
                            if (!ok) {
                                r.too_large_line = f.line();
                                more = false;
                                break;
                            }
                            i += skip + used;
                        }
                        more = take(value, none_there);
                    }
                }
                i = std::max(i, quoted_end);
                while (i < n && !is_separator(t[i])) ++i;
            }
            if (!number) ++f.skipped;
        }
    }

    r.skipped = f.skipped;
    if (r.too_large_line != 0) return r;
    if (st.sortflag[s] == "Y") exchange_sort(st.xwork.data(), st.ywork.data(), k);
    r.count = k;
    st.readcount[s] = std::int16_t(k);
    return r;
}

bool file_value(std::string_view text, float& value, std::size_t& used) {
    return read_single(text, value, used);
}

float log_store_value(float x) {
    static const double ln10 = std::log(10.0);
    return float(std::log(double(x)) / ln10);
}

namespace {

// num_text as a data file holds it: the reader takes a field at its blanks, so a positive exponent
// follows the E at once.
std::string file_form(std::string t) {
    std::size_t e = t.find("E ");
    if (e != std::string::npos) t.erase(e + 1, 1);
    return t;
}

bool reads_as(const std::string& text, float& v) {
    std::size_t used;
    return file_value(text, v, used);
}

// The first of x's texts with `from` to 9 significant digits (rounded to the nearest) that
// `back` accepts; empty when none is.
template <class Back>
std::string rounded_text(double x, int from, Back back) {
    for (int k = from; k <= 9; ++k) {
        std::string t = file_form(num_text_digits(x, k));
        if (back(t)) return t;
    }
    return {};
}

std::string single_text(float x) {
    return file_form(num_text_exact(x));
}

}  // namespace

std::string file_number(double x) {
    // Values beyond the single range (no data value is one) keep the six-digit text.
    if (float(x) != x || !std::isfinite(x)) return file_form(num_text(x));
    return single_text(float(x));
}

std::string log_file_number(float v) {
    float target = v;
    for (int round = 0; round < 3; ++round) {
        const double d = std::pow(10.0, double(target));
        const float f0 = float(d);
        // Beyond the single range (refused when read) or below it: the six-digit text, as ever.
        if (!(std::fabs(d) <= FLT_MAX) || !(f0 > 0)) return file_form(num_text(d));
        auto back = [target](const std::string& t) {
            float f;
            return reads_as(t, f) && f > 0 && log_store_value(f) == target;
        };
        std::string t = file_form(num_text(f0));
        if (back(t)) return t;
        // Many values share one logarithm: the shortest text of 10^v that gives it (50, where the
        // single next to 10^v is 49.9999886).
        t = rounded_text(d, 1, back);
        if (!t.empty()) return t;
        // The singles next to 10^v, of which the store may hold one as v.
        float lo = f0, hi = f0;
        for (int k = 0; k < 3; ++k) {
            for (float f : {lo, hi})
                if (f > 0 && log_store_value(f) == target) return single_text(f);
            lo = std::nextafter(lo, 0.0f);
            hi = std::nextafter(hi, FLT_MAX);
        }
        // No single is held as v (a logarithm too close to 0 for any single, say): the value the
        // file can carry nearest to it, so that the file reads and writes again unchanged.
        target = log_store_value(f0);
    }
    return single_text(float(std::pow(10.0, double(target))));
}

std::string point_line(double x, double y) {
    return joined(file_number(x), file_number(y));
}

std::string store_point_line(float x, float y, bool logx, bool logy) {
    return joined(logx ? log_file_number(x) : file_number(x),
                  logy ? log_file_number(y) : file_number(y));
}

}  // namespace kv
