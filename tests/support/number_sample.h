// Values that probe number texts and number reading: powers of ten and their neighbours, halves
// and other ties, the places where a cut or a form changes, and random values over the whole
// single range (and beyond it, as doubles). The same sample drives the differential tests and,
// with a larger random part, the benchmarks.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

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

}  // namespace kvtest
