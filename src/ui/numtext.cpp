// The number texts and the numeric reading rule.
#include "ui/numtext.h"

#include <locale.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kv {

namespace {

// |x| rounded to 16 significant digits, halves to even, as the digits d(0 ... n - 1) of
// d.ddd... * 10^exp10 with trailing zeros dropped (n >= 1), and the decade floor(log10 |x|) of
// the value as held: exp10 - 1 when the rounding carried up to the next power of ten.
struct Digits {
    char d[24];
    int n = 0;
    int exp10 = 0;
    int decade = 0;
};

constexpr std::uint64_t ten15 = 1000000000000000ull, ten16 = 10 * ten15;

constexpr std::uint64_t pow5(int k) {
    std::uint64_t p = 1;
    for (int i = 0; i < k; ++i) p *= 5;
    return p;
}

constexpr int max_pow5 = 27;  // 5^27 < 2^63
constexpr auto pow5_u64 = [] {
    std::array<std::uint64_t, max_pow5 + 1> t{};
    for (int k = 0; k <= max_pow5; ++k) t[std::size_t(k)] = pow5(k);
    return t;
}();

// floor(log10 a) by the long-double powers, for the few values the exact path leaves: those
// beyond it whose 16 digits rounded up to a power of ten.
int decade_near_power(long double a) {
    int e = int(std::floor(std::log10(a)));
    if (std::pow(10.0L, e + 1) <= a)
        ++e;
    else if (std::pow(10.0L, e) > a)
        --e;
    return e;
}

constexpr auto digit_pairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[std::size_t(2 * i)] = char('0' + i / 10);
        t[std::size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return t;
}();

void put_4(char* p, std::uint32_t v) {
    std::memcpy(p, &digit_pairs[2 * (v / 100)], 2);
    std::memcpy(p + 2, &digit_pairs[2 * (v % 100)], 2);
}

void put_8(char* p, std::uint32_t v) {
    put_4(p, v / 10000);
    put_4(p + 4, v % 10000);
}

// The 16 digits of n (10^15 <= n < 10^16), trailing zeros dropped.
void put_16(Digits& out, std::uint64_t n) {
    put_8(out.d, std::uint32_t(n / 100000000));
    put_8(out.d + 8, std::uint32_t(n % 100000000));
    int k = 16;
    while (k > 1 && out.d[k - 1] == '0') --k;
    out.n = k;
}

// The exact path: a = m * 2^q scaled by 10^s (0 <= s <= 27) is m * 5^s * 2^(q + s), an integer
// of at most 116 bits shifted, so both the 16 digits and the decade come out exact. False for
// values it does not cover (subnormal, below 1E-12, from 1E16).
bool digits_exact(double a, Digits& out) {
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int be = int(bits >> 52) & 0x7ff;
    if (be == 0) return false;
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int q = be - 1075;
    // 2^b <= a < 2^(b + 1), so floor(log10 a) is e or e + 1.
    const int b = be - 1023;
    int e = int((std::int64_t(b) * 78913) >> 18);
    for (int tries = 0; tries < 3; ++tries) {
        const int s = 15 - e;
        if (s < 0 || s > max_pow5) return false;
        unsigned __int128 p = (unsigned __int128)m * pow5_u64[std::size_t(s)];
        const int t = -(q + s);  // a * 10^s = p / 2^t
        std::uint64_t n0;
        bool above_half = false, half = false;
        if (t <= 0) {
            if (-t >= 12) {  // far above 10^16: e is too small
                ++e;
                continue;
            }
            p <<= -t;
            if (p >= ten16) {
                ++e;
                continue;
            }
            n0 = std::uint64_t(p);
        } else {
            if (t >= 128) return false;
            unsigned __int128 whole = p >> t;
            if (whole >= ten16) {
                ++e;
                continue;
            }
            n0 = std::uint64_t(whole);
            unsigned __int128 rem = p - (whole << t);
            unsigned __int128 h = (unsigned __int128)1 << (t - 1);
            above_half = rem > h;
            half = rem == h;
        }
        if (n0 < ten15) {
            --e;
            continue;
        }
        std::uint64_t n = n0 + ((above_half || (half && (n0 & 1))) ? 1 : 0);
        out.decade = e;
        if (n == ten16) {
            out.d[0] = '1';
            out.n = 1;
            out.exp10 = e + 1;
        } else {
            put_16(out, n);
            out.exp10 = e;
        }
        return true;
    }
    return false;
}

// Any other finite a > 0: one correctly rounded conversion to 16 digits into a fixed buffer.
void digits_converted(double a, Digits& out) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 15);
    // d.ddddddddddddddde+XX
    out.d[0] = buf[0];
    std::memcpy(out.d + 1, buf + 2, 15);
    int k = 16;
    while (k > 1 && out.d[k - 1] == '0') --k;
    out.n = k;
    int ex = 0;
    const char* p = buf + 18;
    const bool eneg = *p++ == '-';
    for (; p < r.ptr; ++p) ex = ex * 10 + (*p - '0');
    out.exp10 = eneg ? -ex : ex;
    out.decade = out.exp10;
    if (out.n == 1 && out.d[0] == '1') out.decade = decade_near_power(a);
}

Digits digits_of(double a) {
    Digits d;
    if (!digits_exact(a, d)) digits_converted(a, d);
    return d;
}

// A text being built in a fixed buffer.
struct Text {
    char c[64];
    int n = 0;
    void put(char ch) { c[n++] = ch; }
    void put(const char* s, int k) {
        std::memcpy(c + n, s, std::size_t(k));
        n += k;
    }
    void zeros(int k) {
        for (int i = 0; i < k; ++i) c[n++] = '0';
    }
    void cut(int k) {
        if (n > k) n = k;
    }
    std::string str() const { return std::string(c, std::size_t(n)); }
};

// The plain form with the first digit at the place 10^p: no zero before the point, no point for
// a whole number.
void put_plain(Text& t, bool negative, const Digits& d, int p) {
    t.put(negative ? '-' : ' ');
    if (p >= 0) {
        const int ip = p + 1;
        if (d.n <= ip) {
            t.put(d.d, d.n);
            t.zeros(ip - d.n);
        } else {
            t.put(d.d, ip);
            t.put('.');
            t.put(d.d + ip, d.n - ip);
        }
    } else {
        t.put('.');
        t.zeros(-p - 1);
        t.put(d.d, d.n);
    }
}

// std of a whole number of a few digits (a decade).
void put_small_int(Text& t, int v) {
    t.put(v < 0 ? '-' : ' ');
    unsigned u = unsigned(v < 0 ? -v : v);
    char tmp[12];
    int k = 0;
    do {
        tmp[k++] = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    while (k > 0) t.put(tmp[--k]);
}

void put_std(Text& t, double x) {
    if (x == 0 || std::isnan(x)) {
        t.put(" 0", 2);
        return;
    }
    if (std::isinf(x)) {
        t.put(x < 0 ? "-INF" : " INF", 4);
        return;
    }
    const double a = std::fabs(x);
    const Digits d = digits_of(a);
    if ((a != std::floor(a) && a < 0.1) || a >= 1e17) {
        t.put(x < 0 ? '-' : ' ');
        t.put(d.d[0]);
        if (d.n > 1) {
            t.put('.');
            t.put(d.d + 1, d.n - 1);
        }
        t.put('E');
        t.put(d.exp10 < 0 ? '-' : '+');
        int ex = d.exp10 < 0 ? -d.exp10 : d.exp10;
        if (ex >= 100) t.put(char('0' + ex / 100));
        t.put(char('0' + ex / 10 % 10));
        t.put(char('0' + ex % 10));
        return;
    }
    put_plain(t, x < 0, d, d.exp10);
}

// The general and short texts: lead characters of std in the plain and exponent forms, or
// " ." / "-." with zeros and small_digits digits for the small values. The scaled forms take the
// value's own digits with the point moved, so no binary product can change the last one.
void put_cut(Text& t, double x, int lead, int lead_e4, int exp_lead, int small_digits) {
    if (x == 0) {
        t.put('0');
        return;
    }
    if (!std::isfinite(x)) {
        put_std(t, x);
        return;
    }
    const bool negative = x < 0;
    const Digits d = digits_of(std::fabs(x));
    const int e = d.decade;
    if (e > 4 || e < -4) {
        put_plain(t, negative, d, d.exp10 - e);
        t.cut(exp_lead);
        t.put('E');
        put_small_int(t, e);
        return;
    }
    if (e >= -1) {
        put_plain(t, negative, d, d.exp10);
        t.cut(e == 4 ? lead_e4 : lead);
        return;
    }
    t.put(negative ? '-' : ' ');
    t.put('.');
    t.zeros(-e - 1);
    Text s;
    put_plain(s, negative, d, d.exp10 + 5 - e);
    t.put(s.c + 1, std::min(small_digits, s.n - 1));
}

}  // namespace

std::string std_text(double x) {
    Text t;
    put_std(t, x);
    return t.str();
}

std::string printed_number(double x) {
    Text t;
    put_std(t, x);
    t.put(' ');
    return t.str();
}

std::string num_text(double x) {
    Text t;
    put_cut(t, x, 8, 8, 8, 6);
    return t.str();
}

// At e = 4 one more character, so that no digit of the integer part is lost.
std::string short_num_text(double x) {
    Text t;
    put_cut(t, x, 5, 6, 4, 2);
    return t.str();
}

std::string int_text(double x) {
    Text t;
    put_std(t, x);
    return x >= 0 ? std::string(t.c + 1, std::size_t(t.n - 1)) : t.str();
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
