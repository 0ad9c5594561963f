// "Go": the set-up commands, the graph through the plot pipeline, the labels; and the plotter's
// port for "Manual-set".
#include <cmath>

#include "hardcopy/hardcopy.h"
#include "hardcopy/hpgl_render.h"
#include "hardcopy/labels.h"
#include "platform/error.h"
#include "plot/pipeline.h"
#include "ui/numtext.h"

namespace kv {

namespace {

// Worked out in double precision and held as a single, as the rules' numbers come out
// ([SC-1000, 10200,-2000, 10700;], chhu = 381 for the standard size).
std::string n(double v) {
    return num_text(double(float(v)));
}

std::string ip(double x1, double y1, double x2, double y2) {
    return "IP" + n(x1) + "," + n(y1) + "," + n(x2) + "," + n(y2) + ";";
}

// The channel is the pipeline's only while this lives; however the hard copy ends, the drawing
// goes back to the screen alone.
struct ChannelInUse {
    ChannelInUse(PlotState& pl, HpglChannel& ch) : pl(pl) { pl.hpgl = &ch; }
    ~ChannelInUse() {
        pl.hpgl = nullptr;
        pl.toplotter = false;
    }
    ChannelInUse(const ChannelInUse&) = delete;
    ChannelInUse& operator=(const ChannelInUse&) = delete;
    PlotState& pl;
};

}  // namespace

std::string plotter_device(const Program& p) {
    const int port = p.hardcopy.comport;
    if (port < 1) throw Error(errcode::bad_name, "COM" + int_text(port) + " is no port");
    return p.platform.com_device(port);
}

std::unique_ptr<OutputChannel> open_hpgl_channel(Program& p) {
    if (p.hardcopy.tofile)
        return std::make_unique<HpglFileChannel>(p.hardcopy.hpglname,
                                                 picture_renderer(p.hardcopy.hpglname));
    return std::make_unique<SerialHpglChannel>(plotter_device(p), plotter_options);
}

bool parse_op_answer(const std::string& answer, float (&v)[4]) {
    std::size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        std::size_t end = answer.find(',', pos);
        if ((end == std::string::npos) != (i == 3)) return false;
        std::string field = answer.substr(pos, end == std::string::npos ? end : end - pos);
        while (!field.empty() && field.back() == ' ') field.pop_back();
        std::size_t used = 0;
        double x = read_number(field, used);
        if (used == 0 || used != field.size() || !std::isfinite(x) || std::fabs(x) > 1e9)
            return false;
        v[i] = float(x);
        pos = end + 1;
    }
    return true;
}

void manual_set(Program& p) {
    HardcopyState& hc = p.hardcopy;
    SerialPort port(plotter_device(p), plotter_options);
    port.write("IN;\r\n");
    p.ui.clear_prompt_row();
    p.ui.input("Set P1 and P2 now (<CR> when ready)");
    port.discard_input();
    port.write("OP;\r\n");
    std::string answer = port.read_line(op_answer_wait);
    float v[4];
    if (!parse_op_answer(answer, v))
        throw Error(errcode::device_io, "the plotter answered \"" + answer + "\" to OP;");
    hc.p1x = v[0];
    hc.p1y = v[1];
    hc.p2x = v[2];
    hc.p2y = v[3];
}

void hardcopy_sizes(Program& p) {
    HardcopyState& hc = p.hardcopy;
    PlotState& pl = p.plot;
    const Geometry& g = p.geo;
    const double basechw = hc.basechw, basechh = hc.basechh;
    hc.plotaspect =
        float(2 * (double(hc.p2x) - hc.p1xlab) * basechw / ((double(hc.p2y) - hc.p1y) * basechh));
    pl.symstretch = 1.43f;
    hc.chh = float(hc.charsize * basechh);
    hc.chw = float(hc.charsize * basechw);
    pl.symh = float(hc.symsize * basechh);
    pl.symw = float(hc.symsize * basechw);
    // Sizes are percentages of the P1-P2 span: letters keep their shape on wide and narrow
    // areas. A plot size without height has no shape to keep.
    const double aspect = hc.plotaspect;
    if (!std::isfinite(aspect)) {
    } else if (aspect > 1.46f) {
        hc.chh = float(hc.chh * aspect / 1.46f);
        pl.symh = float(pl.symh * aspect / 1.46f);
    } else if (aspect < 1.45f) {
        hc.chw = float(hc.chw * 1.45f / aspect);
        pl.symw = float(pl.symw * 1.45f / aspect);
    }
    hc.chwu = float(double(pl.S) * (double(hc.chw) / 100) * (1 + double(g.mright) + g.mleft));
    hc.chhu = float(double(pl.S) * (double(hc.chh) / 100) * (1 + double(g.mtop) + g.mbottom));
}

void hpgl_plot(Program& p) {
    HardcopyState& hc = p.hardcopy;
    PlotState& pl = p.plot;
    const Geometry& g = p.geo;
    const double S = pl.S;
    std::unique_ptr<OutputChannel> channel = open_hpgl_channel(p);
    ChannelInUse in_use(pl, *channel);
    // The set-up lines go out before toplotter is raised.
    auto out = [&](const std::string& line) { channel->line(line); };

    out("IN;");
    pl.symbol_mode = false;  // IN ends symbol mode
    out(ip(hc.p1x, hc.p1y, hc.p2x, hc.p2y));
    out("SC" + n(-g.mleft * S) + "," + n((1 + double(g.mright)) * S) + "," + n(-g.mbottom * S) +
        "," + n((1 + double(g.mtop)) * S) + ";");
    if (!hc.labelloc.empty()) {
        hc.labelloc = upper(hc.labelloc);
        hc.labely = float(hc.labelloc.front() == 'U' ? 0.9f * S : 0.4f * S);
        hc.labelx = float(hc.labelloc.back() == 'L' ? 0.1f * S : 0.6f * S);
    }
    if (hc.ylabelangle == "H") {
        // Room at the left for the horizontal Y-axis label.
        hc.p1xlab = float(hc.p1x + 0.08f * (double(hc.p2x) - hc.p1x));
        out(ip(hc.p1xlab, hc.p1y, hc.p2x, hc.p2y));
    } else {
        hc.p1xlab = hc.p1x;
    }
    hardcopy_sizes(p);
    out("VS" + n(hc.penspeed) + ";");

    pl.toplotter = true;
    pl.plotall = true;
    pl.plotfile = 1;
    p.axes.replot = true;
    plot_pipeline(p);
    pl.toplotter = false;
    pl.plotall = false;

    out("SM;");
    out("SR" + n(hc.chw) + "," + n(hc.chh) + ";");
    axis_labels(p);
    channel->finish();
}

}  // namespace kv
