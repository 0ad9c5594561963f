// The plot pipeline on the in-process program: the frame on the screen, drawing over the axes or
// rescaling, tick labels and multipliers, logarithmic axes, sets left without points.
#include "plot/pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "plot/axes_draw.h"
#include "plot/draw_set.h"
#include "plot_fixture.h"

namespace kv {
namespace {

using kvtest::held;
using kvtest::PlotProgram;

// The frame lies just outside the unit square of the world window (-0.1, -0.2) ... (1.02, 1.07)
// of the 640 x 350 screen: columns 51 and 639, rows 14 and 300, in the foreground colour.
TEST(Frame, EdgesOnTheScreen) {
    PlotProgram t;
    draw_frame(t.p());
    const Screen& s = t.t.screen;
    const int fg = s.foreground();
    for (int y = 14; y <= 300; ++y) {
        ASSERT_EQ(s.point_px(51, y), fg) << y;
        ASSERT_EQ(s.point_px(639, y), fg) << y;
        ASSERT_EQ(s.point_px(50, y), 0) << y;
    }
    for (int x = 51; x <= 639; ++x) {
        ASSERT_EQ(s.point_px(x, 14), fg) << x;
        ASSERT_EQ(s.point_px(x, 300), fg) << x;
        ASSERT_EQ(s.point_px(x, 13), 0) << x;
        ASSERT_EQ(s.point_px(x, 301), 0) << x;
    }
    EXPECT_FALSE(t.p().axes.replot);
}

TEST(Pipeline, FirstPlotDrawsAxesFromTheFirstSet) {
    PlotProgram t;
    Program& p = t.p();
    t.plot_set("ONE.DAT", {{0.03f, 0}, {0.79f, 0.79f}}, "T", true, false);
    EXPECT_FALSE(p.axes.firstplot);
    EXPECT_FALSE(p.store.unplotted);
    EXPECT_FLOAT_EQ(p.axes.xaxis_lo, 0);
    EXPECT_FLOAT_EQ(p.axes.xaxis_hi, 0.8f);
    EXPECT_EQ(p.axes.xaxis_ticks, 8);
    // Eight intervals: only the even ticks are labelled.
    EXPECT_EQ(t.row(23),
              "      0                 .2                .4                .6                .8");
    EXPECT_EQ(t.row(25), "ONE.DAT(T)");
    // Y from 0 to 0.8, eight intervals: only the even ticks are labelled, at column 1.
    EXPECT_EQ(t.row(21), " 0");
    EXPECT_EQ(t.row(19), "");
    EXPECT_EQ(t.row(16), " .2");
    EXPECT_EQ(t.row(2), " .8");
    // A tick below the bottom edge: (0.125, -0.02) down to (0.125, -0.04).
    EXPECT_EQ(t.pixel(0.125f, -0.03f), t.t.screen.foreground());
}

TEST(Pipeline, SetInsideTheAxesIsDrawnOverThePlot) {
    PlotProgram t;
    Program& p = t.p();
    t.plot_set("ONE.DAT", {{0, 0}, {0.8f, 0.8f}}, "", false, true);
    const float hi = p.axes.xaxis_hi;
    const int on_line = t.lit_near(0.5f, 0.5f);
    ASSERT_NE(on_line, 0);
    t.plot_set("TWO.DAT", {{0.1f, 0.7f}, {0.7f, 0.1f}}, "", false, true);
    EXPECT_EQ(t.lit_near(0.5f, 0.5f), on_line) << "the screen was not cleared";
    EXPECT_FLOAT_EQ(p.axes.xaxis_hi, hi);
    EXPECT_FALSE(p.plot.plotall);
    EXPECT_EQ(p.store.curset, 2);
    EXPECT_EQ(t.row(25), "TWO.DAT ONE.DAT");
}

TEST(Pipeline, SetOutsideTheAxesRescalesAndStartsAPass) {
    PlotProgram t;
    Program& p = t.p();
    t.plot_set("ONE.DAT", {{0, 0}, {0.8f, 0.8f}}, "", false, true);
    t.plot_set("TWO.DAT", {{0, 0}, {15, 0.5f}}, "", false, true);
    EXPECT_FLOAT_EQ(p.axes.xaxis_hi, 15);
    // The pass has drawn set 1 and waits for the main loop to go on with set 2.
    EXPECT_TRUE(p.plot.plotall);
    EXPECT_EQ(p.plot.plotfile, 1);
    EXPECT_EQ(p.store.curset, 1);
    EXPECT_EQ(t.row(25), "TWO.DAT ONE.DAT");  // the coloured legend lists from the last set
    finish_pass(p);
    EXPECT_FALSE(p.plot.plotall);
    EXPECT_EQ(p.store.curset, 2);
    EXPECT_EQ(p.store.curname, "TWO.DAT");
}

TEST(Pipeline, FullRedrawRescalesEvenWhenEverythingFits) {
    PlotProgram t;
    Program& p = t.p();
    t.plot_set("ONE.DAT", {{0, 0}, {0.8f, 0.8f}}, "", false, true);
    t.plot_set("TWO.DAT", {{0.1f, 0.1f}, {0.2f, 0.2f}}, "", false, true);
    plot_pipeline(p);
    EXPECT_FALSE(p.plot.plotall);
    EXPECT_FALSE(p.plot.forcerescale);
    EXPECT_FALSE(p.axes.replot);
    EXPECT_EQ(p.store.curset, 2);  // every set was drawn, the last one last
    EXPECT_EQ(t.row(25), "TWO.DAT ONE.DAT");
}

TEST(Pipeline, PointsOnFixedLimitsAreDrawn) {
    // Points at -0.7 and 0.7 as the reader holds them, joined by a line, with X limits fixed
    // at those decimals: held alike, held as the nearest singles (one unit inside the points),
    // frozen from the automatic axes; and a point two units beyond its limit, which is left
    // out. Screen and plotter alike.
    struct Case {
        const char* name;
        float xmin, xmax, right;  // the limits, and the X of the right-hand point
        bool drawn;
    };
    const float lo = held(-0.7), hi = held(0.7);
    const Case cases[] = {
        {"held alike", lo, hi, hi, true},
        {"nearest singles", float(-0.7), float(0.7), hi, true},
        {"frozen", 0, 0, hi, true},
        {"two units beyond", lo, hi, std::nextafter(std::nextafter(hi, 1.0f), 1.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotProgram t("<CR>");  // the pen
        Program& p = t.p();
        AxisState& ax = p.axes;
        t.plot_set("A.DAT", {{lo, 0}, {c.right, 1}}, "", false, true);
        ax.xfixed = ax.yfixed = "Y";
        ax.xmin = c.xmin;
        ax.xmax = c.xmax;
        if (std::string(c.name) == "frozen") {
            ax.xmin = ax.xaxis_lo;
            ax.xmax = ax.xaxis_hi;
        }
        ax.ymin = 0;
        ax.ymax = 1;
        ax.axes_set = true;
        t.start_hard_copy();
        plot_pipeline(p);
        // The set's points: the PA lines after the pen is taken.
        auto pen = std::find(t.hpgl.lines.begin(), t.hpgl.lines.end(), "SP 2 ;");
        ASSERT_NE(pen, t.hpgl.lines.end());
        const long points =
            std::count_if(pen, t.hpgl.lines.end(), [](auto& l) { return l.rfind("PA", 0) == 0; });
        EXPECT_EQ(points, c.drawn ? 2 : 1);
        EXPECT_EQ(t.lit_near(0.5f, 0.5f) != 0, c.drawn) << "the line between the two points";
    }
}

TEST(Pipeline, RangeBeyondTheAxesIsCutWithAMessage) {
    // -2E38 ... 2E38 spans more than the largest single: the axes run from -1.5E38 to 1.5E38
    // (the widest layout within single precision), the message says so, and the points beyond
    // are left out, on the screen and the plotter.
    PlotProgram t("<CR>Z<CR><CR>Z<CR>");  // the message; the message and a pen; a pen
    Program& p = t.p();
    t.plot_set("A.DAT", {{-2e38f, 0}, {-0.5e38f, 0.25f}, {0.5e38f, 0.5f}, {2e38f, 1}}, "", false,
               true);
    EXPECT_EQ(t.t.keyboard.wait_key(), "Z") << "one key for the message";
    EXPECT_FLOAT_EQ(p.axes.xaxis_lo, -1.5e38f);
    EXPECT_FLOAT_EQ(p.axes.xaxis_hi, 1.5e38f);
    EXPECT_TRUE(p.axes.clipped);
    EXPECT_EQ(t.row(23).substr(0, 9), "    -1.5 ");
    EXPECT_EQ(t.row(24), "                                       x10^38");
    t.start_hard_copy();
    plot_pipeline(p);
    EXPECT_EQ(t.t.keyboard.wait_key(), "Z") << "the message again";
    auto pen = std::find(t.hpgl.lines.begin(), t.hpgl.lines.end(), "SP 2 ;");
    ASSERT_NE(pen, t.hpgl.lines.end());
    EXPECT_EQ(std::count_if(pen, t.hpgl.lines.end(), [](auto& l) { return l.rfind("PA", 0) == 0; }),
              2)
        << "the points inside only";
    // Fixed axes inside the reach draw as they are.
    p.axes.xfixed = "Y";
    p.axes.xmin = -0.5e38f;
    p.axes.xmax = 0.5e38f;
    p.axes.axes_set = true;
    plot_pipeline(p);
    EXPECT_FALSE(p.axes.clipped);
}

TEST(Axes, LongLastXLabelMovesLeft) {
    PlotProgram t;
    t.plot_set("A.DAT", {{5, 0}, {5, 1}}, "", false, true);  // X from 5 to 5.005
    const std::string row = t.row(23);
    ASSERT_EQ(row.size(), 80u);
    EXPECT_EQ(row.substr(74), " 5.005");  // column 75, one left of the centred column 76
}

// No text cell overlaps the frame, on every screen, with linear and log axes: the X labels and
// the status row lie below, the Y labels to the left. On the 30-row grid they also clear the tick
// ends (a log X axis's longer ticks reach the top pixel of the label row of the 25-row screens).
TEST(Axes, TextStaysOutsideTheFrame) {
    for (int card : {8, 6, 2, 7}) {
        for (bool log : {false, true}) {
            PlotProgram t("", card);
            Program& p = t.p();
            p.axes.rawstore = !log;
            p.axes.logx = p.axes.logy = log;
            t.plot_set("A.DAT", {{1, 1}, {800, 800}}, "", false, true);
            const Screen& s = t.t.screen;
            const int cell_w = s.width() / s.cols();
            const int cell_h = (s.height() + s.rows() - 1) / s.rows();  // 14 on the 348 lines
            const bool tall = s.rows() > 25;
            const int left = s.to_px(tall ? -p.plot.ytick_len : -0.01f), right = s.to_px(1.02f);
            const int top = s.to_py(1.02f);
            const int bottom = s.to_py(tall ? -0.02f - p.plot.tick_len : -0.02f);
            for (int r = 1; r <= s.rows(); ++r) {
                const std::string text = t.row(r);
                for (std::size_t c = 0; c < text.size(); ++c) {
                    if (text[c] == ' ') continue;
                    const int x0 = int(c) * cell_w, y0 = (r - 1) * cell_h;
                    const bool apart = x0 + cell_w - 1 < left || x0 > right ||
                                       y0 + cell_h - 1 < top || y0 > bottom;
                    EXPECT_TRUE(apart) << "card " << card << (log ? " log" : "") << ", row " << r
                                       << " column " << c + 1 << ": " << text;
                }
            }
            EXPECT_EQ(t.row(s.rows()).rfind("A.DAT", 0), 0u) << "the legend on the status row";
        }
    }
}

// On the 30-row grid of the 640 x 480 screen a Y label's row holds its tick.
TEST(Axes, YLabelRowsOnThe480LineScreen) {
    PlotProgram t("", 7);  // the VGA monochrome card: 640 x 480, card code 8
    ASSERT_EQ(t.p().app.cardtype, 8);
    ASSERT_EQ(t.t.screen.rows(), 30);
    t.plot_set("A.DAT", {{0, 0}, {0.8f, 0.8f}}, "", false, true);
    const Screen& s = t.t.screen;
    for (int k = 0; k <= 8; k += 2) {
        const int y = s.to_py(float(k) / 8), row = y / 16 + 1;
        const std::string label = k == 0 ? " 0" : " ." + std::to_string(k);
        EXPECT_EQ(t.row(row).substr(0, label.size()), label) << k;
    }
}

TEST(Axes, PlotterTickLabelsAreTheScreenTexts) {
    // 0.4 ... 0.6 across and 8 ... 9 up: every LB text is the short label of the screen.
    PlotProgram t;
    Program& p = t.p();
    t.plot_set("A.DAT", {{0.4f, 8}, {0.6f, 9}}, "", false, true);
    t.start_hard_copy();
    draw_axes(p);
    std::vector<std::string> lb;
    for (const std::string& l : t.hpgl.lines)
        if (l.rfind("LB", 0) == 0) lb.push_back(l.substr(2, l.size() - 3));
    const std::vector<std::string> want = {" .4", " .44", " .48", " .52", " .56", " .6",
                                           " 8",  " 8.2", " 8.4", " 8.6", " 8.8", " 9"};
    EXPECT_EQ(lb, want);
}

TEST(Axes, UnlabelledZeroTickIsLonger) {
    PlotProgram t;
    Program& p = t.p();
    // X from -1 to 1: ten intervals, only even ticks labelled; tick 5 is the unlabelled zero.
    t.plot_set("A.DAT", {{-1, 0}, {1, 0.8f}}, "", false, true);
    ASSERT_EQ(p.axes.xaxis_ticks, 10);
    const int fg = t.t.screen.foreground();
    EXPECT_EQ(t.pixel(0.5f, -0.055f), fg);
    EXPECT_EQ(t.pixel(0.4f, -0.055f), 0) << "an ordinary tick is short";
    EXPECT_EQ(t.pixel(0.4f, -0.035f), fg);
    EXPECT_EQ(t.row(23),
              "    -1.0           -.6            -.2            .2            .6            1.0");
}

TEST(Axes, LabelledZeroTickIsExtendedOnTheScreen) {
    PlotProgram t;
    t.plot_set("A.DAT", {{0, 0}, {0.8f, 0.8f}}, "", false, true);
    EXPECT_EQ(t.pixel(0, -0.047f), t.t.screen.foreground());
    EXPECT_EQ(t.pixel(0.125f, -0.047f), 0);
}

TEST(Axes, MultipliersOnTheScreen) {
    PlotProgram t;
    Program& p = t.p();
    t.plot_set("A.DAT", {{0, 0}, {800, 800}}, "", false, true);
    EXPECT_EQ(t.row(24), "                                       x10^2");
    EXPECT_EQ(t.row(13).substr(0, 3), "  x");
    EXPECT_EQ(t.row(14).substr(0, 4), "10^2");
    EXPECT_EQ(p.plot.yexptext, "x10]2[");
    EXPECT_EQ(p.plot.yticktext, " 8");
    // A plot whose Y labels are plain leaves no multiplier text.
    p.axes.yfixed = "Y";
    p.axes.ymin = 0;
    p.axes.ymax = 1;
    plot_pipeline(p);
    EXPECT_EQ(p.axes.yaxis_exp, -1);
    EXPECT_EQ(p.plot.yexptext, "");
}

TEST(Axes, LogarithmicXFromDecadeMinusOneToTwo) {
    PlotProgram t;
    Program& p = t.p();
    p.axes.rawstore = false;  // as after Log-plots
    p.axes.logx = true;
    t.plot_set("A.DAT", {{0.2f, 0}, {90, 1}}, "", false, true);
    EXPECT_FLOAT_EQ(p.axes.xdec_lo, -1);
    EXPECT_FLOAT_EQ(p.axes.xdec_hi, 2);
    EXPECT_EQ(p.axes.xdecades, 3);
    EXPECT_FLOAT_EQ(p.plot.tick_len, 0.03f);
    // The last label is moved left until it ends by column 79.
    EXPECT_EQ(t.row(23),
              "    10^-1                      1                      10                 10^ 2");

    // The same axis on the plotter: the exponents raised by the label writer.
    t.start_hard_copy();
    draw_axes(p);
    auto has = [&](const std::string& l) {
        return std::count(t.hpgl.lines.begin(), t.hpgl.lines.end(), l);
    };
    EXPECT_EQ(has("LB1\x03"), 5) << "in 10]-1[, 1, 10 and 10]2[";
    EXPECT_EQ(has("LB-\x03"), 1);
    EXPECT_EQ(has("LB2\x03"), 1);
    EXPECT_EQ(has("CP0,.3;SR 1.08355, 2;"), 2);
    EXPECT_EQ(has("SR 1.62533, 3;CP0,-.3;"), 2);
    // Minor ticks at 2 ... 9 of each decade, half as long as the decade ticks.
    EXPECT_EQ(has("PD;PA0,-200;PU;"), 1);
    long ticks = std::count_if(t.hpgl.lines.begin(), t.hpgl.lines.end(), [](const std::string& l) {
        return l.rfind("PD;PA", 0) == 0 && l.find(",-200;PU;") != std::string::npos;
    });
    EXPECT_EQ(ticks, 4 + 3 * 8);
}

// Y ticks all end at the left edge (-0.01 of the frame, -100 user units) on the plotter.
long y_ticks(const std::vector<std::string>& lines) {
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.rfind("PD;PA-100,", 0) == 0; });
}

TEST(Axes, LogarithmicYBeyondEightDecadesKeepsOnlyTheFives) {
    for (int decades : {3, 8, 10}) {
        SCOPED_TRACE(decades);
        PlotProgram t;
        Program& p = t.p();
        p.axes.rawstore = false;
        p.axes.logy = true;
        t.plot_set("A.DAT", {{0, 1}, {1, float(std::pow(10.0, decades))}}, "", false, true);
        ASSERT_EQ(p.axes.ydecades, decades);
        t.start_hard_copy();
        draw_axes(p);
        long want = decades + 1 + decades + (decades <= 8 ? 8 * decades : 0);
        EXPECT_EQ(y_ticks(t.hpgl.lines), want);
        EXPECT_EQ(p.plot.yticktext, "10]" + std::to_string(decades) + "[");
        EXPECT_EQ(p.plot.yexptext, "");
    }
}

// Every Y value of the second set is 0 or below on a logarithmic Y axis: the set keeps no point,
// takes no part in the range, draws nothing, and still shows in the legend.
TEST(Pipeline, SetWithoutPointsOnALogAxis) {
    PlotProgram t("<CR>");  // the message about the discarded points
    Program& p = t.p();
    p.axes.rawstore = false;
    p.axes.logy = true;
    t.plot_set("ONE.DAT", {{0, 1}, {1, 100}}, "", false, true);
    const float xhi = p.axes.xaxis_hi, yhi = p.axes.yaxis_hi;
    std::vector<std::uint8_t> before = t.t.screen.pixels();
    t.plot_set("TWO.DAT", {{5, -1}, {7, 0}}, "", false, true);
    EXPECT_EQ(p.store.setcount[2], 0);
    EXPECT_FLOAT_EQ(p.axes.xaxis_hi, xhi);
    EXPECT_FLOAT_EQ(p.axes.yaxis_hi, yhi);
    EXPECT_FALSE(p.plot.plotall);
    EXPECT_EQ(t.row(25), "TWO.DAT ONE.DAT");
    plot_pipeline(p);
    EXPECT_FLOAT_EQ(p.axes.xaxis_hi, xhi) << "a full redraw leaves it out too";
    EXPECT_EQ(t.row(25), "TWO.DAT ONE.DAT");
}

TEST(Pipeline, FirstSetWithoutPointsGivesOneDecade) {
    PlotProgram t("<CR>");
    Program& p = t.p();
    p.axes.rawstore = false;
    p.axes.logx = p.axes.logy = true;
    t.plot_set("NONE.DAT", {{-1, -1}}, "T", true, false);
    EXPECT_EQ(p.store.setcount[1], 0);
    EXPECT_EQ(p.axes.xdecades, 1);
    EXPECT_EQ(p.axes.ydecades, 1);
    EXPECT_EQ(t.row(25), "NONE.DAT(T)");
}

}  // namespace
}  // namespace kv
