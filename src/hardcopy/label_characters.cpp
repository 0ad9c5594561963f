// UC's grid: a character cell 4 units wide and 8 high (the capitals' height), moves relative to
// the last point, 99 puts the pen down and -99 lifts it.
#include "hardcopy/label_characters.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "hardcopy/hershey.h"

namespace kv {

namespace {

constexpr double cell_w = 4, cell_h = 8;

// At most two decimals, no trailing zeros: "1.25", "-3", "0.5".
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

}  // namespace

std::string plotter_character(unsigned char c) {
    if (c < 128) return std::string("LB") + char(c) + '\x03';
    const HersheyGlyph* g = nullptr;
    try {
        g = cp437_glyph(c);
    } catch (const std::runtime_error&) {
        // Without the fonts the character keeps its room.
    }
    if (!g || g->strokes.empty()) return "LB \x03";
    std::string uc = "UC";
    bool first = true;
    auto add = [&](double v) {
        if (!first) uc += ',';
        uc += number(v);
        first = false;
    };
    // Where the pen stands in the grid, in the hundredths the numbers are written in, so that
    // rounding does not add up along a glyph.
    long x = 0, y = 0;
    for (const auto& stroke : g->strokes) {
        add(-99);
        for (std::size_t k = 0; k < stroke.size(); ++k) {
            const double gx = cell_w * (0.5 + stroke[k].x / 16.0);
            const double gy = cell_h * (HersheyFont::base_line - stroke[k].y) /
                              double(HersheyFont::base_line - HersheyFont::cap_top);
            const long tx = std::lround(gx * 100), ty = std::lround(gy * 100);
            add((tx - x) / 100.0);
            add((ty - y) / 100.0);
            x = tx, y = ty;
            if (k == 0) add(99);
        }
        if (stroke.size() == 1) add(0), add(0);  // a dot
    }
    return uc + ";";
}

}  // namespace kv
