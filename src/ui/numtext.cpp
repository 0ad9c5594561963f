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

// floor(log10 |x|), exact also at the powers of ten.
int decade_of(long double a) {
    int e = int(std::floor(std::log10(a)));
    if (std::pow(10.0L, e + 1) <= a) ++e;
    else if (std::pow(10.0L, e) > a) --e;
    return e;
}

// x scaled by 10^-e, in extended precision.
double scaled(double x, int e) {
    long double v = x;
    if (e >= 0) return double(v / std::pow(10.0L, e));
    return double(v * std::pow(10.0L, -e));
}

std::string cut(const std::string& s, std::size_t n) { return s.substr(0, n); }

// The small forms: " ." or "-.", the zeros after the point, then digits of the scaled value.
std::string small_form(double x, int e, std::size_t ndigits) {
    std::string out = x > 0 ? " ." : "-.";
    out.append(std::size_t(-e - 1), '0');
    std::string t = std_text(double(static_cast<long double>(x) * std::pow(10.0L, 5 - e)));
    return out + t.substr(1, ndigits);
}

}  // namespace

std::string std_text(double x) {
    if (x == 0 || std::isnan(x)) return " 0";
    std::string sign = x < 0 ? "-" : " ";
    double a = std::fabs(x);
    if (std::isinf(a)) return sign + "1E+309";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15e", a);  // d.ddddddddddddddde+XX, correctly rounded
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 15);
    int exp10 = std::atoi(buf + 18);
    std::size_t last = digits.find_last_not_of('0');
    digits.resize(last + 1);

    bool whole = a == std::floor(a);
    if ((!whole && a < 0.1) || a >= 1e17) {
        std::string out = sign + digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
        return out + e;
    }
    std::string ip, fp;
    if (exp10 >= 0) {
        std::size_t n = std::size_t(exp10) + 1;
        if (digits.size() <= n) {
            ip = digits + std::string(n - digits.size(), '0');
        } else {
            ip = digits.substr(0, n);
            fp = digits.substr(n);
        }
    } else {
        fp = std::string(std::size_t(-exp10 - 1), '0') + digits;
    }
    return sign + ip + (fp.empty() ? "" : "." + fp);
}

std::string printed_number(double x) { return std_text(x) + " "; }

std::string num_text(double x) {
    if (x == 0) return "0";
    int e = decade_of(std::fabs(static_cast<long double>(x)));
    if (e > 4 || e < -4) return cut(std_text(scaled(x, e)), 8) + "E" + std_text(e);
    if (e >= -1) return cut(std_text(x), 8);
    return small_form(x, e, 6);
}

std::string short_num_text(double x) {
    if (x == 0) return "0";
    int e = decade_of(std::fabs(static_cast<long double>(x)));
    if (e > 4 || e < -4) return cut(std_text(scaled(x, e)), 4) + "E" + std_text(e);
    // At e = 4 one more character, so that no digit of the integer part is lost.
    if (e >= -1) return cut(std_text(x), e == 4 ? 6 : 5);
    return small_form(x, e, 2);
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

double round_half_even(double x) { return std::nearbyint(x); }

}  // namespace kv
