// The number texts and the numeric reading rule.
#include "ui/numtext.h"

#include <locale.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kv {

namespace {

// A value's own 16 significant digits (trailing zeros dropped) and its decimal exponent:
// |x| = d.ddd... * 10^exp10, rounded to the nearest, halves to even.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exp10 = 0;
};

Decimal decimal(double x) {
    Decimal d;
    d.negative = x < 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15e", std::fabs(x));  // d.ddddddddddddddde+XX
    d.digits = std::string(1, buf[0]) + std::string(buf + 2, 15);
    d.exp10 = std::atoi(buf + 18);
    d.digits.resize(d.digits.find_last_not_of('0') + 1);
    return d;
}

// The plain form: no zero before the point, no point for a whole number.
std::string plain(const Decimal& d) {
    std::string ip, fp;
    if (d.exp10 >= 0) {
        std::size_t n = std::size_t(d.exp10) + 1;
        if (d.digits.size() <= n) {
            ip = d.digits + std::string(n - d.digits.size(), '0');
        } else {
            ip = d.digits.substr(0, n);
            fp = d.digits.substr(n);
        }
    } else {
        fp = std::string(std::size_t(-d.exp10 - 1), '0') + d.digits;
    }
    return (d.negative ? "-" : " ") + ip + (fp.empty() ? "" : "." + fp);
}

// std(x * 10^k) for a product that has the plain form. Scaling by a power of ten moves the
// decimal point only, so the digits are the value's own; a binary product could change the last
// one (99578400 / 10^7 is no double).
std::string scaled_text(double x, int k) {
    Decimal d = decimal(x);
    d.exp10 += k;
    return plain(d);
}

// floor(log10 |x|), exact also at the powers of ten.
int decade_of(long double a) {
    int e = int(std::floor(std::log10(a)));
    if (std::pow(10.0L, e + 1) <= a)
        ++e;
    else if (std::pow(10.0L, e) > a)
        --e;
    return e;
}

// The general and short texts: lead characters of std in the plain and exponent forms, or
// " ." / "-." with zeros and small_digits digits for the small values.
std::string cut_text(double x, std::size_t lead, std::size_t lead_e4, std::size_t exp_lead,
                     std::size_t small_digits) {
    if (x == 0) return "0";
    if (!std::isfinite(x)) return std_text(x);
    int e = decade_of(std::fabs(static_cast<long double>(x)));
    if (e > 4 || e < -4) return scaled_text(x, -e).substr(0, exp_lead) + "E" + std_text(e);
    if (e >= -1) return std_text(x).substr(0, e == 4 ? lead_e4 : lead);
    std::string out = x > 0 ? " ." : "-.";
    out.append(std::size_t(-e - 1), '0');
    return out + scaled_text(x, 5 - e).substr(1, small_digits);
}

}  // namespace

std::string std_text(double x) {
    if (x == 0 || std::isnan(x)) return " 0";
    if (std::isinf(x)) return x < 0 ? "-INF" : " INF";
    double a = std::fabs(x);
    Decimal d = decimal(x);
    if ((a != std::floor(a) && a < 0.1) || a >= 1e17) {
        std::string out = (d.negative ? "-" : " ") + d.digits.substr(0, 1);
        if (d.digits.size() > 1) out += "." + d.digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", d.exp10 < 0 ? '-' : '+', std::abs(d.exp10));
        return out + e;
    }
    return plain(d);
}

std::string printed_number(double x) {
    return std_text(x) + " ";
}

std::string num_text(double x) {
    return cut_text(x, 8, 8, 8, 6);
}

// At e = 4 one more character, so that no digit of the integer part is lost.
std::string short_num_text(double x) {
    return cut_text(x, 5, 6, 4, 2);
}

std::string int_text(double x) {
    std::string s = std_text(x);
    return x >= 0 ? s.substr(1) : s;
}

int find_text(int start, std::string_view s, std::string_view t) {
    if (start < 1) start = 1;
    if (std::size_t(start) > s.size()) return 0;
    std::size_t i = s.find(t, std::size_t(start - 1));
    if (i == std::string_view::npos || i >= s.size()) return 0;
    return int(i) + 1;
}

double read_number(std::string_view text) {
    std::size_t used;
    return read_number(text, used);
}

double read_number(std::string_view text, std::size_t& used) {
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

double round_half_even(double x) {
    return std::nearbyint(x);
}

}  // namespace kv
