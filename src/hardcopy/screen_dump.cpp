// The screen dump: the graph redrawn with room for labels, which are printed as text, while the
// user presses the print-screen key.
#include <algorithm>

#include "hardcopy/hardcopy.h"
#include "hardcopy/labels.h"
#include "plot/pipeline.h"
#include "ui/numtext.h"

namespace kv {

namespace {

void margins(Program& p, float left, float bottom, float extra_top) {
    Geometry& g = p.geo;
    g.mleft = left;
    g.mbottom = bottom;
    screen_metrics(g, p.app.cardtype, p.ui.screen());
    set_plot_window(g, p.ui.screen(), extra_top);
}

// The normal margins come back however the dump ends.
struct DumpMargins {
    explicit DumpMargins(Program& p) : p(p) { margins(p, 0.15f, 0.215f, 0.01f); }
    ~DumpMargins() {
        if (!restored) margins(p, 0.1f, 0.2f, 0);
    }
    void restore() {
        margins(p, 0.1f, 0.2f, 0);
        restored = true;
    }
    DumpMargins(const DumpMargins&) = delete;
    DumpMargins& operator=(const DumpMargins&) = delete;
    Program& p;
    bool restored = false;
};

}  // namespace

void screen_dump(Program& p) {
    HardcopyState& hc = p.hardcopy;
    PlotState& pl = p.plot;
    Console& ui = p.ui;
    hc.xlabel = ask_label(ui, "X-axis label", printable(hc.xlabel));
    hc.ylabel = ask_label(ui, "Y-axis label", printable(hc.ylabel));
    hc.graphlabel = ask_label(ui, "Graph Label", printable(hc.graphlabel));

    DumpMargins dump(p);
    p.geo.sym_dy *= 1.05f;
    p.geo.sym_dx *= 0.97f;
    ui.show_message("When screen is ready, press PrtSc key. Then press CR to continue");
    pl.plotall = true;
    pl.plotfile = 1;
    p.axes.replot = true;
    plot_pipeline(p);

    ui.clear_status_row();
    ui.locate(ui.status_row(), int(round_half_even(46 - double(hc.xlabel.size()) / 2)));
    ui.print(hc.xlabel);
    ui.centre_line(1, hc.graphlabel);
    const std::size_t down = std::min<std::size_t>(hc.ylabel.size(), 23);
    for (std::size_t i = 0; i < down; ++i) {
        ui.locate(3 + int(i), 1);
        ui.print(std::string(1, hc.ylabel[i]));
    }
    pl.plotall = false;
    ui.wait_key();  // the print-screen key itself gives none

    dump.restore();
    plot_pipeline(p);
}

}  // namespace kv
