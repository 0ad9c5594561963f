// The reading of numbers as it was before the fast reader: the numeric reading rule (by strtod in
// the C locale), the short path for numbers of up to 19 digits, and a data file's value (the
// single at or just above a decimal of six digits or fewer), kept unchanged as the reference the
// fast reader is compared with.
#pragma once

#include <locale.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kv::reference {

inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

inline double read_number(std::string_view text, std::size_t& used) {
    std::size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string num;
    std::size_t mant_digits = 0;
    while (i < n && std::isdigit((unsigned char)text[i])) num += text[i++], ++mant_digits;
    if (i < n && text[i] == '.') {
        num += text[i++];
        while (i < n && std::isdigit((unsigned char)text[i])) num += text[i++], ++mant_digits;
    }
    if (mant_digits == 0) {
        used = 0;
        return 0;
    }
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        std::string ex = "e";
        if (j < n && (text[j] == '+' || text[j] == '-')) ex += text[j++];
        std::size_t d0 = j;
        while (j < n && std::isdigit((unsigned char)text[j])) ex += text[j++];
        if (j > d0) {  // an exponent needs a digit; "5e" is the number 5
            num += ex;
            i = j;
        }
    }
    used = i;
    // strtod in the C locale: the decimal point is always ".", and values beyond the range of a
    // double come out as infinity or zero.
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    double v = strtod_l(num.c_str(), nullptr, c_locale);
    return negative ? -v : v;
}

inline double scan_number(std::string_view s, std::size_t& used, int& sig) {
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
    std::size_t ignored;
    return read_number(s, ignored);
}

inline bool file_value(std::string_view text, float& value, std::size_t& used) {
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

}  // namespace kv::reference
