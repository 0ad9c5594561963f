// The number texts and the numeric reading rule.
#include "ui/numtext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kv {

namespace {

// |x| rounded to k significant digits (16 for std), as mode says: the digits
// d(0 ... n - 1) of d.ddd... * 10^exp10 with trailing zeros dropped (n >= 1), and the decade
// floor(log10 |x|) of the value as held: exp10 - 1 when the rounding carried up to the next power
// of ten.
struct Digits {
    char d[24];
    int n = 0;
    int exp10 = 0;
    int decade = 0;
};

constexpr auto pow10_u64 = [] {
    std::array<std::uint64_t, 17> t{};
    t[0] = 1;
    for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 10;
    return t;
}();

constexpr int max_pow5 = 27;  // 5^27 < 2^63
constexpr auto pow5_u64 = [] {
    std::array<std::uint64_t, max_pow5 + 1> t{};
    t[0] = 1;
    for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 5;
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

void drop_trailing_zeros(Digits& out, int k) {
    while (k > 1 && out.d[k - 1] == '0') --k;
    out.n = k;
}

// The k digits of n (10^(k-1) <= n < 10^k), trailing zeros dropped.
void put_digits(Digits& out, std::uint64_t n, int k) {
    if (k == 16) {
        put_8(out.d, std::uint32_t(n / 100000000));
        put_8(out.d + 8, std::uint32_t(n % 100000000));
    } else {
        char all[16];
        put_8(all, std::uint32_t(n / 100000000));
        put_8(all + 8, std::uint32_t(n % 100000000));
        std::memcpy(out.d, all + 16 - k, std::size_t(k));
    }
    drop_trailing_zeros(out, k);
}

// The exact path: a = m * 2^q scaled by 10^s (0 <= s <= 27) is m * 5^s * 2^(q + s), an integer
// of at most 116 bits shifted, so both the digits and the decade come out exact. False for
// values it does not cover (subnormal, tiny, from 10^(k-1)).
bool digits_exact(double a, int k, Rounding mode, Digits& out) {
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int be = int(bits >> 52) & 0x7ff;
    if (be == 0) return false;
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int q = be - 1075;
    const std::uint64_t lo = pow10_u64[std::size_t(k - 1)], hi = pow10_u64[std::size_t(k)];
    // 2^b <= a < 2^(b + 1), so floor(log10 a) is e or e + 1.
    const int b = be - 1023;
    int e = int((std::int64_t(b) * 78913) >> 18);
    for (int tries = 0; tries < 3; ++tries) {
        const int s = k - 1 - e;
        if (s < 0 || s > max_pow5) return false;
        unsigned __int128 p = (unsigned __int128)m * pow5_u64[std::size_t(s)];
        const int t = -(q + s);  // a * 10^s = p / 2^t
        std::uint64_t n0;
        bool above_half = false, half = false, inexact = false;
        if (t <= 0) {
            if (-t >= 12) {  // far above 10^16: e is too small
                ++e;
                continue;
            }
            p <<= -t;
            if (p >= hi) {
                ++e;
                continue;
            }
            n0 = std::uint64_t(p);
        } else {
            if (t >= 128) return false;
            unsigned __int128 whole = p >> t;
            if (whole >= hi) {
                ++e;
                continue;
            }
            n0 = std::uint64_t(whole);
            unsigned __int128 rem = p - (whole << t);
            unsigned __int128 h = (unsigned __int128)1 << (t - 1);
            above_half = rem > h;
            half = rem == h;
            inexact = rem != 0;
        }
        if (n0 < lo) {
            --e;
            continue;
        }
        std::uint64_t n = n0;
        if (mode == Rounding::nearest ? above_half || (half && (n0 & 1))
                                      : mode == Rounding::away_from_zero && inexact)
            ++n;
        out.decade = e;
        if (n == hi) {
            out.d[0] = '1';
            out.n = 1;
            out.exp10 = e + 1;
        } else {
            put_digits(out, n, k);
            out.exp10 = e;
        }
        return true;
    }
    return false;
}

// The exponent of a to_chars scientific text, from the character after the 'e'.
int exponent_after(const char* p, const char* end) {
    const bool negative = *p++ == '-';
    int ex = 0;
    for (; p < end; ++p) ex = ex * 10 + (*p - '0');
    return negative ? -ex : ex;
}

// Any other finite a > 0: one correctly rounded conversion to 16 digits into a fixed buffer.
void digits_converted(double a, Digits& out) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 15);
    // d.ddddddddddddddde+XX
    out.d[0] = buf[0];
    std::memcpy(out.d + 1, buf + 2, 15);
    drop_trailing_zeros(out, 16);
    out.exp10 = exponent_after(buf + 18, r.ptr);
    out.decade = out.exp10;
    if (out.n == 1 && out.d[0] == '1') out.decade = decade_near_power(a);
}

// Fewer digits beyond the exact path: from 120 digits, which hold every single exactly (and a
// double closely enough for a choice of texts that are each checked afterwards).
void digits_converted(double a, int k, Rounding mode, Digits& out) {
    constexpr int many = 120;
    char buf[many + 16];
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, many);
    char all[many + 1];
    all[0] = buf[0];
    std::memcpy(all + 1, buf + 2, many);
    const char* e = std::find(buf, r.ptr, 'e');
    int exp10 = exponent_after(e + 1, r.ptr);
    const char next = all[k];
    bool rest = false;
    for (int i = k + 1; i <= many && !rest; ++i) rest = all[i] != '0';
    bool up = false;
    if (mode == Rounding::nearest)
        up = next > '5' || (next == '5' && (rest || (all[k - 1] - '0') % 2 == 1));
    else if (mode == Rounding::away_from_zero)
        up = next != '0' || rest;
    out.decade = exp10;
    std::memcpy(out.d, all, std::size_t(k));
    if (up) {
        int i = k - 1;
        while (i >= 0 && out.d[i] == '9') out.d[i--] = '0';
        if (i < 0) {
            out.d[0] = '1';
            out.n = 1;
            out.exp10 = exp10 + 1;
            return;
        }
        ++out.d[i];
    }
    drop_trailing_zeros(out, k);
    out.exp10 = exp10;
}

Digits digits_of(double a) {
    Digits d;
    if (!digits_exact(a, 16, Rounding::nearest, d)) digits_converted(a, d);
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

// The same in a caller's buffer, for the digits of a single (at most 9, from Digits::d at an
// offset of at most 8): each copy moves a fixed 16 bytes, which the compiler does in place.
struct SingleText {
    char* c;
    int n = 0;
    void put(char ch) { c[n++] = ch; }
    void put(const char* s, int k) {
        std::memcpy(c + n, s, 16);
        n += k;
    }
    void zeros(int k) {
        for (int i = 0; i < k; ++i) c[n++] = '0';
    }
};

// The plain form with the first digit at the place 10^p: no zero before the point, no point for
// a whole number.
template <class T>
void put_plain(T& t, bool negative, const Digits& d, int p) {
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
template <class T>
void put_small_int(T& t, int v) {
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

// The sign, the digits with the point after the first, and the E of an exponent form.
template <class T>
void put_mantissa_e(T& t, bool negative, const Digits& d) {
    t.put(negative ? '-' : ' ');
    t.put(d.d[0]);
    if (d.n > 1) {
        t.put('.');
        t.put(d.d + 1, d.n - 1);
    }
    t.put('E');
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
        put_mantissa_e(t, x < 0, d);
        t.put(d.exp10 < 0 ? '-' : '+');
        int ex = d.exp10 < 0 ? -d.exp10 : d.exp10;
        if (ex >= 100) t.put(char('0' + ex / 100));
        t.put(char('0' + ex / 10 % 10));
        t.put(char('0' + ex % 10));
        return;
    }
    put_plain(t, x < 0, d, d.exp10);
}

// 0, an infinity or a NaN, in the texts every layout gives them; false for any other x.
bool put_zero_or_unending(Text& t, double x) {
    if (x == 0)
        t.put('0');
    else if (!std::isfinite(x))
        put_std(t, x);
    else
        return false;
    return true;
}

// The general and short texts: lead characters of std in the plain and exponent forms, or
// " ." / "-." with zeros and small_digits digits for the small values. The scaled forms take the
// value's own digits with the point moved, so no binary product can change the last one.
void put_cut(Text& t, double x, int lead, int lead_e4, int exp_lead, int small_digits) {
    if (put_zero_or_unending(t, x)) return;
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

// Digits in the layout of num_text for their own decade.
template <class T>
void put_digits_layout(T& t, bool negative, const Digits& d) {
    const int e = d.exp10;
    if (e > 4 || e < -4) {
        put_mantissa_e(t, negative, d);
        put_small_int(t, e);
    } else if (e >= -1) {
        put_plain(t, negative, d, e);
    } else {
        t.put(negative ? '-' : ' ');
        t.put('.');
        t.zeros(-e - 1);
        t.put(d.d, d.n);
    }
}

// x with k significant digits in the layout of num_text for the decade of the rounded value.
void put_digits_text(Text& t, double x, int k, Rounding mode) {
    if (put_zero_or_unending(t, x)) return;
    const double a = std::fabs(x);
    Digits d;
    if (!digits_exact(a, k, mode, d)) digits_converted(a, k, mode, d);
    put_digits_layout(t, x < 0, d);
}

// The shortest digits that read back as x: those std::to_chars gives.
Digits shortest_digits(float a) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    // d[.ddd]e+XX: the exponent of a single has two digits.
    const char* e = r.ptr - 4;
    Digits d;
    d.d[0] = buf[0];
    // The digits after the point at once, a fixed 16 bytes (at most 8 are digits).
    std::memcpy(d.d + 1, buf + 2, 16);
    drop_trailing_zeros(d, e - buf > 1 ? int(e - buf) - 1 : 1);
    d.exp10 = exponent_after(e + 1, r.ptr);
    d.decade = d.exp10;
    return d;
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

std::string num_text_digits(double x, int digits, Rounding mode) {
    Text t;
    put_digits_text(t, x, std::clamp(digits, 1, 16), mode);
    return t.str();
}

std::string num_text_shortest(float x) {
    if (x == 0) return "0";
    if (!std::isfinite(x)) return num_text(x);
    Text t;
    put_digits_layout(t, x < 0, shortest_digits(std::fabs(x)));
    return t.str();
}

namespace {

// num_text_exact by the rule itself: num_text's cut, read back.
std::string exact_by_reading(float x) {
    std::string t = num_text(x);
    std::string read = t;  // a positive exponent follows the E after a blank
    if (const std::size_t e = read.find("E "); e != std::string::npos) read.erase(e + 1, 1);
    float back;
    std::size_t used;
    if (read_single(read, back, used) && back == x) return t;
    return num_text_shortest(x);
}

// How |x| compares with the decimal m * 10^q: -1 below, 0 equal, 1 above; 2 where that takes
// more than one exact operation in double.
int compare_exactly(float x, std::uint64_t m, int q) {
    static constexpr double p10[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,
                                     1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    const double a = std::fabs(double(x)), dm = double(m);
    // a * 10^k is exact for k <= 12 (24 bits times at most 28 of 5^12, then a power of two);
    // m * 10^q is exact below 2^53.
    double l, r;
    if (q >= 0 && q <= 10) {
        l = a;
        r = dm * p10[q];
    } else if (q < 0 && q >= -12) {
        l = a * p10[-q];
        r = dm;
    } else {
        return 2;
    }
    return l < r ? -1 : l > r ? 1 : 0;
}

}  // namespace

std::size_t num_text_exact(float x, char* out) {
    auto copy = [out](const std::string& t) {
        std::memcpy(out, t.data(), t.size());
        return t.size();
    };
    if (!std::isfinite(x) || x == 0) return copy(num_text(x));
    if (std::fabs(x) < FLT_MIN) {
        // Below the normal range many decimals of six digits read as one single: the cut itself
        // is read back.
        return copy(exact_by_reading(x));
    }
    // For a normal single no two decimals of six digits lie within one step of it, so its cut
    // reads back exactly when the shortest digits that do have six or fewer and lie at or below
    // it; the cut is then those digits, padded with zeros to six where the single is not that
    // decimal exactly (1.1 held as a single shows " 1.10000"). Nothing is read back, and num_text
    // itself is left out.
    Digits d = shortest_digits(std::fabs(x));
    if (d.n <= 6) {
        std::uint64_t m = 0;
        for (int i = 0; i < d.n; ++i) m = m * 10 + std::uint64_t(d.d[i] - '0');
        const int c = compare_exactly(x, m, d.exp10 - (d.n - 1));
        if (c == 2) return copy(exact_by_reading(x));
        // The small forms (.0dddddd to .000dddddd) always show six digits: num_text takes them
        // from a whole number.
        if (c > 0 || (c == 0 && d.exp10 <= -2 && d.exp10 >= -4)) {
            for (; d.n < 6; ++d.n) d.d[d.n] = '0';
        }
    }
    SingleText t{out};
    put_digits_layout(t, x < 0, d);
    return std::size_t(t.n);
}

std::string num_text_exact(float x) {
    char buf[64];
    return std::string(buf, num_text_exact(x, buf));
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

double round_half_even(double x) {
    return std::nearbyint(x);
}

}  // namespace kv
