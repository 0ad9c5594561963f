// The flashing display: the current set as blinking dots that the arrow keys move over the plot.
#include <string>

#include "platform/keys.h"
#include "plot/draw_set.h"
#include "ui/console.h"

namespace kv {

namespace {

// One pass: every shifted point strictly inside the window, by exclusive-or with the dot image.
void blink_pass(Program& p) {
    const Store& st = p.store;
    const PlotState& pl = p.plot;
    const Geometry& g = p.geo;
    Screen& s = p.ui.screen();
    const int n = st.setcount[std::size_t(st.curset)];
    for (int i = 1; i <= n; ++i) {
        float x = st.xwork[std::size_t(i)] + pl.flash_dx,
              y = st.ywork[std::size_t(i)] + pl.flash_dy;
        // The frame runs from 0 to 1 on both axes, and the margins widen it on each side. Both
        // passes must make the same choice here, or a dot drawn by one would not be erased by the
        // other.
        if (x > -g.mleft && x < 1 + g.mright && y > -g.mbottom && y < 1 + g.mtop)
            s.put_image(x, y, p.images.dot, PutMode::exclusive_or);
    }
}

}  // namespace

// Every turn of the loop draws the dots and erases them again before a key is read, so the offsets
// change only while no dot is on the screen. A move between the two passes would leave the old
// dots behind. The offsets add up until Q: two presses of right and then a 4 give 2 - 10 = -8
// times stepx. The stored points are not changed.
void flashing_display(Program& p) {
    PlotState& pl = p.plot;
    const Geometry& g = p.geo;
    Console& ui = p.ui;
    ui.clear_prompt_row();
    ui.print("Press: Q:move on  S:suspend flashing  R:resume  arrows:move  ^arrows:move more");
    pl.flash_dx = pl.flash_dy = 0;
    for (;;) {
        blink_pass(p);
        blink_pass(p);
        std::string k = key::keypad_digit(ui.platform().keyboard.poll_idle());
        if (k.empty()) continue;
        if (key::is_extended(k)) {
            switch (key::last(k)) {
                case key::left:
                    pl.flash_dx -= g.stepx;
                    break;
                case key::right:
                    pl.flash_dx += g.stepx;
                    break;
                case key::up:
                    pl.flash_dy += g.stepy;
                    break;
                case key::down:
                    pl.flash_dy -= g.stepy;
                    break;
                default:
                    break;
            }
            continue;
        }
        std::string u = upper(k);
        if (u == "Q") {
            // The last two passes have cancelled out, so the points are drawn once more at their
            // shifted places, this time to stay.
            const Store& st = p.store;
            const int n = st.setcount[std::size_t(st.curset)];
            for (int i = 1; i <= n; ++i)
                ui.screen().pset(st.xwork[std::size_t(i)] + pl.flash_dx,
                                 st.ywork[std::size_t(i)] + pl.flash_dy, pl.subsetcolour);
            return;
        }
        if (u == "S") {
            blink_pass(p);  // the dots stay visible until R
            for (;;) {
                std::string r = upper(ui.wait_key());
                if (r == "R") break;
            }
            // Only R leaves the wait, so the offsets are still those of the pass before it and
            // this one erases exactly those dots.
            blink_pass(p);
        } else if (u == "4") {
            pl.flash_dx -= 10 * g.stepx;
        } else if (u == "6") {
            pl.flash_dx += 10 * g.stepx;
        } else if (u == "8") {
            pl.flash_dy += 10 * g.stepy;
        } else if (u == "2") {
            pl.flash_dy -= 10 * g.stepy;
        }
    }
}

}  // namespace kv
