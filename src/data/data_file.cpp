// The data-file format as text: the field splitter, the comment block, the lines of a file and
// the numbers and point lines the writer writes.
#include "data/data_file.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "ui/numtext.h"

namespace kv {

namespace {

constexpr std::size_t none = std::string_view::npos;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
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
    return i < t.size() && is_digit(t[i]);
}

FieldSpan field_span(std::string_view line, std::size_t from) {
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

int next_field(std::string_view line, int p) {
    if (p < 1) p = 1;
    if (std::size_t(p) > line.size()) return 0;
    const std::size_t next = field_span(line, std::size_t(p - 1)).next;
    return next == none ? 0 : int(next + 1);
}

int count_fields(std::string_view line) {
    std::size_t p = line.find_first_not_of(' ');
    int n = 1;
    while (p != none && (p = field_span(line, p).next) != none &&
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

std::string_view DataText::again() {
    const Span& s = again_[again_next_++];
    cut_ = s.cut;
    return std::string_view(again_text_).substr(s.pos, s.size);
}

void DataText::give_back(std::string texts, std::vector<Span> lines) {
    line_ -= long(lines.size());
    again_text_ = std::move(texts);
    again_ = std::move(lines);
    again_next_ = 0;
}

void DataText::rewind() {
    lines_->rewind();
    again_.clear();
    again_next_ = 0;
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
            f.comment_block = true;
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

int column_limit(const Store& st, int set) {
    int n = st.ncolumns[std::size_t(set)];
    return n < maxcolumns ? n : maxcolumns;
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

void append_point_lines(std::string& out, const float* x, const float* y, std::size_t count,
                        bool logx, bool logy) {
    // The lines are made in a block on the stack and added to out a block at a time.
    constexpr std::size_t block = 8192, room = 160;
    char buf[block];
    std::size_t used = 0;
    // A text in place, the exponent after the E at once. num_text_exact's exponent form ends in
    // "E", a sign or a blank, and one or two digits.
    auto put = [&buf](std::size_t at, float v) {
        char* t = buf + at;
        std::size_t n = num_text_exact(v, t);
        for (std::size_t k = 3; k <= 4 && k <= n; ++k)
            if (t[n - k] == 'E') {
                if (t[n - k + 1] == ' ') {
                    for (std::size_t i = n - k + 1; i + 1 < n; ++i) t[i] = t[i + 1];
                    --n;
                }
                break;
            }
        return at + n;
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (used > block - room) {
            out.append(buf, used);
            used = 0;
        }
        if (logx || logy || !std::isfinite(x[i]) || !std::isfinite(y[i])) {
            out.append(buf, used);
            used = 0;
            out += store_point_line(x[i], y[i], logx, logy);
            out += "\r\n";
            continue;
        }
        std::size_t n = put(used, x[i]);
        const std::size_t col = n - used < 14 ? used + 14 : n + 1;
        while (n < col) buf[n++] = ' ';
        n = put(col, y[i]);
        buf[n++] = '\r';
        buf[n++] = '\n';
        used = n;
    }
    out.append(buf, used);
}

}  // namespace kv
