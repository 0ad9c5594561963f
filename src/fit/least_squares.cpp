// The straight-line least-squares fit and its statistics.
#include <algorithm>
#include <cmath>

#include "fit/fits.h"

namespace kv {

bool fit_line(const std::vector<float>& x, const std::vector<float>& y, LineFit& f) {
    const std::size_t N = std::min(x.size(), y.size());
    if (N < 3) return false;
    f = LineFit{};
    for (std::size_t i = 0; i < N; ++i) {
        double xi = x[i], yi = y[i];
        f.n += 1;
        f.Sx += xi;
        f.Sy += yi;
        f.Sxx += xi * xi;
        f.Sxy += xi * yi;
        f.Syy += yi * yi;
    }
    bool one_x = std::all_of(x.begin(), x.begin() + long(N), [&](float v) { return v == x[0]; });
    const double D = f.n * f.Sxx - f.Sx * f.Sx;
    if (one_x || !(D > 0)) return false;
    f.a = (f.Sy * f.Sxx - f.Sxy * f.Sx) / D;
    f.b = (f.n * f.Sxy - f.Sy * f.Sx) / D;

    // The residual variance as the sum of squared residuals itself: the same value as the
    // expansion in the sums, without its cancellation, so it cannot come out negative.
    double rss = 0;
    for (std::size_t i = 0; i < N; ++i) {
        double r = double(y[i]) - f.a - f.b * double(x[i]);
        rss += r * r;
    }
    const double s2 = rss / double(N - 2);
    f.a_err = std::sqrt(f.Sxx * s2 / D);
    f.b_err = std::sqrt(f.n * s2 / D);

    // All Y equal leaves R undefined (0/0); it is shown as 0.
    bool one_y = std::all_of(y.begin(), y.begin() + long(N), [&](float v) { return v == y[0]; });
    const double Dy = f.n * f.Syy - f.Sy * f.Sy;
    f.R = one_y || !(Dy > 0) ? 0 : (f.n * f.Sxy - f.Sx * f.Sy) / std::sqrt(Dy * D);
    return true;
}

}  // namespace kv
