// Screen metrics and the dotted zoom rectangle.
#include "ui/metrics.h"

#include <cmath>

namespace kv {

// Turns the plot margins into screen measures and draws a rectangle in them. screen_metrics reads
// the four margins, so they must be set before it runs, and again after a change. set_plot_window
// makes the frame the unit square, and dotted_box maps its data corners to fractions of that
// square.
void screen_metrics(Geometry& g, int cardtype, Screen& screen) {
    float h = cardtype == 6 ? 0.0382f : cardtype == 8 ? 0.027f : 0.03f;
    g.char_dx = (1 + g.mleft + g.mright) * 5 / 640;
    if (cardtype == 2) g.char_dx *= 0.88f;
    g.char_dy = (1 + g.mbottom + g.mtop) * 3 / 200 - h;
    g.sym_dx = g.char_dx * 1.02f * 0.6f;
    g.sym_dy = 4 * g.char_dy / 6;
    screen.cls();
    g.stepx = (1 + g.mleft + g.mright) / 640;
    g.stepy = (1 + g.mbottom + g.mtop) / 200;
    g.top1 = 1 + g.mtop;
    g.Htot = g.mbottom + g.top1;
    g.Wtot = g.mright + 1 + g.mleft;
}

void set_plot_window(const Geometry& g, Screen& screen, float extra_top) {
    screen.set_window(-g.mleft, -g.mbottom, 1 + g.mright, 1 + g.mtop + extra_top);
}

void dotted_box(Screen& screen, const FrameMap& map, const Image& dot, float spacing, float x1,
                float y1, float x2, float y2) {
    auto fx = [&](float x) {
        // On a log axis xaxis_lo and xspan count decades: x = 1000 with lo 1 and span 4 gives (3 -
        // 1) / 4 = 0.5.
        if (map.logx) x = float(std::log(x) / std::log(10.0));
        return (x - map.xaxis_lo) / map.xspan;
    };
    auto fy = [&](float y) {
        if (map.logy) y = float(std::log(y) / std::log(10.0));
        return (y - map.yaxis_lo) / map.yspan;
    };
    float ua = fx(x1), ub = fx(x2), va = fy(y1), vb = fy(y2);
    int steps = int(std::ceil(1 / spacing));
    for (int k = 1; k <= steps; ++k) {
        float t = spacing * float(k);
        screen.put_image(ub + (ua - ub) * t, vb, dot, PutMode::exclusive_or);
        screen.put_image(ub + (ua - ub) * t, va, dot, PutMode::exclusive_or);
        screen.put_image(ub, vb + (va - vb) * t, dot, PutMode::exclusive_or);
        screen.put_image(ua, vb + (va - vb) * t, dot, PutMode::exclusive_or);
    }
    // The loop starts at k = 1 because two sides meet here, and stamping the dot twice would erase
    // it.
    screen.put_image(ub, vb, dot, PutMode::exclusive_or);
}

}  // namespace kv
