// The axis calculations, in single precision as the layout rules are written, except the label
// values, which are made from whole numbers and exact powers of ten so that they print short.
#include "plot/axis_layout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui/numtext.h"

namespace kv {

namespace {

// A whole number as a 16-bit integer, held inside the range (NaN gives 0).
std::int16_t to_int16(double v) {
    if (!(v == v)) return 0;
    return std::int16_t(std::clamp(v, -32767.0, 32767.0));
}

// 10^k as the nearest single.
float pow10f(int k) {
    return float(std::pow(10.0L, k));
}

// 10^k exactly as a double where it is exact (k >= 0 up to 22), else the nearest.
double pow10d(int k) {
    return double(std::pow(10.0L, k));
}

// A finite single: NaN as 0, the infinities as the largest singles.
float finite_single(float v) {
    if (!(v == v)) return 0;
    return std::clamp(v, -FLT_MAX, FLT_MAX);
}

// The last unit of single precision at v: the distance to the next single away from 0.
double last_unit(float v) {
    float a = std::fabs(v);
    if (a == FLT_MAX) return double(a) - double(std::nextafter(a, 0.0f));
    return double(std::nextafter(a, HUGE_VALF)) - double(a);
}

// n * 10^e, correctly rounded: the double nearest the decimal.
double scaled_whole(double n, int e) {
    return e >= 0 ? n * pow10d(e) : n / pow10d(-e);
}

}  // namespace

std::string decimal_text(long long n, int e) {
    if (n == 0) return " 0";
    const bool negative = n < 0;
    std::string digits =
        std::to_string(negative ? 0 - (unsigned long long)n : (unsigned long long)n);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++e;
    }
    const int lead = int(digits.size()) - 1 + e;  // decimal exponent of the first digit
    std::string out = negative ? "-" : " ";
    if ((e < 0 && lead < -1) || lead >= 17) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char ex[16];
        std::snprintf(ex, sizeof ex, "E%c%02d", lead < 0 ? '-' : '+', std::abs(lead));
        return out + ex;
    }
    if (e >= 0) return out + digits + std::string(std::size_t(e), '0');
    if (lead >= 0) {
        const std::size_t ip = std::size_t(lead) + 1;
        return out + digits.substr(0, ip) + "." + digits.substr(ip);
    }
    return out + "." + std::string(std::size_t(-lead - 1), '0') + digits;
}

std::int16_t decade_floor(float v) {
    double l = std::log(double(v)), ln10 = std::log(10.0);
    return to_int16(std::floor(v >= 1 ? l / (0.99 * ln10) : l / (1.01 * ln10)));
}

std::int16_t decade_ceil(float v) {
    double l = std::log(double(v)), ln10 = std::log(10.0);
    return to_int16(std::ceil(v >= 1 ? l / (1.01 * ln10) : l / (0.99 * ln10)));
}

LinearAxis axis_layout(float lo, float hi, float& estimate, std::int16_t units_before) {
    // Every input gives a layout: no value is NaN or infinite here, and no loop runs long.
    lo = finite_single(lo);
    hi = finite_single(hi);
    if (lo > hi) std::swap(lo, hi);
    LinearAxis out;
    AxisLayout& a = out.layout;

    // The exponent of the larger end: its mantissa comes out above 1 and at most 10.
    float e = std::isfinite(estimate) ? std::clamp(estimate, -64.0f, 64.0f) : 0.0f;
    if (hi < 0)
        e = std::log10(-hi);
    else if (hi > 0)
        e = std::log10(hi);
    if (lo < 0) {
        float e2 = std::log10(-lo);
        if (e < e2 || hi == 0) e = e2;
    }
    estimate = e;
    int p = int(std::floor(e));
    if (float(p) == e) --p;
    // Scaled in double, so that ends near the limits of a single keep finite mantissas.
    float hin = float(double(hi) / pow10d(p)), lon = float(double(lo) / pow10d(p));
    // Equal ends: the upper one is moved up by a thousandth of its size (for a negative end
    // 1.001 times would move it down, below the lower one).
    if (lon == hin) hin = hin == 0 ? 0.01f : hin > 0 ? 1.001f * hin : 0.999f * hin;
    // The ends differ here; a single has no more than eight digits to resolve.
    int q = int(std::floor(std::log10(std::max(hin - lon, 1e-12f))));
    q = std::clamp(q, -12, 0);

    // The ends brought to the resolution digit by digit: tlo rounded down, thi rounded up.
    float tlo = 0, thi = 0;
    for (int k = 0; k <= -q; ++k) {
        float down = pow10f(-k), up = pow10f(k);
        tlo = tlo + down * std::floor(up * (lon - tlo));
        thi = thi + down * std::floor(up * (hin - thi));
    }
    float unit = pow10f(q);

    // An end of the data within the last unit of single precision of a tick lies on that tick:
    // a decimal is held as a single that may lie just beyond it (0.7 as 0.70000005), and that
    // single stands for the decimal. Tick values are whole numbers of 10^(q-1), half units
    // included, and are compared from those whole numbers.
    const int fine = q - 1;
    auto on_end = [&](float m, float end) {
        double n = std::nearbyint(double(m) * pow10d(-fine));
        return std::fabs(scaled_whole(n, p + fine) - double(end)) <= last_unit(end);
    };
    auto covers_hi = [&](float m) { return m >= hin || on_end(m, hi); };
    auto covers_lo = [&](float m) { return m <= lon || on_end(m, lo); };
    auto decimal = [&](float m) {  // the single nearest the decimal mantissa
        return float(scaled_whole(std::nearbyint(double(m) * pow10d(-fine)), fine));
    };
    if (!covers_hi(thi)) thi = thi + unit;
    if (tlo < lon && covers_lo(tlo + unit)) tlo = decimal(tlo + unit);

    if (!(tlo < -2) && !(thi > 2) && (covers_hi(thi - 0.5f) || covers_lo(tlo + 0.5f))) {
        // Half-unit layout for short axes: trims half a unit off either end where the data allow.
        if (covers_hi(thi - 0.5f)) thi = thi - 0.5f;
        if (covers_lo(tlo + 0.5f)) tlo = tlo + 0.5f;
        if (!(thi > tlo)) thi = tlo + 0.5f;
        a.ticks = std::int16_t(std::clamp(round_half_even((thi - tlo) / 0.5f), 1.0, 8.0));
        a.step = 0.5f;
        a.units = units_before;
    } else {
        if (!(thi > tlo)) thi = tlo + unit;
        // A tenth of a unit is added against rounding error; rounding error beyond that is held
        // inside the table.
        float units = std::floor(pow10f(-q) * (pow10f(q - 1) + thi - tlo));
        int u = int(std::clamp(units, 1.0f, 20.0f));
        a.units = std::int16_t(u);
        if (u <= 2) {
            a.ticks = 10;
            a.step = (u == 1 ? 0.1f : 0.2f) * unit;
        } else if (u <= 5) {
            a.ticks = std::int16_t(2 * u);
            a.step = 0.5f * unit;
        } else if (u <= 19) {
            a.ticks = std::int16_t(u);
            a.step = unit;
        } else {
            a.ticks = 10;
            a.step = 0.2f * pow10f(q + 1);
        }
    }
    a.exp = std::int16_t(p);
    a.mlo = tlo;
    a.mhi = thi;
    a.res = std::int16_t(q);
    a.frac = 1.0f / float(a.ticks);
    // The axis ends reach the data: an end that lies on a tick by the rule above is the data's
    // own value, so that a point there lies on the axis, also once the axes are frozen.
    const double end_hi = std::max(pow10d(p) * thi, double(hi));
    const double end_lo = std::min(pow10d(p) * tlo, double(lo));
    out.hi = float(std::clamp(end_hi, -double(FLT_MAX), double(FLT_MAX)));
    out.lo = float(std::clamp(end_lo, -double(FLT_MAX), double(FLT_MAX)));
    out.fits = std::fabs(end_hi) <= FLT_MAX && std::fabs(end_lo) <= FLT_MAX &&
               double(out.hi) - double(out.lo) <= FLT_MAX;
    return out;
}

bool axes_reach(float lo, float hi, bool log) {
    if (!(lo == lo) || !(hi == hi)) return false;
    if (log)
        return lo >= log_reach_lo && hi <= log_reach_hi && lo <= log_reach_hi && hi >= log_reach_lo;
    float estimate = 0;
    return axis_layout(lo, hi, estimate).fits;
}

bool limit_to_axes(float& lo, float& hi, bool log) {
    if (axes_reach(lo, hi, log)) return false;
    const float bottom = log ? log_reach_lo : -linear_reach,
                top = log ? log_reach_hi : linear_reach;
    const float want_lo = finite_single(std::min(lo, hi)), want_hi = finite_single(std::max(lo, hi));
    lo = std::clamp(want_lo, bottom, top);
    hi = std::clamp(want_hi, bottom, top);
    if (log) return true;
    // The ends cut to the reach are moved out again, both alike and then each alone, as far as a
    // layout still fits (1E38 ... 3.4E38 keeps 1E38 ... 3E38), by halving between what fits and
    // what does not.
    const double in_lo = lo, in_hi = hi;
    auto widen = [&](bool move_lo, bool move_hi) {
        auto at = [&](double t, float& l, float& h) {
            l = move_lo ? float(in_lo + t * (double(want_lo) - in_lo)) : lo;
            h = move_hi ? float(in_hi + t * (double(want_hi) - in_hi)) : hi;
            return axes_reach(l, h, false);
        };
        double in = 0, out = 1;
        for (int i = 0; i < 60; ++i) {
            const double mid = (in + out) / 2;
            float l, h;
            (at(mid, l, h) ? in : out) = mid;
        }
        at(in, lo, hi);
    };
    const bool cut_lo = lo > want_lo, cut_hi = hi < want_hi;
    if (cut_lo && cut_hi) widen(true, true);
    if (cut_hi) widen(false, true);
    if (cut_lo) widen(true, false);
    return true;
}

bool plain_labels(const AxisLayout& a) {
    return a.res > -2 && std::abs(a.exp) < 2;
}

TickLabel tick_label(const AxisLayout& a, int k) {
    const int q = a.res, p = a.exp;
    // The tick mantissa cut to one digit below the resolution, as a whole number of 10^(q-1).
    float cut = std::floor(pow10f(1 - q) * (float(k) * a.step + a.mlo + pow10f(q - 2)));
    // The text is made from the digits of the whole number, not from a binary value, so that
    // it is the short decimal of the tick (a double of 0.56 has 0.5600000000000001 as its 16
    // digits).
    const long long n = std::isfinite(cut) ? (long long)std::clamp(double(cut), -1e15, 1e15) : 0;
    TickLabel out;
    out.zero = n == 0;
    if (!plain_labels(a)) {
        out.text = decimal_text(n, q - 1);
    } else if (p >= 0) {
        out.text = decimal_text(n, q - 1 + p);
    } else {
        const double ten = pow10d(2 - q);  // n for a mantissa of 10
        if (n == 0)
            out.text = " 0";
        else if (double(n) == ten)
            out.text = "1.0";
        else if (double(n) == -ten)
            out.text = "-1.0";
        else
            out.text = decimal_text(n, q - 2);
    }
    return out;
}

LogAxis log_axis_layout(float from, float to) {
    LogAxis out;
    // Held within the decades of the singles, so that the count of decades stays small.
    from = std::clamp(finite_single(from), log_reach_lo, log_reach_hi);
    to = std::clamp(finite_single(to), log_reach_lo, log_reach_hi);
    int hi = int(std::ceil(to)), lo = int(std::floor(from));
    if (hi < lo) std::swap(lo, hi);
    if (hi == lo) {
        if (hi < int(log_reach_hi))
            ++hi;
        else
            --lo;
    }
    out.dec_hi = float(hi);
    out.dec_lo = float(lo);
    out.decades = std::int16_t(hi - lo);
    return out;
}

std::string decade_label(int e) {
    if (e == 0) return "  1";
    if (e == 1) return " 10";
    return "10^" + std_text(e);
}

std::string decade_plot_label(int e, bool yaxis) {
    if (e == 0) return yaxis ? "  1" : "1";
    if (e == 1) return yaxis ? " 10" : "10";
    return "10]" + int_text(e) + "[";
}

}  // namespace kv
