// The straight-line least-squares fit and its statistics.
#include <algorithm>
#include <cmath>

#include "fit/fits.h"

namespace kv {

namespace {

// The value of v nearest its mean (the first of two as near). Sums about it lose nothing to
// cancellation when the values lie far from 0 compared with their spread, and, being one of the
// values, it keeps exact data exact (integer data give integer differences).
double centre(const std::vector<float>& v, std::size_t N) {
    double mean = 0;
    for (std::size_t i = 0; i < N; ++i) mean += v[i];
    mean /= double(N);
    double c = v[0];
    for (std::size_t i = 1; i < N; ++i)
        if (std::fabs(v[i] - mean) < std::fabs(c - mean)) c = v[i];
    return c;
}

}  // namespace

bool fit_line(const std::vector<float>& x, const std::vector<float>& y, LineFit& f) {
    const std::size_t N = std::min(x.size(), y.size());
    if (N < 3) return false;
    f = LineFit{};
    f.x0 = centre(x, N);
    f.y0 = centre(y, N);
    double Sxx = 0;  // about 0, for the intercept's error
    for (std::size_t i = 0; i < N; ++i) {
        const double d = x[i] - f.x0, e = y[i] - f.y0;
        f.n += 1;
        f.Sd += d;
        f.Se += e;
        f.Sdd += d * d;
        f.Sde += d * e;
        f.See += e * e;
        Sxx += double(x[i]) * x[i];
    }
    bool one_x = std::all_of(x.begin(), x.begin() + long(N), [&](float v) { return v == x[0]; });
    // n times the sum of squares about the mean; the centre lies within the values' spread, so
    // the subtraction cancels no more than about half of it.
    const double D = f.n * f.Sdd - f.Sd * f.Sd;
    if (one_x || !(D > 0)) return false;
    f.b = (f.n * f.Sde - f.Se * f.Sd) / D;
    const double a0 = (f.Se * f.Sdd - f.Sde * f.Sd) / D;  // e at d = 0
    f.a = f.y0 + a0 - f.b * f.x0;

    // The residual variance as the sum of squared residuals itself, so it cannot come out
    // negative.
    double rss = 0;
    for (std::size_t i = 0; i < N; ++i) {
        double r = (y[i] - f.y0) - a0 - f.b * (x[i] - f.x0);
        rss += r * r;
    }
    const double s2 = rss / double(N - 2);
    f.a_err = std::sqrt(Sxx * s2 / D);
    f.b_err = std::sqrt(f.n * s2 / D);

    // All Y equal leaves R undefined (0/0); it is shown as 0.
    bool one_y = std::all_of(y.begin(), y.begin() + long(N), [&](float v) { return v == y[0]; });
    const double Dy = f.n * f.See - f.Se * f.Se;
    f.R = one_y || !(Dy > 0) ? 0 : (f.n * f.Sde - f.Sd * f.Se) / std::sqrt(Dy * D);
    return true;
}

}  // namespace kv
