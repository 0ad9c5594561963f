// Lines in world coordinates: a segment that starts where the one before ended is drawn as if it
// were drawn alone, whatever window or screen mode the one before was drawn in.
#include <gtest/gtest.h>

#include <vector>

#include "platform/screen.h"

namespace {

struct Segment {
    double x1, y1, x2, y2;
};

std::vector<std::uint8_t> alone(const Segment& s, double wx1, double wy1, double wx2,
                                double wy2) {
    kv::Screen screen;
    screen.open(640, 350, 80, 16);
    screen.set_window(wx1, wy1, wx2, wy2);
    screen.line(s.x1, s.y1, s.x2, s.y2, 3);
    return screen.pixels();
}

TEST(ScreenLines, SegmentAfterAnotherIsDrawnAsAlone) {
    // The second segment starts at the first one's end; between them the window (or the mode)
    // changes, so that the same end lies elsewhere on the screen.
    struct Case {
        const char* what;
        double wx1, wy1, wx2, wy2;
        bool reopen;
        double scale;  // of the segments, so that they cross much of the screen
    };
    for (const Case& c : {Case{"same window", -2, -1, 4, 3, false, 1},
                          Case{"wider window", -8, -4, 8, 6, false, 1},
                          Case{"flipped window", 4, 3, -2, -1, false, 1},
                          Case{"mode opened again", 0, 349, 639, 0, true, 100}}) {
        const double k = c.scale;
        const Segment first{-1 * k, 0.5 * k, 0.25 * k, 2.5 * k},
            second{0.25 * k, 2.5 * k, 3 * k, -0.75 * k};
        kv::Screen screen;
        screen.open(640, 350, 80, 16);
        screen.set_window(-2, -1, 4, 3);
        screen.line(first.x1, first.y1, first.x2, first.y2, 3);
        if (c.reopen) {
            screen.open(640, 350, 80, 16);  // cleared, and the window is the pixels again
        } else {
            screen.cls();
            screen.set_window(c.wx1, c.wy1, c.wx2, c.wy2);
        }
        screen.line(second.x1, second.y1, second.x2, second.y2, 3);
        const auto expected = alone(second, c.wx1, c.wy1, c.wx2, c.wy2);
        EXPECT_EQ(screen.pixels(), expected) << c.what;
        long lit = 0;
        for (std::uint8_t px : expected) lit += px != 0;
        EXPECT_GT(lit, 10) << c.what << ": the segment lies on the screen";
    }
}

TEST(ScreenLines, PolylineIsItsSegmentsDrawnOneByOne) {
    // Points close together and far apart, off the screen and back, as a data set's lines.
    const double xs[] = {-1.9, -1.89, -1.5, 0, 0, 2.2, 9, 3.9, 3.95, -5, -1.9};
    const double ys[] = {-0.9, -0.85, 2.9, 1, 1, -0.5, 1.5, 2.99, 2.98, 7, -0.9};
    kv::Screen all;
    all.open(640, 350, 80, 16);
    all.set_window(-2, -1, 4, 3);
    std::vector<std::uint8_t> expected(640 * 350, 0);
    for (std::size_t i = 1; i < std::size(xs); ++i) {
        all.line(xs[i - 1], ys[i - 1], xs[i], ys[i], int(i));
        const auto one = alone({xs[i - 1], ys[i - 1], xs[i], ys[i]}, -2, -1, 4, 3);
        for (std::size_t k = 0; k < one.size(); ++k)
            if (one[k]) expected[k] = std::uint8_t(i);
    }
    EXPECT_EQ(all.pixels(), expected);
}

}  // namespace
