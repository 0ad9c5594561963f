// The program with plotted sets and a hard copy's sizes in force, the HPGL going to memory: for
// the tests that call the label steps directly.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "hardcopy/hardcopy.h"
#include "plot/plot_fixture.h"

namespace kvtest {

struct HardcopyRig : PlotProgram {
    explicit HardcopyRig(const std::string& keys = "") : PlotProgram(keys) {}

    // The key offsets the plot menu sets, the sizes "Go" sets for the plot size in force and the
    // label angle, and the channel open.
    void sizes(const std::string& angle = "H") {
        kv::HardcopyState& hc = p().hardcopy;
        hc.ylabelangle = angle;
        hc.keyoffset_x = 2.7f;
        hc.keyoffset_y = 0.3f;
        if (hc.p1x == 0 && hc.p2x == 0) {
            hc.p1x = 1000;
            hc.p1y = 1000;
            hc.p2x = 9000;
            hc.p2y = 6500;
        }
        hc.p1xlab = angle == "H" ? hc.p1x + 0.08f * (hc.p2x - hc.p1x) : hc.p1x;
        kv::hardcopy_sizes(p());
        p().plot.hpgl = &hpgl;
    }

    // The index of the first line from `from` on that is `line`; -1 when none.
    long find(const std::string& line, long from = 0) const {
        const auto& l = hpgl.lines;
        auto it = std::find(l.begin() + std::min<long>(from, long(l.size())), l.end(), line);
        return it == l.end() ? -1 : long(it - l.begin());
    }
    long find_prefix(const std::string& prefix, long from = 0) const {
        for (long i = from; i < long(hpgl.lines.size()); ++i)
            if (hpgl.lines[std::size_t(i)].rfind(prefix, 0) == 0) return i;
        return -1;
    }
};

// The two numbers of a "PA x,y;" line.
inline std::pair<double, double> pa_of(const std::string& line) {
    std::size_t comma = line.find(',');
    return {std::stod(line.substr(2, comma - 2)), std::stod(line.substr(comma + 1))};
}

}  // namespace kvtest
