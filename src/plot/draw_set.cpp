// Drawing data sets: the legend, the subsets, the points with their lines and symbols, and the
// interrupt key.
#include "plot/draw_set.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/symbols.h"
#include "data/store.h"
#include "plot/label_writer.h"
#include "ui/numtext.h"

namespace kv {

namespace {

std::string n(float v) {
    return num_text(double(v));
}

std::string pa(float x, float y) {
    return "PA" + n(x) + "," + n(y) + ";";
}

void legend(Program& p) {
    const Store& st = p.store;
    Console& ui = p.ui;
    auto entry = [&](std::size_t i) {
        const std::string& sym = st.symbol[i];
        return sym.empty() ? std::string(" ") : "(" + sym + ") ";
    };
    std::string text;
    int j = st.curset + 1;
    for (int i = st.curset; i > 0; --i) {
        const std::string& name = st.setname[std::size_t(i)];
        if (!(text.size() + name.size() + 3 < 79)) break;
        text += name + entry(std::size_t(i));
        j = i;
    }
    ui.clear_status_row();
    if (!p.app.colourscreen) {
        ui.print(text);
        return;
    }
    // Coloured, from the last set down; an entry beyond column 79 is dropped by the text row.
    Screen& s = ui.screen();
    for (int i = st.nsets; i >= j; --i) {
        const std::size_t k = std::size_t(i);
        s.set_text_colour(p.plot.setcolour[k]);
        ui.print(st.setname[k]);
        s.set_text_colour(symbol_colour(st.symbol[k]));
        ui.print(entry(k));
    }
    s.set_text_colour(1);
}

}  // namespace

bool drawn_as_shape(const Store& st, std::size_t set) {
    return st.shapesym[set] && plotter_draws_shape(st.symbol[set]);
}

void screen_symbol(Program& p, float x, float y, std::string_view symbol) {
    if (p.plot.keysym_off) return;
    const Image* img = p.images.for_symbol(symbol);
    if (img) p.ui.screen().put_image(x - p.geo.sym_dx, y - p.geo.sym_dy, *img, PutMode::overwrite);
}

void plotter_shape(Program& p, std::string_view symbol) {
    const float k = p.plot.symstretch;
    if (symbol == "T")
        plotter_line(p, "UC-99,-2," + n(-1.2f * k) + ",99,2," + n(3.46f * k) + ",2," +
                            n(-3.46f * k) + ",-4,0;");
    else if (symbol == "S")
        plotter_line(
            p, "UC-99,-2," + n(-2 * k) + ",99,0," + n(4 * k) + ",4,0,0," + n(-4 * k) + ",-4,0;");
    else if (symbol == "D")
        plotter_line(p, "UC-99,0," + n(-2 * k) + ",99,-2," + n(2 * k) + ",2," + n(2 * k) + ",2," +
                            n(-2 * k) + ",-2," + n(-2 * k) + ";");
}

void draw_symbol(Program& p, float x, float y, std::string_view symbol, std::string_view fill,
                 bool shape, bool nolines) {
    const PlotState& pl = p.plot;
    const bool plotter = pl.toplotter;
    if (plotter) plotter_line(p, "PU;");
    screen_symbol(p, x, y, symbol);
    if (!plotter) return;
    if (shape) {
        plotter_shape(p, symbol);
        plotter_line(p, "CP-1,0;");
    }
    if (fill == "F") {
        // Filled: nested outlines shrinking by a quarter percent down to a quarter percent.
        for (float w = pl.symw - 0.25f; w >= 0.25f; w -= 0.25f) {
            plotter_line(p, "SR" + n(w) + "," + n(pl.symh * w / pl.symw) + ";");
            if (shape) {
                plotter_shape(p, symbol);
                plotter_line(p, "CP-1,0;");
            } else {
                plotter_line(p, pa(x * pl.S, y * pl.S));
            }
        }
        plotter_line(p, "SR" + n(pl.symw) + "," + n(pl.symh) + ";");
    }
    if (!nolines) plotter_line(p, "PD;");
}

void draw_points(Program& p, int first, int last) {
    Store& st = p.store;
    PlotState& pl = p.plot;
    const AxisState& ax = p.axes;
    Console& ui = p.ui;
    Screen& s = ui.screen();
    const std::size_t c = std::size_t(st.curset);
    ui.clear_prompt_row();
    ui.print("Type Q (no CR) to interrupt plot");
    plotter_line(p, "SR" + n(pl.symw) + "," + n(pl.symh) + ";");

    // Only points of the set are read, whatever the breaks say.
    first = std::max(first, 1);
    last = std::min(last, int(st.setcount[c]));
    const std::string& symbol = st.symbol[c];
    const std::string& fill = p.hardcopy.symfill[c];
    const bool shape = drawn_as_shape(st, c), dots = pl.noline[c] != 0, plotter = pl.toplotter;
    const int start = st.setstart[c];
    // Without the plotter a symbol is only its screen image, looked up once for the set.
    const Image* image = pl.keysym_off ? nullptr : p.images.for_symbol(symbol);
    const float sym_dx = p.geo.sym_dx, sym_dy = p.geo.sym_dy;
    // A point within the last unit of single precision of an axis end lies on it: a decimal
    // limit and the same decimal read from a file may be held as the singles either side of it.
    const float xlo = std::nextafter(ax.xaxis_lo, -HUGE_VALF),
                xhi = std::nextafter(ax.xaxis_hi, HUGE_VALF);
    const float ylo = std::nextafter(ax.yaxis_lo, -HUGE_VALF),
                yhi = std::nextafter(ax.yaxis_hi, HUGE_VALF);
    // The points of the lines on the screen's scale, a block at a time (points b0 ... b1): their
    // divisions done together rather than one line after another.
    constexpr int block = 256;
    double bx[block + 1], by[block + 1];
    int b0 = -1, b1 = -1;
    for (int i = first; i <= last; ++i) {
        if (ax.axes_set || ax.clipped) {
            const std::size_t at = std::size_t(start + i - 1);
            float sx = st.xstore[at], sy = st.ystore[at];
            if (!(sx >= xlo && sx <= xhi && sy >= ylo && sy <= yhi)) {
                pl.penlifted = true;
                plotter_line(p, "PU;");
                continue;
            }
        }
        const float x = st.xwork[std::size_t(i)], y = st.ywork[std::size_t(i)];
        if (plotter) {
            plotter_line(p, pa(x * pl.S, y * pl.S));
            if (!symbol.empty()) draw_symbol(p, x, y, symbol, fill, shape, dots);
        } else if (image) {
            s.put_image(x - sym_dx, y - sym_dy, *image, PutMode::overwrite);
        }
        if (dots) {
            s.pset(x, y, pl.subsetcolour);
            plotter_line(p, "PD;PU;");
        } else if (i == first || pl.penlifted) {
            plotter_line(p, "PD;");
            pl.penlifted = false;
        } else {
            if (i - 1 < b0 || i > b1) {
                b0 = i - 1;
                b1 = std::min(last, b0 + block);
                s.scale_points(&st.xwork[std::size_t(b0)], &st.ywork[std::size_t(b0)],
                               b1 - b0 + 1, bx, by);
            }
            s.line_scaled(bx[i - 1 - b0], by[i - 1 - b0], bx[i - b0], by[i - b0],
                          pl.subsetcolour);
        }

        std::string k = ui.poll_key();
        if (k == "Q" || k == "q") {
            b0 = b1 = -1;  // the screen may change under the question
            ui.clear_prompt_row();
            ui.print("Stopped after point " + printed_number(i));
            if (ui.input("  Type C to cont. or N for next file") == "N") break;
        }
    }
}

void draw_set(Program& p) {
    Store& st = p.store;
    PlotState& pl = p.plot;
    AxisState& ax = p.axes;
    Console& ui = p.ui;
    const std::size_t c = std::size_t(st.curset);
    ax.xspan = ax.xaxis_hi - ax.xaxis_lo;
    ax.yspan = ax.yaxis_hi - ax.yaxis_lo;
    legend(p);
    normalise_current(p);
    pl.subsetcolour = pl.setcolour[c];
    // Symbol mode stays in force until the next "SM": a set drawn with shapes must not inherit
    // the character of the set before it.
    if (!drawn_as_shape(st, c))
        symbol_mode(p, st.symbol[c]);
    else if (pl.symbol_mode)
        symbol_mode(p, "");
    if (pl.linestyle == "F") {
        flashing_display(p);
        return;
    }

    CursorState& cs = p.cursor;
    const int nbreaks = std::clamp(int(cs.nbreaks[c]), 0, maxbreaks);
    cs.breaks[0][c] = 1;
    cs.breaks[std::size_t(nbreaks + 1)][c] = st.setcount[c];
    for (int k = 1; k <= nbreaks + 1; ++k) {
        if (pl.toplotter) {
            ui.clear_prompt_row();
            std::string a = ui.input_count("Pen # for next dataset (<2>)");
            double pen = a.empty() ? 2 : round_half_even(read_number(a));
            pl.pen = std::int16_t(std::clamp(pen, -32768.0, 32767.0));
            plotter_line(p, "SP" + printed_number(pl.pen) + ";");
        }
        draw_points(p, cs.breaks[std::size_t(k - 1)][c], cs.breaks[std::size_t(k)][c]);
        if (p.app.colourscreen) ++pl.subsetcolour;
        plotter_line(p, "PU;SP;");
        if (k <= nbreaks && !pl.toplotter && !p.app.colourscreen) {
            ui.clear_prompt_row();
            ui.input("Hit <CR> for the next subset");
        }
    }
}

}  // namespace kv
