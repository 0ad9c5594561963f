// The numeric reading rule, on fast_float's correctly rounded conversion (the algorithm of the
// standard library's from_chars, here inlined: a tenth or so faster on a data file's numbers).
#include "ui/number_reading.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <cstring>
#include <string>

namespace kv {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Where the number at the start of a text stands, by the numeric reading rule.
struct Scan {
    std::size_t begin = 0;  // its first character, a sign or a digit or the point
    std::size_t end = 0;    // just after it; 0 for no number
    bool plus = false;      // it begins with '+', which from_chars does not take
    std::size_t d_at = 0;   // where a Fortran exponent letter D stands (0: none)
};

Scan scan(std::string_view s) {
    Scan r;
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
    r.begin = i;
    if (i < n && (s[i] == '+' || s[i] == '-')) r.plus = s[i++] == '+';
    const std::size_t digits_begin = i;
    while (i < n && is_digit(s[i])) ++i;
    std::size_t digits = i - digits_begin;
    if (i < n && s[i] == '.') {
        const std::size_t frac_begin = ++i;
        while (i < n && is_digit(s[i])) ++i;
        digits += i - frac_begin;
    }
    if (digits == 0) return Scan{};
    if (i < n && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
        const std::size_t d0 = j;
        while (j < n && is_digit(s[j])) ++j;
        if (j > d0) {  // an exponent needs a digit; "5e" is the number 5
            if (s[i] == 'D' || s[i] == 'd') r.d_at = i;
            i = j;
        }
    }
    r.end = i;
    return r;
}

// The scanned number converted as T; false when it lies beyond T's range (a value too small
// for T is its zero).
template <class T>
bool convert(std::string_view s, const Scan& r, T& value) {
    const std::size_t from = r.begin + (r.plus ? 1 : 0);
    const char* first = s.data() + from;
    std::size_t len = r.end - from;
    // from_chars takes no D exponent: the text with an E in its place.
    char copy[64];
    std::string spare;
    if (r.d_at != 0) {
        char* buf = copy;
        if (len > sizeof copy) {
            spare.assign(first, len);
            buf = spare.data();
        } else {
            std::memcpy(copy, first, len);
        }
        buf[r.d_at - from] = 'e';
        first = buf;
    }
    // Beyond the range fast_float gives an infinity, below it zero (the nearest value), signed.
    T v{};
    fast_float::from_chars(first, first + len, v);
    if (std::isinf(v)) return false;
    value = v;
    return true;
}

}  // namespace

double read_number(std::string_view text) {
    std::size_t used;
    return read_number(text, used);
}

double read_number(std::string_view text, std::size_t& used) {
    const Scan r = scan(text);
    used = r.end;
    if (r.end == 0) return 0;
    double v;
    if (!convert(text, r, v)) v = text[r.begin] == '-' ? -HUGE_VAL : HUGE_VAL;
    return v;
}

bool read_single(std::string_view text, float& value, std::size_t& used) {
    const Scan r = scan(text);
    used = r.end;
    if (r.end == 0) {
        value = 0;
        return true;
    }
    return convert(text, r, value);
}

int read_plain_singles(std::string_view line, float* values, int most) {
    const char* p = line.data();
    const char* const end = p + line.size();
    int count = 0;
    while (p < end) {
        if (count == most) return 0;
        // The usual item, a minus at most and a plain decimal or E form, goes to from_chars as it
        // stands; anything else (a plus, a D exponent, an exponent without digits) by read_single.
        const auto r = fast_float::from_chars(p, end, values[count]);
        const bool plain = r.ec == std::errc() && r.ptr > p && is_digit(r.ptr[-1]) &&
                           (r.ptr == end || *r.ptr == ' ' || *r.ptr == '\t') &&
                           !std::isinf(values[count]);
        if (plain && (*p == '-' || is_digit(*p) || *p == '.')) {
            p = r.ptr;
        } else {
            std::size_t used;
            if (!read_single({p, std::size_t(end - p)}, values[count], used) || used == 0) return 0;
            p += used;
            if (p < end && *p != ' ' && *p != '\t') return 0;
        }
        ++count;
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
    }
    return count;
}

double given_number(std::string_view text) {
    float f;
    std::size_t used;
    return read_single(text, f, used) ? double(f) : read_number(text);
}

}  // namespace kv
