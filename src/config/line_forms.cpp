// The line forms of the saved configuration.
#include "config/line_forms.h"

#include <locale.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "ui/numtext.h"

namespace kv::config {

namespace {

constexpr std::size_t print_zone = 14;

bool blank(char c) {
    return c == ' ' || c == '\t';
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

bool blank_from(std::string_view s, std::size_t i) {
    for (; i < s.size(); ++i)
        if (!blank(s[i])) return false;
    return true;
}

struct Number {
    double value = 0;
    std::size_t begin = 0, end = 0;  // where its text lies in the line
    bool infinite = false;           // the word INF
};

std::optional<Number> scan(std::string_view s, std::size_t i) {
    while (i < s.size() && blank(s[i])) ++i;
    Number n;
    n.begin = i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (s.substr(i, 3) == "INF") {
        n.value = negative ? -HUGE_VAL : HUGE_VAL;
        n.end = i + 3;
        n.infinite = true;
        return n;
    }
    std::string text;
    std::size_t digits = 0;
    while (i < s.size() && digit(s[i])) text += s[i++], ++digits;
    if (i < s.size() && s[i] == '.') {
        text += s[i++];
        while (i < s.size() && digit(s[i])) text += s[i++], ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        // num_text writes a positive exponent after a blank: "1.23456E 5".
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exponent += s[j++];
        else if (j < s.size() && s[j] == ' ')
            ++j;
        const std::size_t first = j;
        while (j < s.size() && digit(s[j])) exponent += s[j++];
        if (j > first) {
            text += exponent;
            i = j;
        }
    }
    n.end = i;
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    double v = strtod_l(text.c_str(), nullptr, c_locale);
    if (std::isinf(v)) return std::nullopt;
    n.value = negative ? -v : v;
    return n;
}

std::size_t significant_digits(std::string_view mantissa) {
    std::string d;
    for (char c : mantissa)
        if (digit(c)) d += c;
    std::size_t a = d.find_first_not_of('0');
    if (a == std::string::npos) return 0;
    return d.find_last_not_of('0') - a + 1;
}

// The cut one unit of the last digit further from zero, when its decimal form is shorter
// (".699999" gives .7): the single nearest to it may be one whose cut is the text.
std::optional<double> shorter_next_cut(std::string_view token) {
    std::size_t e = token.find_first_of("EeDd");
    std::string mantissa(token.substr(0, e));
    std::string rest = e == std::string_view::npos ? "" : std::string(token.substr(e));
    std::string next = mantissa;
    bool carry = true;
    for (std::size_t k = next.size(); k-- > 0 && carry;) {
        char& c = next[k];
        if (c == '.') continue;
        if (!digit(c)) break;
        if (c == '9') {
            c = '0';
        } else {
            ++c;
            carry = false;
        }
    }
    if (carry) next.insert(!next.empty() && (next[0] == '-' || next[0] == '+') ? 1 : 0, "1");
    if (significant_digits(next) >= significant_digits(mantissa)) return std::nullopt;
    std::string text = next + rest;
    auto n = scan(text, 0);
    if (!n || n->end != text.size()) return std::nullopt;
    return n->value;
}

std::string without_lead(std::string s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

float cut_value(std::string_view token, double d) {
    const float nearest = float(d);
    auto gives = [&](float f) { return without_lead(num_text(f)) == token; };
    if (auto next = shorter_next_cut(token)) {
        float f = float(*next);
        if (gives(f)) return f;
    }
    if (gives(nearest)) return nearest;
    float beyond = std::nextafter(nearest, d < 0 ? -HUGE_VALF : HUGE_VALF);
    if (gives(beyond)) return beyond;
    return nearest;
}

std::optional<float> single(const Number& n, std::string_view line) {
    if (n.infinite) return float(n.value);
    if (std::fabs(n.value) > FLT_MAX) return std::nullopt;
    return cut_value(line.substr(n.begin, n.end - n.begin), n.value);
}

// A number of a data line: num_text when it reads back as x, else x with 7, 8 or 9 significant
// digits, rounded; else 9 digits cut, or for a single just above a short decimal (whose cut is
// that decimal, which reads as another single) rounded up.
std::string d_number(float x) {
    auto back = [x](const std::string& t) {
        auto n = scan(t, 0);
        if (!n || !blank_from(t, n->end)) return false;
        auto v = single(*n, t);
        return v && *v == x;
    };
    std::string t = num_text(x);
    if (!std::isfinite(x) || back(t)) return t;
    for (int k = 7; k <= 9; ++k) {
        t = num_text_digits(x, k);
        if (back(t)) return t;
    }
    t = num_text_digits(x, 9, Rounding::toward_zero);
    return back(t) ? t : num_text_digits(x, 9, Rounding::away_from_zero);
}

}  // namespace

std::string w_text(double x) {
    std::string s = std_text(x);
    if (!s.empty() && s[0] == ' ') s.erase(0, 1);
    return s;
}

std::string t_text(float x) {
    return num_text(x);
}

std::string q_text(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string d_text(float x, float y) {
    std::string line = d_number(x);
    // A longer text than the six-digit ones is followed by one blank, not by the next zone.
    if (line.size() < print_zone)
        line.resize(print_zone, ' ');
    else
        line += ' ';
    return line + d_number(y);
}

std::optional<double> read_w(std::string_view line) {
    auto n = scan(line, 0);
    if (!n || !blank_from(line, n->end)) return std::nullopt;
    return n->value;
}

std::optional<float> read_t(std::string_view line) {
    auto n = scan(line, 0);
    if (!n || !blank_from(line, n->end)) return std::nullopt;
    return single(*n, line);
}

std::optional<std::string> read_q(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && blank(line[i])) ++i;
    if (i >= line.size() || line[i] != '"') return std::nullopt;
    const std::size_t open = i;
    std::string text;
    for (++i; i < line.size(); ++i) {
        if (line[i] != '"') {
            text += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
            text += '"';
            ++i;
        } else {
            break;
        }
    }
    if (i < line.size() && blank_from(line, i + 1)) return text;
    // A quote inside that was not doubled: the text runs from the first quote to the last.
    std::size_t close = line.find_last_not_of(" \t");
    if (close > open && line[close] == '"')
        return std::string(line.substr(open + 1, close - open - 1));
    return std::nullopt;
}

std::optional<std::pair<float, float>> read_d(std::string_view line) {
    auto a = scan(line, 0);
    if (!a || a->end >= line.size() || !blank(line[a->end])) return std::nullopt;
    auto b = scan(line, a->end);
    if (!b || !blank_from(line, b->end)) return std::nullopt;
    // A point is a measured or computed value: INF in a data line is damage, which no axis
    // could show.
    if (a->infinite || b->infinite) return std::nullopt;
    auto x = single(*a, line), y = single(*b, line);
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
}

}  // namespace kv::config
