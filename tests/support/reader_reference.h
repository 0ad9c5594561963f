// An independent reading of numbers to compare the program's with: the numeric reading rule
// scanned character by character, the value by the C library's strtod and strtof in the C
// locale (both correctly rounded in glibc).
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

// The text of the number the numeric reading rule takes at the start of text, in the form the C
// library reads ("+" dropped, a D exponent as "e"); used as read_number says.
inline std::string number_text(std::string_view text, std::size_t& used) {
    std::size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    std::string num;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') num += '-';
        ++i;
    }
    std::size_t mant_digits = 0;
    while (i < n && std::isdigit((unsigned char)text[i])) num += text[i++], ++mant_digits;
    if (i < n && text[i] == '.') {
        num += text[i++];
        while (i < n && std::isdigit((unsigned char)text[i])) num += text[i++], ++mant_digits;
    }
    if (mant_digits == 0) {
        used = 0;
        return "";
    }
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        std::string ex = "e";
        if (j < n && (text[j] == '+' || text[j] == '-')) ex += text[j++];
        std::size_t d0 = j;
        while (j < n && std::isdigit((unsigned char)text[j])) ex += text[j++];
        if (j > d0) {
            num += ex;
            i = j;
        }
    }
    used = i;
    return num;
}

inline double read_number(std::string_view text, std::size_t& used) {
    const std::string num = number_text(text, used);
    if (used == 0) return 0;
    // strtod in the C locale: the decimal point is always ".", and values beyond the range of a
    // double come out as infinity or zero.
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(num.c_str(), nullptr, c_locale);
}

// A data file's value: strtof of the C library in the C locale, correctly rounded to the nearest
// single; refused when it overflows (strtof's HUGE_VALF), zero when it underflows.
inline bool file_value(std::string_view text, float& value, std::size_t& used) {
    const std::string num = number_text(text, used);
    if (used == 0) {
        value = 0;
        return true;
    }
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const float f = strtof_l(num.c_str(), nullptr, c_locale);
    if (std::isinf(f)) return false;
    value = f;
    return true;
}

}  // namespace kv::reference
