// The cursor over the plot: its two modes, the read-out on row 25, breaks, seek and zoom corners.
#include "cursor/cursor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "data/store.h"
#include "platform/keys.h"
#include "plot/draw_set.h"
#include "ui/numtext.h"

namespace kv {

namespace {

// The help rows. Their spacing differs from one to the next; each is kept as the user knows it.
constexpr std::string_view help_point =
    "arrow-keys:move (shift:more) I:Insert break S:Seek Esc:main menu";
constexpr std::string_view help_after_break =
    "arrow keys:move (shift: more) I:Insert break  S:Seek  Esc:main menu";
constexpr std::string_view help_free =
    "arrow-keys:move (shift:more)I:Insert-break S:Seek Esc:main menu";
constexpr std::string_view help_zoom =
    "arrow-keys:move (shift:more)  Position cursor at one corner, then press C";
constexpr std::string_view help_corner =
    "Now move cursor to diagonally opposite corner and press Esc key";

float pow10f(float v) {
    return float(std::pow(10.0, double(v)));
}

void help_row(Program& p, std::string_view text) {
    p.ui.clear_prompt_row();
    p.ui.print(text);
}

void mode_field(Program& p, std::string_view text) {
    p.ui.clear_status_right();
    p.ui.print(text);
}

// A set whose points are not in memory has none to jump to (a zoom goes on with a free cursor).
int point_count(const Program& p) {
    const std::size_t c = std::size_t(p.store.curset);
    return p.store.missing[c] ? 0 : p.store.setcount[c];
}

// The cursor onto point cursorpoint, with its store values.
void from_point(Program& p) {
    CursorState& c = p.cursor;
    const Store& st = p.store;
    std::size_t i = std::size_t(c.cursorpoint);
    c.cursorx = st.xwork[i] - p.geo.char_dx;
    c.cursory = st.ywork[i] - p.geo.char_dy;
    std::size_t pos = std::size_t(st.setstart[std::size_t(st.curset)] + c.cursorpoint - 1);
    c.cursorvalx = st.xstore[pos];
    c.cursorvaly = st.ystore[pos];
}

// The free cursor has no bounds, so off a wide axis its value may pass the largest single:
// it is held there, so the position field and a Zoom corner stay finite.
float largest_at_most(float v) {
    constexpr float top = std::numeric_limits<float>::max();
    return std::clamp(v, -top, top);
}

// The axis values at the centre of the free cursor, in plot units.
void free_values(Program& p) {
    CursorState& c = p.cursor;
    const AxisState& ax = p.axes;
    c.cursorvalx = largest_at_most(ax.xspan * (c.cursorx + p.geo.char_dx) + ax.xaxis_lo);
    c.cursorvaly = largest_at_most(ax.yspan * (c.cursory + p.geo.char_dy) + ax.yaxis_lo);
}

// The values to data units on logarithmic axes (unless they already are), then the
// position field.
void show_position(Program& p, bool to_data_units = true) {
    CursorState& c = p.cursor;
    if (to_data_units) {
        if (p.axes.logx) c.cursorvalx = largest_at_most(pow10f(c.cursorvalx));
        if (p.axes.logy) c.cursorvaly = largest_at_most(pow10f(c.cursorvaly));
    }
    std::string text;
    if (c.pointjump) text = "Point #" + printed_number(c.cursorpoint) + ":  ";
    text += "X=" + num_text(c.cursorvalx) + " Y=" + num_text(c.cursorvaly);
    p.ui.clear_status_left();
    p.ui.print(text);
}

// The cross by exclusive-or when it lies wholly inside the window, and with it the
// zoom box once a corner is marked. Called a second time with nothing changed, it erases both.
void draw_cursor(Program& p) {
    const CursorState& c = p.cursor;
    const Geometry& g = p.geo;
    bool inside = -g.mleft < c.cursorx && c.cursorx + 2 * g.char_dx < 1 + g.mright &&
                  c.cursory < 1 + g.mtop && c.cursory + 2 * g.char_dy > -g.mbottom;
    if (!inside) return;
    Screen& screen = p.ui.screen();
    screen.put_image(c.cursorx, c.cursory, p.images.cross, PutMode::exclusive_or);
    if (c.cornerset) {
        const AxisState& ax = p.axes;
        FrameMap map{ax.xaxis_lo, ax.xspan, ax.yaxis_lo, ax.yspan, ax.logx, ax.logy};
        dotted_box(screen, map, p.images.dot, c.dotspacing, c.cursorvalx, c.cursorvaly, c.corner1x,
                   c.corner1y);
    }
}

void enter_zoom(Program& p) {
    CursorState& c = p.cursor;
    const AxisState& ax = p.axes;
    c.pointjump = false;
    mode_field(p, "Free  P:switch to point-jump");
    // The centre of the frame, in data units: the geometric mean of the ends on a log axis.
    auto middle = [](bool log, float lo, float hi, float declo, float dechi) {
        if (log)
            return float(std::sqrt(std::pow(10.0, double(declo)) * std::pow(10.0, double(dechi))));
        return (lo + hi) / 2;
    };
    c.cursorvalx = middle(ax.logx, ax.xaxis_lo, ax.xaxis_hi, ax.xdec_lo, ax.xdec_hi);
    c.cursorvaly = middle(ax.logy, ax.yaxis_lo, ax.yaxis_hi, ax.ydec_lo, ax.ydec_hi);
    c.cursorx = 0.5f - p.geo.char_dx;
    c.cursory = 0.5f - p.geo.char_dy;
    help_row(p, help_zoom);
    show_position(p, false);
}

void enter_free_at_middle(Program& p) {
    // A set without points has nothing to jump to: the free cursor starts in the middle.
    CursorState& c = p.cursor;
    c.pointjump = false;
    mode_field(p, "Free  P:Switch to Point-jump");
    help_row(p, help_free);
    c.cursorx = 0.5f - p.geo.char_dx;
    c.cursory = 0.5f - p.geo.char_dy;
    free_values(p);
    show_position(p);
}

void enter_point_jumping(Program& p) {
    CursorState& c = p.cursor;
    c.pointjump = true;
    mode_field(p, "Point Jumping  F:Switch to free");
    help_row(p, help_point);
    // The set may have been replaced or shortened since the cursor was last used.
    c.cursorpoint = std::int16_t(std::clamp<int>(c.cursorpoint, 1, point_count(p)));
    from_point(p);
    show_position(p);
}

void insert_break(Program& p) {
    CursorState& c = p.cursor;
    std::size_t set = std::size_t(p.store.curset);
    std::int16_t& nb = c.nbreaks[set];
    if (nb >= maxbreaks) {
        p.ui.show_message("Only 9 breaks per file allowed");
        return;
    }
    ++nb;
    c.breaks[std::size_t(nb)][set] = c.cursorpoint;
    p.ui.clear_status_left();
    p.ui.print("Breakpoint for end of subset #" + printed_number(nb) + " set at");
    p.ui.wait_seconds(1.1);
    if (p.app.colourscreen) ++p.plot.subsetcolour;
    draw_points(p, c.cursorpoint, point_count(p));
    if (!c.zoommode) help_row(p, help_after_break);
}

void seek(Program& p) {
    CursorState& c = p.cursor;
    int j = seek_reversal(p.store.xwork.data(), point_count(p), c.cursorpoint);
    if (j > 0) {
        c.cursorpoint = std::int16_t(j);
        return;
    }
    p.ui.clear_status_left();
    p.ui.print("Reversal not found-- <CR> to continue");
    p.ui.wait_key();
}

bool is_key(const std::string& k, char c) {
    return k.size() == 1 && (k[0] == c || k[0] == c + 32);
}
bool is_scan(const std::string& k, int scan) {
    return key::is_extended(k) && key::last(k) == scan;
}

// A key in point-jumping mode; every key ends with the position from the point.
void point_key(Program& p, const std::string& k) {
    CursorState& c = p.cursor;
    const int n = point_count(p);
    int cp = c.cursorpoint;
    if (is_scan(k, key::down) || is_scan(k, key::left)) {
        if (cp > 1) --cp;
    } else if (is_scan(k, key::up) || is_scan(k, key::right)) {
        if (cp < n) ++cp;
    } else if (k == "2" || k == "4") {
        if (cp > 10) cp -= 10;
    } else if (k == "6" || k == "8") {
        if (cp < n - 10) cp += 10;
    } else if (is_key(k, 'I')) {
        insert_break(p);
    } else if (is_key(k, 'S')) {
        seek(p);
        cp = c.cursorpoint;
    } else if (is_key(k, 'F')) {
        if (!c.zoommode) help_row(p, help_free);
        c.pointjump = false;
        mode_field(p, "Free  P:Switch to Point-jump");
    }
    c.cursorpoint = std::int16_t(cp);
    from_point(p);
    show_position(p);
}

// A key in free mode; the free cursor has no bounds.
void free_key(Program& p, const std::string& k) {
    CursorState& c = p.cursor;
    const Geometry& g = p.geo;
    if (is_scan(k, key::left))
        c.cursorx -= g.stepx;
    else if (is_scan(k, key::right))
        c.cursorx += g.stepx;
    else if (is_scan(k, key::up))
        c.cursory += g.stepy;
    else if (is_scan(k, key::down))
        c.cursory -= g.stepy;
    else if (k == "4")
        c.cursorx -= 10 * g.stepx;
    else if (k == "6")
        c.cursorx += 10 * g.stepx;
    else if (k == "8")
        c.cursory += 10 * g.stepy;
    else if (k == "2")
        c.cursory -= 10 * g.stepy;
    else if (is_key(k, 'P') && point_count(p) > 0) {
        if (!c.zoommode) help_row(p, help_point);
        c.pointjump = true;
        mode_field(p, "Point Jumping  F:switch to free");
        const Store& st = p.store;
        c.cursorpoint = std::int16_t(nearest_point(st.xwork.data(), st.ywork.data(), point_count(p),
                                                   c.cursorx + g.char_dx, c.cursory + g.char_dy));
        from_point(p);
        show_position(p);
        return;
    }
    free_values(p);
    show_position(p);
}

}  // namespace

void cursor(Program& p) {
    CursorState& c = p.cursor;
    if (p.store.curset < 1) return;
    if (!c.zoommode && !current_in_memory(p)) return;
    p.plot.subsetcolour = p.plot.setcolour[std::size_t(p.store.curset)];
    if (c.zoommode)
        enter_zoom(p);
    else if (point_count(p) > 0)
        enter_point_jumping(p);
    else
        enter_free_at_middle(p);

    for (;;) {
        draw_cursor(p);
        // Shift with an ordinary arrow steps as the shifted keypad arrow does.
        std::string k = key::keypad_digit(p.ui.wait_key());
        draw_cursor(p);  // the same exclusive-or again: the screen is as it was
        if (k.size() == 1 && k[0] == key::esc) return;
        if (c.zoommode && is_key(k, 'C')) {
            c.corner1x = c.cursorvalx;
            c.corner1y = c.cursorvaly;
            c.cornerset = true;
            help_row(p, help_corner);
        }
        if (c.pointjump)
            point_key(p, k);
        else
            free_key(p, k);
    }
}

int seek_reversal(const float* x, int n, int from) {
    auto sgn = [](float v) { return (v > 0) - (v < 0); };
    int start = from + 10;
    if (start + 3 >= n - 4) return 0;
    int d = sgn(x[start + 3] - x[start]);
    // Three steps in a row against the direction ahead, so a single noisy point is no reversal.
    for (int j = start + 4; j <= n - 4; ++j)
        if (sgn(x[j + 1] - x[j]) == -d && sgn(x[j + 2] - x[j + 1]) == -d &&
            sgn(x[j + 3] - x[j + 2]) == -d)
            return j;
    return 0;
}

int nearest_point(const float* x, const float* y, int n, float cx, float cy) {
    int best = 0;
    double bestd = 0;
    for (int i = 1; i <= n; ++i) {
        double dx = double(x[i]) - cx, dy = double(y[i]) - cy;
        double d = dx * dx + dy * dy;
        if (best == 0 || d < bestd) {
            best = i;
            bestd = d;
        }
    }
    return best;
}

}  // namespace kv
