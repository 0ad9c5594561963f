// Axis settings and the range and layout of the current plot, in plot units (log10 values on a
// logarithmic axis).
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// One axis's tick layout, as the linear layout computes it.
struct AxisLayout {
    std::int16_t exp = 0;    // power of ten factored out: axis end = mantissa * 10^exp
    std::int16_t units = 0;  // 10^res units spanned by mhi - mlo
    std::int16_t ticks = 0;  // tick intervals
    float frac = 0;          // 1 / ticks
    float step = 0;          // mantissa difference between neighbouring ticks
    float mlo = 0, mhi = 0;  // mantissas of the axis ends
    std::int16_t res = 0;    // label resolution exponent, never above 0
};

struct AxisState {
    // Settings.
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    std::string xfixed, yfixed;  // "Y": the axis keeps its limits
    bool axes_set = false;       // limits set by the user: points outside are skipped
    bool replot = false;         // frame and axes must be drawn anew
    bool logx = false, logy = false;
    bool rawstore = false;   // a new set enters the store unconverted
    bool firstplot = false;  // nothing plotted yet
    float xmin_set = 0, xmax_set = 0, ymin_set = 0, ymax_set = 0;

    // Range and axes of the current plot.
    float xfrom = 0, xto = 0, yfrom = 0, yto = 0;
    float xfrom_axes = 0, xto_axes = 0, yfrom_axes = 0, yto_axes = 0;
    float xaxis_lo = 0, xaxis_hi = 0, yaxis_lo = 0, yaxis_hi = 0;
    float xdec_lo = 0, xdec_hi = 0, ydec_lo = 0, ydec_hi = 0;
    std::int16_t xdecades = 0, ydecades = 0;
    float xspan = 0, yspan = 0;

    // Tick layouts: xaxis_exp, xaxis_units, ... and yaxis_exp, ...
    std::int16_t xaxis_exp = 0, xaxis_units = 0, xaxis_ticks = 0, xaxis_res = 0;
    float xaxis_frac = 0, xaxis_step = 0, xaxis_mlo = 0, xaxis_mhi = 0;
    std::int16_t yaxis_exp = 0, yaxis_units = 0, yaxis_ticks = 0, yaxis_res = 0;
    float yaxis_frac = 0, yaxis_step = 0, yaxis_mlo = 0, yaxis_mhi = 0;

    // The exponent estimate of the last linear layout (either axis), used when hi is 0.
    float layout_estimate = 0;
    // The range was cut to what the axes can show: points outside the axes are not drawn.
    bool clipped = false;
};

}  // namespace kv
