// The axis calculations: decade rounding of typed limits, the linear layout with its tick labels,
// and the logarithmic layout in decades.
#pragma once

#include <cstdint>
#include <string>

#include "core/axes_state.h"

namespace kv {

// Decade exponents of a limit for a logarithmic axis; v must be positive. The factors 0.99 and
// 1.01 keep exact powers of ten on their own exponent and pull values within about one percent of
// a power of ten onto it.
std::int16_t decade_floor(float v);
std::int16_t decade_ceil(float v);

// A linear axis: its tick layout and its end values.
struct LinearAxis {
    AxisLayout layout;
    float lo = 0, hi = 0;
    bool fits = true;  // false: the ends or the span lie beyond single precision (the ends are
                       // then held at the largest singles)
};

// The linear layout of lo ... hi (lo <= hi; a reversed pair is taken the right way round).
// estimate is the exponent estimate of the previous layout of either axis; it is used when hi is
// 0 and is updated. The half-unit layout keeps the axis's previous units, units_before. An end
// within the last unit of single precision of a tick counts as lying on it, and the axis ends
// always take in lo and hi. Any input gives a layout (NaN as 0, infinities as the largest
// singles).
LinearAxis axis_layout(float lo, float hi, float& estimate, std::int16_t units_before = 0);

// What the axes can show. A linear axis reaches every range whose layout fits single precision,
// and at least -1E38 ... 1E38 (every range inside has such a layout); a logarithmic one the
// decades of the singles, 10^-45 to 10^39.
constexpr float linear_reach = 1e38f;
constexpr float log_reach_lo = -45, log_reach_hi = 39;

// True when lo ... hi (plot units) can be laid out on an axis as it is.
bool axes_reach(float lo, float hi, bool log);

// Cuts lo ... hi to the reach of the axes when it goes beyond, keeping as much of it as a layout
// can show; true when it was cut.
bool limit_to_axes(float& lo, float& hi, bool log);

// True when tick labels show the values themselves; otherwise they show mantissas and the axis
// gets the multiplier x10^exp (unless exp is 0).
bool plain_labels(const AxisLayout& a);

struct TickLabel {
    std::string text;
    bool zero = false;  // the mantissa is 0
};

// The label of tick k (0 ... ticks) of a linear axis.
TickLabel tick_label(const AxisLayout& a, int k);

// The standard text of n * 10^e, written from the digits of n: the short decimal, in the form
// std gives that value (a blank or minus, no zero before the point, exponent form below 0.1).
std::string decimal_text(long long n, int e);

// A logarithmic axis over whole decades.
struct LogAxis {
    float dec_lo = 0, dec_hi = 0;
    std::int16_t decades = 0;
};

// The decades that hold from ... to (log10 values). When floor and ceiling coincide the upper
// decade is raised by one, so that the axis never spans 0 decades.
LogAxis log_axis_layout(float from, float to);

// The screen label of decade e: "  1", " 10", else "10^" and std(e).
std::string decade_label(int e);

// The plotter label of decade e in label markup, the exponent raised; 1 and 10 with the blanks
// of the screen labels on the Y axis, without them on the X axis.
std::string decade_plot_label(int e, bool yaxis);

}  // namespace kv
