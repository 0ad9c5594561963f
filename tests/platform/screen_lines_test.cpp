// Lines in world coordinates: a segment that starts where the one before ended is drawn as if it
// were drawn alone, whatever window or screen mode the one before was drawn in.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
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

// Ends just off the screen, within the margin lines are clipped to, are rounded as floor(v + 0.5)
// rounds them (-1.7 to -2, not -1), so that the line crosses the edge where it would.
TEST(ScreenLines, EndsJustOffTheScreenRoundDown) {
    const Segment cases[] = {{-1.7, 0.2, 20.2, 5.3},    {-0.6, -1.6, 30.4, 12.5},
                             {-1.2, 300.6, 40.5, 349.2}, {639.6, 340.1, 600.5, 349.8},
                             {-1.5, -1.5, 9.5, 2.5},     {-0.5, 10.5, 6.5, -1.5}};
    for (const Segment& c : cases) {
        kv::Screen s, ref;
        for (kv::Screen* k : {&s, &ref}) {
            k->open(640, 350, 80, 16);
            k->set_window(0, 349, 639, 0);  // world coordinates are pixels
        }
        s.line(c.x1, c.y1, c.x2, c.y2, 5);
        auto r = [](double v) { return int(std::floor(v + 0.5)); };
        ref.line_px(r(c.x1), r(c.y1), r(c.x2), r(c.y2), 5);
        EXPECT_EQ(s.pixels(), ref.pixels()) << c.x1 << "," << c.y1;
    }
}

// The pixels of a line between two pixels, by the plain steps of Bresenham's rule: every
// pixel line_px sets, straight runs up, down and along rows included, on the screen and across
// its edges.
TEST(ScreenLines, PixelLinesAreBresenhamsSteps) {
    auto steps = [](std::vector<std::uint8_t>& px, int x1, int y1, int x2, int y2) {
        const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
        const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
        for (int err = dx + dy;;) {
            if (x1 >= 0 && y1 >= 0 && x1 < 640 && y1 < 350) px[std::size_t(y1) * 640 + x1] = 6;
            if (x1 == x2 && y1 == y2) break;
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x1 += sx;
            if (e2 <= dx) err += dx, y1 += sy;
        }
    };
    std::mt19937 rng(3);
    std::vector<std::array<int, 4>> cases = {{5, 5, 5, 5},      {7, 0, 7, 349},    {7, 349, 7, 0},
                                             {0, 9, 639, 9},     {639, 9, 0, 9},    {3, -4, 3, 6},
                                             {-2, 200, 12, 200}, {630, 5, 645, 5},  {1, 1, 2, 9},
                                             {100, 100, 90, 101}, {639, 349, 0, 0}, {20, 30, 20, 29}};
    for (int k = 0; k < 400; ++k) {
        const int x = int(rng() % 660) - 10, y = int(rng() % 370) - 10;
        const int len = int(rng() % 12);
        switch (k % 3) {
            case 0: cases.push_back({x, y, x, y + len - 6}); break;
            case 1: cases.push_back({x, y, x + len - 6, y}); break;
            default: cases.push_back({x, y, x + len - 6, y + int(rng() % 12) - 6});
        }
    }
    for (const auto& [x1, y1, x2, y2] : cases) {
        kv::Screen s;
        s.open(640, 350, 80, 16);
        s.line_px(x1, y1, x2, y2, 6);
        std::vector<std::uint8_t> ref(640 * 350, 0);
        steps(ref, x1, y1, x2, y2);
        EXPECT_EQ(s.pixels(), ref) << x1 << "," << y1 << " to " << x2 << "," << y2;
    }
}

// A set's lines are drawn from its points scaled a block at a time: every segment must come out
// pixel for pixel as line() draws it from the world coordinates, at halves of a pixel (the
// rounding), just off the screen's edges (the clip margin), far off it and at non-finite points.
TEST(ScreenLines, ScaledPointsDrawWhatLinesDraw) {
    struct Window {
        double x1, y1, x2, y2;
    };
    // The first window puts the world's whole and half numbers on pixels and their halves.
    for (const Window& w : {Window{0, 349, 639, 0}, Window{-2, -1, 4, 3}, Window{1e6, -3e-5, 1e6 + 7, 4e-5},
                            Window{-3.4e38, -1, 3.4e38, 1}}) {
        std::mt19937 rng(17);
        std::vector<float> x, y;
        const float halves[] = {-2.5f, -2, -1.5f, -1, -0.5f, 0, 0.5f, 638.5f, 639, 639.5f, 640,
                                640.5f, 348.5f, 349.5f, 350.5f};
        for (int i = 0; i < 3000; ++i) {
            const double fx = std::uniform_real_distribution<double>(-0.05, 1.05)(rng);
            const double fy = std::uniform_real_distribution<double>(-0.05, 1.05)(rng);
            float px = float(w.x1 + fx * (w.x2 - w.x1)), py = float(w.y1 + fy * (w.y2 - w.y1));
            if (i % 7 == 0 && w.x1 == 0) {
                px = halves[rng() % std::size(halves)] + float(rng() % 3);
                py = halves[rng() % std::size(halves)] - float(rng() % 3);
            }
            if (i % 97 == 0) px = std::numeric_limits<float>::quiet_NaN();
            if (i % 89 == 0) py = std::numeric_limits<float>::infinity();
            if (i % 83 == 0) px = 3.4e38f;
            x.push_back(px);
            y.push_back(py);
        }
        kv::Screen lines, scaled;
        for (kv::Screen* s : {&lines, &scaled}) {
            s->open(640, 350, 80, 16);
            s->set_window(w.x1, w.y1, w.x2, w.y2);
        }
        std::vector<double> px(x.size()), py(x.size());
        scaled.scale_points(x.data(), y.data(), int(x.size()), px.data(), py.data());
        for (std::size_t i = 1; i < x.size(); ++i) {
            // A colour of its own for each few segments, so that a pixel too many or too few shows.
            const int colour = 1 + int(i / 5 % 15);
            lines.line(x[i - 1], y[i - 1], x[i], y[i], colour);
            scaled.line_scaled(px[i - 1], py[i - 1], px[i], py[i], colour);
            if (i % 50 == 0) {
                ASSERT_EQ(lines.pixels(), scaled.pixels()) << w.x1 << " segment " << i;
            }
        }
        EXPECT_EQ(lines.pixels(), scaled.pixels()) << w.x1;
        // Lines that start where the one before did not end, the X or the Y of that end shared;
        // on the other screen each is drawn as if alone, after a line to nowhere.
        const double nowhere = std::numeric_limits<double>::quiet_NaN();
        for (std::size_t i = 2; i < x.size(); ++i) {
            const int colour = 1 + int(i / 3 % 15);
            const std::size_t a = i % 2 ? i - 1 : i - 2, b = i % 2 ? i - 2 : i - 1;
            lines.line_scaled(0, 0, nowhere, nowhere, colour);
            lines.line(x[a], y[b], x[i], y[i], colour);
            scaled.line_scaled(px[a], py[b], px[i], py[i], colour);
        }
        EXPECT_EQ(lines.pixels(), scaled.pixels()) << w.x1 << ", lines apart";
    }
}

}  // namespace
