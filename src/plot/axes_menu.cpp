// The Axes menu: typed limits, zoom, frozen or automatic rescaling, logarithmic axes, refresh.
#include "plot/axes_menu.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "plot/axis_layout.h"
#include "plot/pipeline.h"

namespace kv {

namespace {

// Runs the Axes menu until a choice ends it, then redraws the plot at most once. The choices do
// not plot by themselves: they change AxisState, where "Y" in xfixed or yfixed pins an axis's
// limits and replot asks for the redraw on leaving. X-set, Y-set, No-rescale and Log-plots return
// to the menu, so several settings can be combined first. Limits set while an axis is logarithmic
// are stored as decades, not as the typed or marked values.
std::string item(std::string_view text, bool dashed) {
    return dashed ? std::string(text.size(), '-') : std::string(text);
}

// One axis's settings, so that X-set and Y-set share their steps.
struct AxisLimits {
    const char* name;  // "X" or "Y"
    bool log;
    // References into AxisState, so set_limits changes the real settings although it takes this
    // struct as const.
    float &lo, &hi, &from, &to, &lo_set, &hi_set;
    std::string& fixed;
};

// Asks for one limit; false when the answer was refused (and the menu is shown again).
bool ask_limit(Program& p, const AxisLimits& a, const char* which, float& value) {
    Console& ui = p.ui;
    ui.clear_prompt_row();
    double v = ui.input_number(std::string(which) + " " + a.name);
    // Zero is refused as well, since it has no logarithm; value is left untouched.
    if (a.log && v <= 0) {
        ui.show_message("Negative numbers not allowed on log axis");
        return false;
    }
    // Tested before the cast, because converting a double beyond float's range is undefined.
    if (std::fabs(v) > FLT_MAX) {
        ui.show_message("Number too large");
        return false;
    }
    value = float(v);
    return true;
}

void set_limits(Program& p, const AxisLimits& a) {
    AxisState& ax = p.axes;
    float v = 0;
    if (!ask_limit(p, a, "Minimum", v)) return;
    // Stored before the maximum is asked for, so a refused maximum leaves the new minimum beside
    // the old maximum, with the redraw still due.
    a.lo = a.log ? float(decade_floor(v)) : v;
    a.from = a.lo;
    a.lo_set = a.lo;
    a.fixed = "Y";
    ax.axes_set = true;
    ax.replot = true;
    if (!ask_limit(p, a, "Maximum", v)) return;
    a.hi = a.log ? float(decade_ceil(v)) : v;
    // Both limits typed as 100 give the same decade; one is added, as an axis of no decades would
    // have no length.
    if (a.log && a.hi == a.lo) a.hi = a.hi + 1;
    // A minimum above the maximum: the two are taken the other way round.
    if (a.lo > a.hi) {
        // Minimum 8 and maximum 3 end as 3 and 8. from and lo_set already hold the old minimum and
        // are written again; to and hi_set follow below.
        std::swap(a.lo, a.hi);
        a.from = a.lo;
        a.lo_set = a.lo;
    }
    a.to = a.hi;
    a.hi_set = a.hi;
}

void zoom(Program& p) {
    AxisState& ax = p.axes;
    CursorState& cs = p.cursor;
    cs.zoommode = true;
    cs.cornerset = false;
    // The two corners are read from the cursor state once this returns; the mode flags are cleared
    // before any way out.
    p.hooks.run_cursor(p);
    cs.cornerset = false;
    cs.zoommode = false;
    const float x1 = cs.corner1x, y1 = cs.corner1y, x2 = cs.cursorvalx, y2 = cs.cursorvaly;
    // On a logarithmic axis a corner must be a positive value (the first corner is 0 and 0 until
    // one has been marked).
    bool possible = x1 != x2 && y1 != y2 && !(ax.logx && std::min(x1, x2) <= 0) &&
                    !(ax.logy && std::min(y1, y2) <= 0);
    if (!possible) {
        p.ui.show_message("Sorry, you have set impossible axes. They will be ignored.");
        return;
    }
    // The corners may be marked in any order: x values 8 and 3 give 3 to 8.
    ax.xmin = std::min(x1, x2);
    ax.xmax = std::max(x1, x2);
    ax.ymin = std::min(y1, y2);
    ax.ymax = std::max(y1, y2);
    if (ax.logx) {
        ax.xmin = decade_floor(ax.xmin);
        ax.xmax = decade_ceil(ax.xmax);
    }
    if (ax.logy) {
        ax.ymin = decade_floor(ax.ymin);
        ax.ymax = decade_ceil(ax.ymax);
    }
    ax.xfixed = ax.yfixed = "Y";
    ax.axes_set = true;
    ax.replot = true;
}

void no_rescale(Program& p) {
    AxisState& ax = p.axes;
    p.ui.clear_status_row();
    p.ui.print("Automatic axis rescaling off");
    ax.xfixed = ax.yfixed = "Y";
    // Takes the limits that draw_axes last laid out. The picture already shows them, so no redraw
    // is asked for.
    ax.xmin = ax.logx ? ax.xdec_lo : ax.xaxis_lo;
    ax.xmax = ax.logx ? ax.xdec_hi : ax.xaxis_hi;
    ax.ymin = ax.logy ? ax.ydec_lo : ax.yaxis_lo;
    ax.ymax = ax.logy ? ax.ydec_hi : ax.yaxis_hi;
    ax.axes_set = true;
}

// Fixed limits of an axis that has just become logarithmic turn into decades. Limits of 0 or
// below have no decade: that axis follows the data again.
void limits_to_decades(Program& p, float& lo, float& hi, std::string& fixed) {
    // An axis that follows the data has no fixed limits to convert.
    if (fixed != "Y") return;
    if (lo <= 0 || hi <= 0) {
        p.ui.show_message("Negative numbers not allowed on log axis");
        fixed = "N";
        return;
    }
    lo = decade_floor(lo);
    hi = decade_ceil(hi);
}

void log_plots(Program& p) {
    AxisState& ax = p.axes;
    Console& ui = p.ui;
    if (!ax.firstplot) {
        ui.clear_prompt_row();
        // Serves as a pause: the answer is dropped, and logx and logy stay as they were.
        ui.input("Sorry, you must select log axes before doing a screen plot (CR to cont.)");
        return;
    }
    ax.rawstore = false;
    ax.logx = ui.ask_yes_no("log x-axis <N>") == "Y";
    ax.logy = ui.ask_yes_no("log y-axis <N>") == "Y";
    if (ax.logx) limits_to_decades(p, ax.xmin, ax.xmax, ax.xfixed);
    if (ax.logy) limits_to_decades(p, ax.ymin, ax.ymax, ax.yfixed);
    // limits_to_decades may have released an axis; axes_set stays on while either one is still
    // fixed.
    if (ax.xfixed != "Y" && ax.yfixed != "Y") ax.axes_set = false;
}

}  // namespace

void axes_menu(Program& p) {
    AxisState& ax = p.axes;
    Store& st = p.store;
    Console& ui = p.ui;
    ax.replot = false;
    for (bool done = false; !done;) {
        const bool none = st.nsets == 0;
        // Read again on each round, since the choices change them. A barred item turns into
        // dashes, which match none of the names compared below.
        const bool xf = ax.xfixed == "Y", yf = ax.yfixed == "Y";
        std::vector<std::string> items = {
            "X-set",
            "Y-set",
            item("Zoom", none || st.unplotted),
            item("No-rescale", none || (st.nsets == 1 && st.unplotted) || (xf && yf)),
            "Log-plots",
            item("Refresh", none || st.unplotted),
            item("Auto-scale", !xf && !yf),
            "Main-menu",
        };
        std::string choice = ui.menu_bar(items);
        if (choice == "Y-set") {
            set_limits(p, {"Y", ax.logy, ax.ymin, ax.ymax, ax.yfrom, ax.yto, ax.ymin_set,
                           ax.ymax_set, ax.yfixed});
        } else if (choice == "X-set") {
            set_limits(p, {"X", ax.logx, ax.xmin, ax.xmax, ax.xfrom, ax.xto, ax.xmin_set,
                           ax.xmax_set, ax.xfixed});
        } else if (choice == "Zoom") {
            zoom(p);
            // Leaves the menu even when the zoom was refused.
            done = true;
        } else if (choice == "No-rescale") {
            no_rescale(p);
        } else if (choice == "Log-plots") {
            log_plots(p);
        } else if (choice == "Refresh") {
            ax.replot = true;
            done = true;
        } else if (choice == "Auto-scale") {
            ax.replot = true;
            ax.yfixed = "N";
            ax.xfixed = "N";
            ax.axes_set = false;
            ui.clear_status_row();
            ui.print("Automatic axis rescaling on");
            done = true;
        } else if (choice == "Main-menu" || choice == "ESC") {
            done = true;
        }
    }
    // Sets not plotted yet are not drawn from here, even after new limits; replot then stays set.
    if (!st.unplotted && st.nsets >= 1 && ax.replot) plot_pipeline(p);
}

}  // namespace kv
