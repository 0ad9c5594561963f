// Values that probe number texts and number reading: powers of ten and their neighbours, halves
// and other ties, the places where a cut or a form changes, and random values over the whole
// single range (and beyond it, as doubles). The same sample drives the differential tests and,
// with a larger random part, the benchmarks.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace kvtest {

inline float float_of_bits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

inline double double_of_bits(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// f(double) for each value, both signs; `random` values of each random kind.
template <class F>
void for_each_sample_value(long random, F&& f) {
    auto both = [&](double v) {
        f(v);
        f(-v);
    };
    // Powers of ten over the single range and a little beyond, and their neighbours as singles
    // and as doubles, a few steps each way.
    for (int e = -46; e <= 39; ++e) {
        double p = std::pow(10.0, e);
        float pf = float(p);
        both(p);
        both(pf);
        double d = p, u = p;
        float df = pf, uf = pf;
        for (int k = 0; k < 4; ++k) {
            d = std::nextafter(d, 0.0);
            u = std::nextafter(u, HUGE_VAL);
            df = std::nextafterf(df, 0.0f);
            uf = std::nextafterf(uf, HUGE_VALF);
            both(d);
            both(u);
            both(df);
            both(uf);
        }
        // The forms of the cut texts change at 0.1, 1E-4 and 1E5; the place where a sixth digit
        // is cut moves with every decade: 9.999995, 9.9999949 ... scaled.
        for (double m : {9.999995, 9.9999949, 9.9999951, 1.0000005, 1.000001, 5.0, 2.5, 1.25,
                         9.99995, 9.995, 1.234565, 1.2345649, 9.9999999999999995}) {
            both(m * p);
            both(float(m * p));
        }
    }
    // Powers of two: their decimal expansions end in 5, so many are ties at the sixteenth digit.
    for (int k = -149; k <= 127; ++k) {
        both(std::ldexp(1.0, k));
        both(std::ldexp(3.0, k));
        both(std::ldexp(0x1.fffffep0, k));
    }
    // Halves and ties of the 16-digit rounding: n + 0.5 for 16-digit n, in both parities.
    for (double n = 1e15; n < 1e15 + 40; n += 1) both(n + 0.5);
    for (double n = 4503599627370496.0 - 20; n < 4503599627370496.0 + 20; n += 1) both(n + 0.5);
    for (int k = 0; k < 200; ++k) {
        both(k + 0.5);
        both((k + 0.5) / 1000);
        both(float((k + 0.5) / 1000));
    }
    // Whole numbers around 1E16 and 1E17, where std changes its form.
    for (double v : {1e16, 1e17, 99999999999999984.0, 1e17 - 16, 1e17 + 16})
        for (int k = -3; k <= 3; ++k) both(v + 16.0 * k);
    both(FLT_MAX);
    both(FLT_MIN);
    both(std::nextafterf(FLT_MIN, 0));
    both(float_of_bits(1));
    both(DBL_MAX);
    both(DBL_MIN);
    both(double_of_bits(1));
    f(0.0);
    f(-0.0);
    f(HUGE_VAL);
    f(-HUGE_VAL);
    f(NAN);

    std::mt19937_64 rng(20240611);
    // Any finite single (every bit pattern is as likely), any finite double.
    for (long i = 0; i < random; ++i) {
        float x = float_of_bits(std::uint32_t(rng()));
        if (std::isfinite(x)) f(x);
        double y = double_of_bits(rng());
        if (std::isfinite(y)) f(y);
    }
    // Decimals of 1 to 9 significant digits as singles, and data-like values near 1.
    std::uniform_int_distribution<int> digits(1, 9), expo(-45, 38);
    for (long i = 0; i < random; ++i) {
        int k = digits(rng);
        std::uint64_t m = rng() % 1000000000ull;
        while (m >= std::uint64_t(std::pow(10.0, k))) m /= 10;
        double v = double(m) * std::pow(10.0, expo(rng) - k);
        f(float(v));
        std::uniform_real_distribution<double> near(-20, 20);
        f(float(near(rng)));
        f(near(rng) * 500);
    }
}

// Texts that probe the number reading: every value of the sample written in the forms that data
// files and answers hold (the program's own texts, %g of 6, 9 and 17 digits, %e, whole numbers),
// and random decimals of 1 to 30 digits with leading and trailing zeros, points anywhere, both
// exponent letters, exponents far beyond the double range, blanks before and text after the
// number, and texts that begin no number. f(std::string) for each.
template <class F>
void for_each_sample_text(long random, F&& f) {
    char buf[64];
    auto put = [&](const char* fmt, double v) {
        std::snprintf(buf, sizeof buf, fmt, v);
        f(std::string(buf));
    };
    for_each_sample_value(random / 4, [&](double v) {
        put("%.6g", v);
        put("%.9g", v);
        put("%.17g", v);
        put("%.7e", v);
        if (std::fabs(v) < 1e19) put("%.0f", v);
    });
    for (const char* t : {"",
                          " ",
                          ".",
                          "-",
                          "+",
                          "-.",
                          "+.E5",
                          "E5",
                          "abc",
                          "5e",
                          "5e+",
                          "5E-",
                          "5d3",
                          "5D-3",
                          "1.5E+",
                          ".5",
                          "5.",
                          "-0",
                          "+0.0",
                          "-0E999",
                          "0E-99999",
                          "00000000000000000000001",
                          "1e400",
                          "-1e400",
                          "1e-400",
                          "4.9e-324",
                          "2.4703282292062327e-324",
                          "3.4028235e38",
                          "3.4028236e38",
                          "3.40282357e38",
                          "3.4028234663852886e38",
                          "1.17549435e-38",
                          "1.4e-45",
                          "7.0064923e-46",
                          "\t12",
                          "\n-3",
                          "  1,5",
                          "12abc",
                          "1.2.3",
                          "--1",
                          "+-1",
                          "9007199254740993",
                          "9007199254740992.5",
                          "123456789012345678901234567890",
                          "0.000000000000000000000000000001",
                          "1e22",
                          "1e23",
                          "8.5e37",
                          "9007199254740991e15",
                          "1E100000",
                          "1E-100000",
                          "1E99999999999"})
        f(std::string(t));
    std::mt19937_64 rng(20240612);
    const char letters[] = "EeDd";
    for (long i = 0; i < random; ++i) {
        std::string t;
        switch (rng() % 8) {
            case 0:
                t += ' ';
                break;
            case 1:
                t += '\t';
                break;
            default:
                break;
        }
        switch (rng() % 4) {
            case 0:
                t += '-';
                break;
            case 1:
                t += '+';
                break;
            default:
                break;
        }
        const int lead = rng() % 4 == 0 ? int(rng() % 25) : 0;
        t.append(std::size_t(lead), '0');
        const int n = 1 + int(rng() % (rng() % 3 == 0 ? 30 : 9));
        const int point = int(rng() % std::uint64_t(n + 2)) - 1;  // -1: none
        for (int k = 0; k < n; ++k) {
            if (k == point) t += '.';
            t += char('0' + rng() % 10);
        }
        if (point == n) t += '.';
        if (rng() % 4 == 0) t.append(std::size_t(rng() % 12), '0');
        if (rng() % 2) {
            t += letters[rng() % 4];
            if (rng() % 2) t += rng() % 2 ? '-' : '+';
            const int range = rng() % 5 == 0 ? 100000 : 60;
            t += std::to_string(rng() % std::uint64_t(range));
        }
        if (rng() % 8 == 0) t += rng() % 2 ? " 7" : "x";
        f(t);
    }
}

}  // namespace kvtest
