// The labels of a hard copy. They go to the plotter only; the screen shows just the questions.
#include "hardcopy/labels.h"

#include <algorithm>

#include "core/symbols.h"
#include "plot/draw_set.h"
#include "plot/label_writer.h"
#include "ui/numtext.h"

namespace kv {

namespace {

constexpr float frame_gap = 0.02f;
// Lengths are sums of thirds in single precision: a line that fits exactly must not miss by
// the last bit.
constexpr float fit_slack = 1e-4f;

// Positions are worked out in double precision and held as singles, as the plotter numbers of
// the rules come out (the graph label of a standard plot at y = 10681, not 10681.0).
std::string n(double v) {
    return num_text(double(float(v)));
}

std::string pa(double x, double y) {
    return "PA" + n(x) + "," + n(y) + ";";
}

// While a data-label key is drawn, draw_symbol stamps no screen image; also when the plotter fails.
struct KeyOnPlotterOnly {
    explicit KeyOnPlotterOnly(PlotState& pl) : pl(pl) { pl.keysym_off = true; }
    ~KeyOnPlotterOnly() { pl.keysym_off = false; }
    KeyOnPlotterOnly(const KeyOnPlotterOnly&) = delete;
    KeyOnPlotterOnly& operator=(const KeyOnPlotterOnly&) = delete;
    PlotState& pl;
};

void show_markup_hint(Console& ui) {
    ui.clear_status_row();
    ui.print(markup_hint);
}

// The power-of-ten text of the Y axis, written across below a horizontal label block of k lines.
void y_power_of_ten(Program& p, std::size_t k) {
    const HardcopyState& hc = p.hardcopy;
    const PlotState& pl = p.plot;
    if (pl.yexptext.empty()) return;
    const double S = pl.S, chwu = hc.chwu, chhu = hc.chhu, ytick = pl.ytick_len;
    const double pitch = 1 + (double(hc.charpitch) - 1) / 2;
    const double spacing = 0.7f * double(hc.linepitch) * chhu;
    const double ye = std::min(0.9f * S - (double(k) + 2) * spacing, 0.5f * S - chhu / 2);
    const double xe = -pitch * (double(pl.yticktext.size()) + 2 + labellen(pl.yexptext)) * chwu -
                      1.5f * ytick * S;
    plotter_line(p, "SP1;");
    plotter_line(p, pa(xe, ye));
    write_label(p, pl.yexptext);
    plotter_line(p, "SP" + printed_number(pl.pen) + ";");
}

// The Y-axis label as a block of lines left of the frame, top-aligned at 0.9 of its height,
// and the power-of-ten text of the Y axis below it.
void horizontal_y_label(Program& p) {
    const HardcopyState& hc = p.hardcopy;
    const PlotState& pl = p.plot;
    const double S = pl.S, chwu = hc.chwu, chhu = hc.chhu, ytick = pl.ytick_len;
    const std::vector<std::string> words = label_words(hc.ylabel);
    const std::vector<std::string> lines = label_lines(words);
    float maxlen = 0;
    for (const std::string& w : words) maxlen = std::max(maxlen, labellen(w));
    const double pitch = 1 + (double(hc.charpitch) - 1) / 2;
    const double x =
        -1.2f * pitch * (double(labellen(pl.yticktext)) + 0.5f + maxlen) * chwu - 1.5f * ytick * S;
    const double spacing = 0.7f * double(hc.linepitch) * chhu;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        plotter_line(p, pa(x, 0.9f * S - double(j) * spacing));
        write_label(p, lines[j]);
    }
    y_power_of_ten(p, lines.size());
}

}  // namespace

std::string ask_label(Console& ui, std::string_view prompt, std::string_view current) {
    std::string text = ui.ask_string(prompt, current);
    // An empty answer keeps the label, so a single point is how a label is taken away.
    if (text == ".") text.clear();
    return text;
}

std::vector<std::string> label_words(std::string_view label) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i < label.size(); ++i)
        if (label[i] == ' ') {
            words.emplace_back(label.substr(start, i - start));
            start = i + 1;
        }
    words.emplace_back(label.substr(start));
    return words;
}

// Every word is placed, however many there are: a long label is not cut.
std::vector<std::string> label_lines(const std::vector<std::string>& words) {
    float maxlen = 0;
    for (const std::string& w : words) maxlen = std::max(maxlen, labellen(w));
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < words.size()) {
        std::string line = words[i++];
        while (i < words.size() && labellen(words[i]) + labellen(line) + 1 <= maxlen + fit_slack)
            line += " " + words[i++];
        lines.push_back(line);
    }
    return lines;
}

void axis_labels(Program& p) {
    HardcopyState& hc = p.hardcopy;
    PlotState& pl = p.plot;
    Console& ui = p.ui;
    const double S = pl.S, chwu = hc.chwu, chhu = hc.chhu, pitch = hc.charpitch;
    // The label writer writes while toplotter is on; the labels draw nothing on the screen.
    pl.toplotter = true;

    show_markup_hint(ui);
    hc.xlabel = ask_label(ui, "X-axis label", hc.xlabel);
    double x = 0.5f * S - pitch * chwu * labellen(hc.xlabel) / 2;
    double y = -(double(frame_gap) + 1.5f * double(pl.tick_len)) * S - 4 * chhu;
    plotter_line(p, "SP" + printed_number(pl.pen) + ";" + pa(x, y));
    write_label(p, hc.xlabel);

    hc.ylabel = ask_label(ui, "Y-axis label", hc.ylabel);
    if (hc.ylabelangle == "H" && !hc.ylabel.empty()) {
        horizontal_y_label(p);
    } else {
        // Upward, centred on the frame height.
        plotter_line(p, "DR0,1;");
        x = -(double(pl.yticktext.size()) + 2) * chwu - chhu / 2 - 1.5f * double(pl.ytick_len) * S;
        y = 0.5f * S - double(hc.linepitch) * chwu * labellen(hc.ylabel) / 2;
        plotter_line(p, pa(x, y));
        write_label(p, hc.ylabel);
        plotter_line(p, "DR ;");
        // Upright, the axes drawing wrote the power of ten; across and without a label it goes
        // where a label's block would have it, as the tick labels are mantissas without it.
        if (hc.ylabelangle != "V") y_power_of_ten(p, 1);
    }

    hc.graphlabel = ask_label(ui, "Graph label", hc.graphlabel);
    x = 0.5f * S - pitch * chwu * labellen(hc.graphlabel) / 2;
    y = (1 + 1.5f * double(pl.tick_len)) * S + chhu;
    plotter_line(p, pa(x, y));
    write_label(p, hc.graphlabel);

    plotter_line(p, "PU;SP;");
    plotter_line(p, "PA0,0;");
    pl.toplotter = false;
}

void data_label(Program& p) {
    HardcopyState& hc = p.hardcopy;
    PlotState& pl = p.plot;
    const Store& st = p.store;
    Console& ui = p.ui;
    const std::size_t f = std::size_t(pl.plotfile);
    const double S = pl.S;

    show_markup_hint(ui);
    hc.datalabel[f] = ask_label(ui, "Label for " + st.setname[f], hc.datalabel[f]);
    if (hc.datalabel[f].empty()) return;
    KeyOnPlotterOnly key_only(pl);
    plotter_line(p, "SP" + printed_number(pl.pen) + ";");
    const std::string& symbol = st.symbol[f];
    // Without a symbol the key is an underscore, the next position marked in symbol mode.
    if (symbol.empty()) {
        plotter_line(p, "SM_;CP.3,0;");
        pl.symbol_mode = true;
    }
    const float kx = float(hc.labelx - S * pl.symw / 80);
    const float ky =
        float(hc.labely + S * (double(hc.keyoffset_y) * pl.symh + hc.keyoffset_x) / 200);
    plotter_line(p, pa(kx, ky));
    if (!symbol.empty())
        draw_symbol(p, float(kx / S), float(ky / S), symbol, hc.symfill[f], drawn_as_shape(st, f),
                    true);
    plotter_line(p, "SR" + n(hc.chw) + "," + n(hc.chh) + ";");
    symbol_mode(p, "");
    plotter_line(p, pa(hc.labelx, hc.labely));
    write_label(p, "=" + hc.datalabel[f]);
    hc.labely = float(hc.labely - 1.5f * S * std::max(pl.symh, hc.chh) / 100);
    plotter_line(p, "SP;");
}

}  // namespace kv
