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

bool has_nonblank(std::string_view line) {
    return line.find_first_not_of(' ') != none;
}

// next_field over one line, for positions that only grow: each separator's next position is
// remembered, so that splitting a long line costs one pass and not one pass per field.
class FieldSplitter {
  public:
    explicit FieldSplitter(std::string_view line) : line_(line) {}

    int next(int p) {
        if (p < 1) p = 1;
        std::size_t from = std::size_t(p - 1);
        if (from >= line_.size()) return 0;
        // Deliberately a blank anywhere before any comma or TAB: lines that mix separators are
        // split at their blanks first, and files written that way are read as they always were.
        std::size_t s = blank_.find(line_, from);
        if (s == none) s = comma_.find(line_, from);
        if (s == none) s = tab_.find(line_, from);
        if (s == none) return 0;
        std::size_t r = s + 1;
        while (r < line_.size() && line_[r] == ' ') ++r;
        return r < line_.size() ? int(r + 1) : 0;
    }

  private:
    struct Finder {
        char c;
        std::size_t from = none, at = none;  // the search from `from` found `at`
        std::size_t find(std::string_view s, std::size_t p) {
            if (from != none && from <= p && (at == none || at >= p)) return at;
            from = p;
            at = s.find(c, p);
            return at;
        }
    };
    std::string_view line_;
    Finder blank_{' '}, comma_{','}, tab_{'\t'};
};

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

// One TAB-mode line into field(1 ... 10): the fields as next_field splits them; the last one
// runs to the end of the line. With convert off only the fields are counted.
Record tab_record(Store& st, std::string_view line, int ncol, bool convert) {
    FieldSplitter split(line);
    int p = int(line.find_first_not_of(' ')) + 1;
    for (int j = 1; j <= ncol; ++j) {
        std::string_view text;
        int q = 0;
        if (j < ncol) {
            q = split.next(p);
            if (q == 0) return Record::incomplete;
            text = line.substr(std::size_t(p - 1), std::size_t(q - p - 1));
        } else {
            text = line.substr(std::size_t(p - 1));
        }
        if (convert) {
            float v;
            std::size_t used;
            if (!file_value(text, v, used)) return Record::too_large;
            if (j <= maxcolumns) st.field[std::size_t(j)] = v;
        }
        p = q;
    }
    return Record::complete;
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

int next_field(std::string_view line, int p) {
    return FieldSplitter(line).next(p);
}

int count_fields(std::string_view line) {
    std::size_t first = line.find_first_not_of(' ');
    int p = first == none ? int(line.size()) + 1 : int(first) + 1;
    FieldSplitter split(line);
    int n = 1;
    for (int q; n < std::numeric_limits<std::int16_t>::max() && (q = split.next(p)) != 0; p = q)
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

// A single's text that reads back as that very single: its six-digit text where that does,
// else more digits. Nine digits cut (never rounded up) always do: the cut lies below the value by
// less than a tenth of a step between singles, and the next single below lies further away.
std::string single_text(float x) {
    auto back = [x](const std::string& t) {
        float v;
        return reads_as(t, v) && v == x;
    };
    std::string t = file_form(num_text(x));
    if (!std::isfinite(x) || back(t)) return t;
    std::string l = rounded_text(x, 7, back);
    return l.empty() ? file_form(num_text_digits(x, 9, Rounding::toward_zero)) : l;
}

}  // namespace

std::string file_number(double x) {
    // Values beyond the single range (no data value is one) keep the six-digit text.
    if (float(x) != x) return file_form(num_text(x));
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
