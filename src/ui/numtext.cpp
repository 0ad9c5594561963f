// The number texts and the numeric reading rule.
#include "ui/numtext.h"

#include <locale.h>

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

// The sign, the digits with the point after the first, and the E of an exponent form.
void put_mantissa_e(Text& t, bool negative, const Digits& d) {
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

// x with k significant digits in the layout of num_text for the decade of the rounded value.
void put_digits_text(Text& t, double x, int k, Rounding mode) {
    if (x == 0) {
        t.put('0');
        return;
    }
    if (!std::isfinite(x)) {
        put_std(t, x);
        return;
    }
    const double a = std::fabs(x);
    Digits d;
    if (!digits_exact(a, k, mode, d)) digits_converted(a, k, mode, d);
    const int e = d.exp10;
    if (e > 4 || e < -4) {
        put_mantissa_e(t, x < 0, d);
        put_small_int(t, e);
    } else if (e >= -1) {
        put_plain(t, x < 0, d, e);
    } else {
        t.put(x < 0 ? '-' : ' ');
        t.put('.');
        t.zeros(-e - 1);
        t.put(d.d, d.n);
    }
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr double exact_pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The numeric reading rule by strtod: the slow path of scan_number, for the numbers the short path
// does not convert exactly.
[[gnu::noinline, gnu::cold]] double read_by_strtod(std::string_view text, std::size_t& used) {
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

// The numeric reading rule, and whether the number has at most six significant digits (from the
// first non-zero digit to the last). A number of up to 19 digits whose value m * 10^e10 takes one exact operation in
// double is converted directly, which gives the correctly rounded double strtod gives; the others
// go to strtod.
[[gnu::noinline]] double scan_any_number(std::string_view s, std::size_t& used, bool& six) {
    const char* const begin = s.data();
    const char* const end = begin + s.size();
    const char* p = begin;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n')) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // The digits are added up as they come, leading zeros included: m is exact as long as there
    // are at most 19 from the first non-zero one, and it is used only then.
    std::uint64_t m = 0;
    const char* const int_begin = p;
    while (p < end && is_digit(*p)) m = m * 10 + unsigned(*p++ - '0');
    const char* const int_end = p;
    int frac = 0;  // digits after the point
    const bool point = p < end && *p == '.';
    if (point) {
        const char* const frac_begin = ++p;
        while (p < end && is_digit(*p)) m = m * 10 + unsigned(*p++ - '0');
        frac = int(p - frac_begin);
    }
    if (int_end == int_begin && frac == 0) {
        used = 0;
        six = true;
        return 0;
    }
    const char* const digits_end = p;
    // run: the digits from the first non-zero one; sig: without the zeros at the end of them.
    const char* first = int_begin;
    while (first < digits_end && (*first == '0' || *first == '.')) ++first;
    int run = 0, sig = 0;
    if (first < digits_end) {
        run = int(digits_end - first) - (point && first < int_end);
        int zeros = 0;
        for (const char* q = digits_end - 1; *q == '0' || *q == '.'; --q) zeros += *q == '0';
        sig = run - zeros;
    }
    six = sig <= 6;
    long expo = 0;
    if (p < end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) {
        const char* q = p + 1;
        bool eneg = false;
        if (q < end && (*q == '+' || *q == '-')) eneg = *q++ == '-';
        const char* const d0 = q;
        while (q < end && is_digit(*q)) {
            if (expo < 100000) expo = expo * 10 + (*q - '0');
            ++q;
        }
        if (q > d0) {  // an exponent needs a digit; "5e" is the number 5
            if (eneg) expo = -expo;
            p = q;
        }
    }
    used = std::size_t(p - begin);
    if (run == 0) return negative ? -0.0 : 0.0;
    if (run <= 19 && m <= (std::uint64_t(1) << 53)) {
        long e10 = expo - frac;
        double v = double(m);
        if (e10 >= -22 && e10 <= 22) {
            v = e10 < 0 ? v / exact_pow10[-e10] : v * exact_pow10[e10];
            return negative ? -v : v;
        }
        // m * 10^(e10 - 22) still exact: one rounding in the product with 10^22.
        if (e10 > 22 && e10 <= 22 + 15) {
            double w = v * exact_pow10[e10 - 22];
            if (w < 9007199254740992.0) {
                v = w * 1e22;
                return negative ? -v : v;
            }
        }
    }
    std::size_t ignored;
    return read_by_strtod(s, ignored);
}

// The decimal digits of m > 0, without the zeros at its end.
int significant_digits(std::uint64_t m) {
    int d = ((64 - std::countl_zero(m)) * 1233) >> 12;
    d += m >= pow10_u64[std::size_t(d)];
    while (m % 10 == 0) m /= 10, --d;
    return d;
}

// Whether the digits m have six significant ones or fewer; one of seven digits or more that ends
// in no zero has more.
bool at_most_six_digits(std::uint64_t m) {
    return m < 1000000 || (m % 10 == 0 && significant_digits(m) <= 6);
}

// The usual number, of at most 15 digits and a power of ten that one exact operation applies,
// read here in one pass; any other text by scan_any_number.
double scan_number(std::string_view s, std::size_t& used, bool& six) {
    const char* const begin = s.data();
    const char* const end = begin + s.size();
    const char* p = begin;
    while (p < end && *p == ' ') ++p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    const char* const digits = p;
    std::uint64_t m = 0;
    while (p < end && is_digit(*p)) m = m * 10 + unsigned(*p++ - '0');
    std::ptrdiff_t count = p - digits;
    int frac = 0;
    if (p < end && *p == '.') {
        const char* const frac_begin = ++p;
        while (p < end && is_digit(*p)) m = m * 10 + unsigned(*p++ - '0');
        frac = int(p - frac_begin);
        count += frac;
    }
    if (count == 0 || count > 15) return scan_any_number(s, used, six);
    int e10 = -frac;
    if (p < end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) {
        const char* q = p + 1;
        const bool eneg = q < end && *q == '-';
        if (q < end && (*q == '+' || *q == '-')) ++q;
        const char* const d0 = q;
        int expo = 0;
        while (q < end && is_digit(*q) && q - d0 < 4) expo = expo * 10 + (*q++ - '0');
        if (q < end && is_digit(*q)) return scan_any_number(s, used, six);
        if (q > d0) {  // an exponent needs a digit; "5e" is the number 5
            e10 += eneg ? -expo : expo;
            p = q;
        }
    }
    if (e10 < -22 || e10 > 22) return scan_any_number(s, used, six);
    used = std::size_t(p - begin);
    if (m == 0) {
        six = true;
        return negative ? -0.0 : 0.0;
    }
    six = at_most_six_digits(m);
    const double v = e10 < 0 ? double(m) / exact_pow10[-e10] : double(m) * exact_pow10[e10];
    return negative ? -v : v;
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
    bool six;
    return scan_number(text, used, six);
}

namespace {

// The single a reading v is held as (six: whether it has six significant digits or fewer);
// false beyond the single range.
bool held_single(double v, bool six, float& value) {
    if (!(std::fabs(v) <= FLT_MAX)) return false;
    float f = float(v);
    // A number of six digits or fewer becomes the single at or just above it in size, never the
    // one just below: num_text cuts digits, so the number then writes again as it was given, and
    // equal decimals are equal values wherever they come from.
    // The next single further from zero (f lies below FLT_MAX in size: v is above it), without a
    // branch: whether f lies below v is as good as a coin toss.
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    bits += unsigned(six & (std::fabs(f) >= FLT_MIN) & (std::fabs(double(f)) < std::fabs(v)));
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

bool read_single(std::string_view text, float& value, std::size_t& used) {
    bool six;
    const double v = scan_number(text, used, six);
    return held_single(v, six, value);
}

int read_plain_singles(std::string_view line, float* values, int most) {
    const char* p = line.data();
    const char* const end = p + line.size();
    int count = 0;
    while (p < end) {
        if (count == most) return 0;
        // The usual decimal (a sign, at most 15 digits with or without a point, then a blank or
        // the end) is read here as scan_number reads it; anything else by read_single. The digits
        // are added up here again, not by a function shared with scan_number: one was slower.
        const char* q = p;
        const bool negative = *q == '-';
        if (*q == '-' || *q == '+') ++q;
        const char* const digits = q;
        std::uint64_t m = 0;
        while (q < end && is_digit(*q)) m = m * 10 + unsigned(*q++ - '0');
        std::ptrdiff_t n = q - digits;
        int frac = 0;
        if (q < end && *q == '.') {
            const char* const frac_begin = ++q;
            while (q < end && is_digit(*q)) m = m * 10 + unsigned(*q++ - '0');
            frac = int(q - frac_begin);
            n += frac;
        }
        if (n > 0 && n <= 15 && (q == end || is_blank(*q))) {
            const double v = frac > 0 ? double(m) / exact_pow10[frac] : double(m);
            held_single(negative ? -v : v, at_most_six_digits(m), values[count]);
            p = q;
        } else {
            std::size_t used;
            if (!read_single({p, std::size_t(end - p)}, values[count], used) || used == 0) return 0;
            p += used;
            if (p < end && !is_blank(*p)) return 0;
        }
        ++count;
        while (p < end && is_blank(*p)) ++p;
    }
    return count;
}

double given_number(std::string_view text) {
    float f;
    std::size_t used;
    return read_single(text, f, used) ? double(f) : read_number(text);
}

double round_half_even(double x) {
    return std::nearbyint(x);
}

}  // namespace kv
