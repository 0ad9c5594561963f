// "Fits": the range dialogue, the result line on row 25 and the fitted line over the plot.
#include "fit/fits.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/store.h"
#include "ui/numtext.h"

namespace kv {

namespace {

// Results are single-precision values, and are shown as such.
std::string G(double v) {
    return num_text(float(v));
}
std::string E(double v) {
    return short_num_text(float(v));
}

float log10_of(float v) {
    return float(std::log(double(v)) / std::log(10.0));
}

std::string result_line(const Program& p, const LineFit& f) {
    const double ln10 = std::log(10.0);
    const FitState& r = p.fit;
    const bool logx = p.axes.logx, logy = p.axes.logy;
    std::string R = "  R=" + G(r.fit_r);
    if (logy && !logx) return "Y=" + G(std::pow(10.0, f.a)) + "*exp(" + G(f.b * ln10) + "*X)" + R;
    if (logx && !logy)
        return "Y=" + G(f.b / ln10) + "(+/-" + E(r.fit_slope_err / ln10) + ")*ln(X) + " + G(f.a) +
               "(+/-" + E(r.fit_intercept_err) + ")" + R;
    if (logx && logy)
        return "Y=" + G(std::pow(10.0, f.a)) + "*X^" + G(f.b) + "(+/-" + E(r.fit_slope_err) + ")" +
               R;
    return "Intercept=" + G(f.a) + "(+/-" + E(r.fit_intercept_err) + ")" + "  Slope=" + G(f.b) +
           "(+/-" + E(r.fit_slope_err) + ")" + R;
}

}  // namespace

void fits(Program& p) {
    Console& ui = p.ui;
    const AxisState& ax = p.axes;
    FitState& fs = p.fit;
    const Store& st = p.store;
    if (!current_in_memory(p)) return;

    ui.clear_prompt_row();
    float def_lo = ax.logx ? float(std::pow(10.0, double(ax.xdec_lo))) : ax.xaxis_lo;
    fs.fit_initial_x = ui.ask_number("Initial X for fit", def_lo);
    float def_hi = ax.logx ? float(std::pow(10.0, double(ax.xdec_hi))) : ax.xaxis_hi;
    fs.fit_final_x = ui.ask_number("Final X for fit", def_hi);
    if (ax.logx) {
        if (fs.fit_initial_x <= 0 || fs.fit_final_x <= 0) {
            ui.show_message("Negative numbers not allowed on log axis");
            return;
        }
        fs.fit_initial_x = log10_of(fs.fit_initial_x);
        fs.fit_final_x = log10_of(fs.fit_final_x);
    }

    // The points gathered apart: xwork and ywork keep the frame fractions that the cursor and
    // the drawing of the current set go on using.
    std::vector<float> x, y;
    const std::size_t first = std::size_t(st.setstart[std::size_t(st.curset)]);
    const std::size_t count = std::size_t(std::max<int>(0, st.setcount[std::size_t(st.curset)]));
    for (std::size_t pos = first; pos < first + count && pos <= std::size_t(maxpoints); ++pos) {
        float xv = st.xstore[pos];
        if (fs.fit_initial_x <= xv && xv <= fs.fit_final_x) {
            x.push_back(xv);
            y.push_back(st.ystore[pos]);
        }
    }
    if (x.empty()) {
        ui.show_message("No data in the range specified");
        return;
    }
    LineFit f;
    if (!fit_line(x, y, f)) {
        ui.clear_status_row();
        ui.print("Fit needs at least 3 points with different X values");
        return;
    }
    fs.fit_intercept = f.a;
    fs.fit_slope_double = f.b;
    fs.fit_slope = float(f.b);
    fs.fit_intercept_err = float(f.a_err);
    fs.fit_slope_err = float(f.b_err);
    fs.fit_r = float(f.R);

    ui.clear_status_row();
    ui.print(result_line(p, f));
    if (!ax.logx && !ax.logy) {
        // A later "THEORYPOLY" set then reproduces the fitted line.
        p.theory.C[0] = f.a;
        p.theory.C[1] = f.b;
    }

    // The line over the plot, on the screen only; the range ends become frame fractions.
    double y1 = f.a + f.b * fs.fit_initial_x, y2 = f.a + f.b * fs.fit_final_x;
    float v1 = float((y1 - ax.yaxis_lo) / ax.yspan), v2 = float((y2 - ax.yaxis_lo) / ax.yspan);
    fs.fit_initial_x = (fs.fit_initial_x - ax.xaxis_lo) / ax.xspan;
    fs.fit_final_x = (fs.fit_final_x - ax.xaxis_lo) / ax.xspan;
    ui.screen().line(fs.fit_initial_x, v1, fs.fit_final_x, v2, p.app.colourscreen ? 10 : 1);
}

}  // namespace kv
