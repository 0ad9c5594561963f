// The data-file format as text: comments, layout, numbers and point lines.
#include "data/data_file.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "ui/numtext.h"

namespace kv {

namespace {

constexpr std::size_t none = std::string_view::npos;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool has_nonblank(std::string_view line) {
    return line.find_first_not_of(' ') != none;
}

// Where the field that starts at `from` ends, and where the next one starts (none: no field
// follows). A separator is one TAB or one comma with any blanks around it, or a run of blanks
// alone: a value padded with a blank before its TAB stays one field, two TABs (or two commas)
// enclose an empty field, and a separator at the end of the line starts no field.
struct FieldEnd {
    std::size_t end, next;
};

FieldEnd field_end(std::string_view line, std::size_t from) {
    const std::size_t n = line.size();
    std::size_t i = from;
    while (i < n && line[i] != ' ' && line[i] != ',' && line[i] != '\t') ++i;
    const std::size_t end = i;
    while (i < n && line[i] == ' ') ++i;
    if (i < n && (line[i] == ',' || line[i] == '\t')) {
        ++i;
        while (i < n && line[i] == ' ') ++i;
    }
    return {end, i < n ? i : none};
}

// The numeric reading rule (as read_number), with the count of significant digits. Short
// numbers are converted directly, which gives the correctly rounded double strtod gives; the
// others go to read_number itself.
double scan_number(std::string_view s, std::size_t& used, int& sig) {
    std::size_t i = 0, n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::uint64_t m = 0;
    int taken = 0;      // digits in m, from the first non-zero one
    int frac = 0;       // digits after the point
    int run = 0;        // digits since the first non-zero one
    bool exact = true;  // every digit is in m
    int digits = 0;
    sig = 0;
    auto digit = [&](char c, bool after_point) {
        ++digits;
        if (after_point) ++frac;
        if (c != '0' || run > 0) {
            ++run;
            if (c != '0') sig = run;
            if (taken < 19) {
                m = m * 10 + std::uint64_t(c - '0');
                ++taken;
            } else {
                exact = false;
            }
        }
    };
    while (i < n && is_digit(s[i])) digit(s[i++], false);
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && is_digit(s[i])) digit(s[i++], true);
    }
    if (digits == 0) {
        used = 0;
        sig = 0;
        return 0;
    }
    long expo = 0;
    if (i < n && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        bool eneg = false;
        if (j < n && (s[j] == '+' || s[j] == '-')) eneg = s[j++] == '-';
        std::size_t d0 = j;
        while (j < n && is_digit(s[j])) {
            if (expo < 100000) expo = expo * 10 + (s[j] - '0');
            ++j;
        }
        if (j > d0) {  // an exponent needs a digit; "5e" is the number 5
            if (eneg) expo = -expo;
            i = j;
        }
    }
    used = i;
    long e10 = expo - frac;
    static constexpr double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (exact && m == 0) return negative ? -0.0 : 0.0;
    if (exact && m <= (std::uint64_t(1) << 53) && e10 >= -22 && e10 <= 22) {
        double v = double(m);
        v = e10 < 0 ? v / pow10[-e10] : v * pow10[e10];
        return negative ? -v : v;
    }
    return read_number(s);
}

// Items of list mode: a number ends at a blank, a comma, a TAB or a line end, and any run of
// them separates two numbers. Counts lines for the messages.
class ItemCursor {
  public:
    ItemCursor(std::string_view text, std::size_t pos, long line)
        : text_(text), pos_(pos), line_(line) {}

    bool next(std::string_view& item) {
        std::size_t n = text_.size();
        while (pos_ < n) {
            char c = text_[pos_];
            if (c == '\n' || (c == '\r' && (pos_ + 1 >= n || text_[pos_ + 1] != '\n')))
                ++line_;
            else if (c != ' ' && c != ',' && c != '\t' && c != '\r')
                break;
            ++pos_;
        }
        if (pos_ >= n) return false;
        std::size_t start = pos_;
        while (pos_ < n) {
            char c = text_[pos_];
            if (c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n') break;
            ++pos_;
        }
        item = text_.substr(start, pos_ - start);
        return true;
    }
    long line() const { return line_; }

  private:
    std::string_view text_;
    std::size_t pos_;
    long line_;
};

enum class Record { complete, incomplete, too_large };

// One TAB-mode line into field(1 ... 10): the fields as the separators split them. With
// convert off only the fields are counted.
Record tab_record(Store& st, std::string_view line, int ncol, bool convert) {
    std::size_t p = line.find_first_not_of(' ');
    for (int j = 1; j <= ncol; ++j) {
        if (p == none) return Record::incomplete;
        FieldEnd f = field_end(line, p);
        if (convert) {
            float v;
            std::size_t used;
            if (!file_value(line.substr(p, f.end - p), v, used)) return Record::too_large;
            if (j <= maxcolumns) st.field[std::size_t(j)] = v;
        }
        p = f.next;
    }
    return Record::complete;
}

}  // namespace

int next_field(std::string_view line, int p) {
    if (p < 1) p = 1;
    if (std::size_t(p) > line.size()) return 0;
    std::size_t next = field_end(line, std::size_t(p - 1)).next;
    return next == none ? 0 : int(next + 1);
}

int count_fields(std::string_view line) {
    std::size_t p = line.find_first_not_of(' ');
    int n = 1;
    while (p != none && (p = field_end(line, p).next) != none &&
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

bool take_comments(Store& st, DataText& f) {
    for (std::string& c : st.comment) c.clear();
    LineCursor lines(f.text);
    int n = 0;
    bool start = false;
    while (n < maxcomments && !lines.eof()) {
        std::string_view line = lines.next();
        if (line == "START" || line == " START") {
            start = true;
            break;
        }
        st.comment[std::size_t(++n)] = line;
    }
    if (!start) {
        for (int i = 1; i <= n; ++i) st.comment[std::size_t(i)].clear();
        st.ncomments = 0;
        f.data_pos = 0;
        f.data_line = 1;
        return false;
    }
    st.ncomments = std::int16_t(n);
    f.data_pos = lines.pos();
    f.data_line = n + 2;
    return true;
}

bool take_layout(Store& st, int set, const DataText& f) {
    LineCursor lines(f.text, f.data_pos);
    while (!lines.eof()) {
        std::string_view line = lines.next();
        // Blank lines before the first data line do not make a file of one column.
        if (!has_nonblank(line)) continue;
        st.tabsep[std::size_t(set)] = line.find('\t') != none;
        st.ncolumns[std::size_t(set)] = std::int16_t(count_fields(line));
        return true;
    }
    return false;
}

int column_limit(const Store& st, int set) {
    int n = st.ncolumns[std::size_t(set)];
    return n < maxcolumns ? n : maxcolumns;
}

PointsRead take_points(Store& st, int set, const DataText& f) {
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
    auto add_point = [&](long line) {
        float x = xs * st.field[std::size_t(xc)] + xsh;
        float y = ys * st.field[std::size_t(yc)] + ysh;
        if (!std::isfinite(x) || !std::isfinite(y)) {
            r.too_large_line = line;
            return false;
        }
        ++k;
        st.xwork[std::size_t(k)] = x;
        st.ywork[std::size_t(k)] = y;
        return true;
    };

    if (st.tabsep[s]) {
        LineCursor lines(f.text, f.data_pos);
        long line_no = f.data_line - 1;
        while (!lines.eof()) {
            std::string_view line = lines.next();
            ++line_no;
            if (has_nonblank(line)) {
                Record rec = tab_record(st, line, ncol, k < maxpoints);
                if (rec == Record::too_large) {
                    r.too_large_line = line_no;
                    break;
                }
                if (rec == Record::complete) {
                    if (k == maxpoints) {
                        r.truncated = true;
                        break;
                    }
                    if (!add_point(line_no)) break;
                }
            }
            for (long long i = 0; i < skip && !lines.eof(); ++i) {
                lines.next();
                ++line_no;
            }
        }
    } else {
        ItemCursor items(f.text, f.data_pos, f.data_line);
        for (bool more = true; more;) {
            long line_no = 0;
            for (int j = 1; j <= ncol; ++j) {
                std::string_view item;
                if (!items.next(item)) {
                    more = false;  // the end, or an incomplete last record: no point from it
                    break;
                }
                line_no = items.line();
                if (k == maxpoints) continue;
                float v;
                std::size_t used;
                if (!file_value(item, v, used)) {
                    r.too_large_line = line_no;
                    more = false;
                    break;
                }
                if (j <= maxcolumns) st.field[std::size_t(j)] = v;
            }
            if (!more) break;
            if (k == maxpoints) {
                r.truncated = true;
                break;
            }
            if (!add_point(line_no)) break;
            std::string_view item;
            for (long long i = 0; i < skip * ncol; ++i)
                if (!items.next(item)) {
                    more = false;
                    break;
                }
        }
    }

    if (r.too_large_line != 0) return r;
    if (st.sortflag[s] == "Y") exchange_sort(st.xwork.data(), st.ywork.data(), k);
    r.count = k;
    st.readcount[s] = std::int16_t(k);
    return r;
}

void exchange_sort(float* x, float* y, int k) {
    // Deliberately this exchange sort and not a stable one: equal X values end up in
    // the order this exchange leaves them, and sorted files written before rely on that order.
    for (int a = 1; a <= k; ++a) {
        float xa = x[a], ya = y[a];
        for (int b = a + 1; b <= k; ++b) {
            if (x[b] < xa) {
                std::swap(xa, x[b]);
                std::swap(ya, y[b]);
            }
        }
        x[a] = xa;
        y[a] = ya;
    }
}

bool file_value(std::string_view text, float& value, std::size_t& used) {
    int sig;
    double v = scan_number(text, used, sig);
    if (!(std::fabs(v) <= FLT_MAX)) return false;
    float f = float(v);
    // A number of six digits or fewer becomes the single at or just above it in size, never the
    // one just below: num_text cuts digits, so the number then writes again as it was read and
    // a file the program wrote reads and writes back unchanged.
    if (sig <= 6 && std::fabs(f) >= FLT_MIN && std::fabs(double(f)) < std::fabs(v))
        f = std::nextafter(f, v < 0 ? -FLT_MAX : FLT_MAX);
    value = f;
    return true;
}

std::string file_number(double x) {
    // The reader takes a field at its blanks, so a positive exponent follows the E at once.
    std::string t = num_text(x);
    std::size_t e = t.find("E ");
    if (e != std::string::npos) t.erase(e + 1, 1);
    return t;
}

std::string point_line(double x, double y) {
    std::string line = file_number(x);
    if (line.size() < 14) line.resize(14, ' ');
    return line + file_number(y);
}

}  // namespace kv
