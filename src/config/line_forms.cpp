// The line forms of the saved configuration.
#include "config/line_forms.h"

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
    std::string text;                // the number without its sign and a blank after the E
    bool negative = false;
    std::size_t begin = 0, end = 0;  // where its text lies in the line
    bool infinite = false;           // the word INF
};

std::optional<Number> scan(std::string_view s, std::size_t i) {
    while (i < s.size() && blank(s[i])) ++i;
    Number n;
    n.begin = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) n.negative = s[i++] == '-';
    if (s.substr(i, 3) == "INF") {
        n.value = n.negative ? -HUGE_VAL : HUGE_VAL;
        n.end = i + 3;
        n.infinite = true;
        return n;
    }
    std::string& text = n.text;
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
        std::string exponent = "E";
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
    const double v = read_number(text);
    if (std::isinf(v)) return std::nullopt;
    n.value = n.negative ? -v : v;
    return n;
}

// The single nearest the number; none beyond the single range.
std::optional<float> single(const Number& n) {
    if (n.infinite) return float(n.value);
    float f;
    std::size_t used;
    if (!read_single(n.text, f, used)) return std::nullopt;
    return n.negative ? -f : f;
}

}  // namespace

std::string w_text(double x) {
    std::string s = std_text(x);
    if (!s.empty() && s[0] == ' ') s.erase(0, 1);
    return s;
}

std::string t_text(float x) {
    return num_text_exact(x);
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
    std::string line = t_text(x);
    // A longer text than the six-digit ones is followed by one blank, not by the next zone.
    if (line.size() < print_zone)
        line.resize(print_zone, ' ');
    else
        line += ' ';
    return line + t_text(y);
}

std::optional<double> read_w(std::string_view line) {
    auto n = scan(line, 0);
    if (!n || !blank_from(line, n->end)) return std::nullopt;
    return n->value;
}

std::optional<float> read_t(std::string_view line) {
    auto n = scan(line, 0);
    if (!n || !blank_from(line, n->end)) return std::nullopt;
    return single(*n);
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
    auto x = single(*a), y = single(*b);
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
}

}  // namespace kv::config
