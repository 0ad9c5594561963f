// The number texts as they were computed before the fast formatter (log10l, powl, snprintf and
// temporary strings), kept unchanged as the reference the fast formatter is compared with.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kv::reference {

// A value as its significant digits, with the point after the first, times ten to exp10: 1250 is
// "125" with exp10 3. Trailing zeros are dropped, so zero would leave no digits, and the callers
// return before that.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exp10 = 0;
};

inline Decimal decimal(double x) {
    Decimal d;
    d.negative = x < 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15e", std::fabs(x));  // d.ddddddddddddddde+XX
    d.digits = std::string(1, buf[0]) + std::string(buf + 2, 15);
    // Index 18 is the exponent's sign, just after the "e", so atoi reads sign and digits together.
    d.exp10 = std::atoi(buf + 18);
    d.digits.resize(d.digits.find_last_not_of('0') + 1);
    return d;
}

inline std::string plain(const Decimal& d) {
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

inline std::string scaled_text(double x, int k) {
    Decimal d = decimal(x);
    d.exp10 += k;
    return plain(d);
}

inline int decade_of(long double a) {
    int e = int(std::floor(std::log10(a)));
    // The logarithm can round across a power of ten, so the guess is checked against the powers
    // and moved by one where needed.
    if (std::pow(10.0L, e + 1) <= a)
        ++e;
    else if (std::pow(10.0L, e) > a)
        --e;
    return e;
}

inline std::string std_text(double x) {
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

inline std::string cut_text(double x, std::size_t lead, std::size_t lead_e4, std::size_t exp_lead,
                            std::size_t small_digits) {
    if (x == 0) return "0";
    if (!std::isfinite(x)) return std_text(x);
    int e = decade_of(std::fabs(static_cast<long double>(x)));
    // The text is cut, not rounded: 123456.7 has e = 5, becomes " 1.234567", keeps 8 characters in
    // num_text and ends as " 1.23456E 5".
    if (e > 4 || e < -4) return scaled_text(x, -e).substr(0, exp_lead) + "E" + std_text(e);
    if (e >= -1) return std_text(x).substr(0, e == 4 ? lead_e4 : lead);
    std::string out = x > 0 ? " ." : "-.";
    out.append(std::size_t(-e - 1), '0');
    // Scaling by 5 - e puts six digits before the point: 0.00123 has e = -3 and gives " 123000",
    // so num_text writes " .00123000".
    return out + scaled_text(x, 5 - e).substr(1, small_digits);
}

inline std::string num_text(double x) {
    return cut_text(x, 8, 8, 8, 6);
}

inline std::string short_num_text(double x) {
    // The longer cut at e = 4 keeps five whole digits: 12345.6 gives " 12345", where 5 characters
    // would lose the units.
    return cut_text(x, 5, 6, 4, 2);
}

}  // namespace kv::reference
