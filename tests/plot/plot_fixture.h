// A program on its working screen with data sets put in as the reader leaves them, for the
// plotting tests that call the drawing procedures directly.
#pragma once

#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "plot/hpgl_channel.h"
#include "plot/pipeline.h"
#include "support/program_fixture.h"

namespace kvtest {

using Points = std::vector<std::pair<float, float>>;

// A decimal as the reader holds it: the single at or just above it in size.
inline float held(double v) {
    float f = float(v);
    if (std::fabs(double(f)) < std::fabs(v)) f = std::nextafter(f, v < 0 ? -FLT_MAX : FLT_MAX);
    return f;
}

struct PlotProgram {
    explicit PlotProgram(const std::string& keys = "", int card = 8) : t(keys, card) {
        t.initialise();
    }
    kv::Program& p() { return t.p(); }

    // A new set in the work arrays, counted as the reader counts it, waiting for its screen plot.
    void read_set(const std::string& name, const Points& pts) {
        kv::Store& st = p().store;
        st.curname = name;
        st.unplotted = true;
        st.nsets = std::int16_t(st.nsets + 1);
        st.curset = st.nsets;
        const std::size_t c = std::size_t(st.nsets);
        st.setname[c] = name;
        std::int16_t colour = 1;
        if (p().app.colourscreen)
            for (std::size_t i = 1; i < c; ++i)
                colour = std::int16_t(colour + p().cursor.nbreaks[i] + 1);
        p().plot.setcolour[c] = colour;
        st.readcount[c] = std::int16_t(pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) {
            st.xwork[i + 1] = pts[i].first;
            st.ywork[i + 1] = pts[i].second;
        }
    }

    // Reads a set and screen-plots it, with its symbol and line choice.
    void plot_set(const std::string& name, const Points& pts, const std::string& symbol, bool shape,
                  bool lines) {
        read_set(name, pts);
        const std::size_t c = std::size_t(p().store.curset);
        p().store.symbol[c] = symbol;
        p().store.shapesym[c] = shape;
        p().plot.noline[c] = lines ? 0 : -1;
        kv::screen_plot(p());
    }

    // The character and symbol sizes a hard copy's "Go" sets for the standard plot size with a
    // horizontal Y-axis label and default sizes, and the HPGL channel open.
    void start_hard_copy() {
        kv::HardcopyState& hc = p().hardcopy;
        kv::PlotState& pl = p().plot;
        const kv::Geometry& g = p().geo;
        hc.p1x = 1000;
        hc.p1y = 1000;
        hc.p2x = 9000;
        hc.p2y = 6500;
        hc.p1xlab = hc.p1x + 0.08f * (hc.p2x - hc.p1x);
        hc.plotaspect = 2 * (hc.p2x - hc.p1xlab) * hc.basechw / ((hc.p2y - hc.p1y) * hc.basechh);
        pl.symstretch = 1.43f;
        hc.chh = hc.charsize * hc.basechh;
        hc.chw = hc.charsize * hc.basechw;
        pl.symh = hc.symsize * hc.basechh;
        pl.symw = hc.symsize * hc.basechw;
        if (hc.plotaspect > 1.46f) {
            hc.chh = hc.chh * hc.plotaspect / 1.46f;
            pl.symh = pl.symh * hc.plotaspect / 1.46f;
        } else if (hc.plotaspect < 1.45f) {
            hc.chw = hc.chw * 1.45f / hc.plotaspect;
            pl.symw = pl.symw * 1.45f / hc.plotaspect;
        }
        hc.chwu = pl.S * (hc.chw / 100) * (1 + g.mright + g.mleft);
        hc.chhu = pl.S * (hc.chh / 100) * (1 + g.mtop + g.mbottom);
        pl.hpgl = &hpgl;
        pl.toplotter = true;
        pl.plotall = true;
        pl.plotfile = 1;
        p().axes.replot = true;
    }

    std::string row(int r) { return t.screen.text_row(r); }
    int pixel(float x, float y) { return t.screen.point_px(t.screen.to_px(x), t.screen.to_py(y)); }
    // The colour of the first lit pixel of the 3 x 3 pixels around a point (lines drawn between
    // rounded ends may pass a pixel beside it), 0 when none is lit.
    int lit_near(float x, float y) {
        int px = t.screen.to_px(x), py = t.screen.to_py(y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (int c = t.screen.point_px(px + dx, py + dy)) return c;
        return 0;
    }

    TestProgram t;
    kv::MemoryHpglChannel hpgl;
};

}  // namespace kvtest
