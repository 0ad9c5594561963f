// The Axes and Options menus, driven by key scripts on the in-process program.
#include <gtest/gtest.h>

#include "plot/axes_menu.h"
#include "plot/options_menu.h"
#include "plot_fixture.h"

namespace kv {
namespace {

using kvtest::PlotProgram;

TEST(AxesMenu, LimitsOnALogarithmicAxisBecomeDecades) {
    struct Case {
        const char* keys;
        float ymin, ymax;
    };
    const Case cases[] = {
        {"Y10<CR>10<CR>M", 1, 2},  // equal decades: the maximum is raised by one
        {"Y0.5<CR>200<CR>M", -1, 3},
        {"Y950<CR>1050<CR>M", 3, 4},
        {"Y1000<CR>10<CR>M", 1, 3},  // a minimum above the maximum: swapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        PlotProgram t(c.keys);
        Program& p = t.p();
        p.axes.logy = true;
        axes_menu(p);
        EXPECT_FLOAT_EQ(p.axes.ymin, c.ymin);
        EXPECT_FLOAT_EQ(p.axes.ymax, c.ymax);
        EXPECT_FLOAT_EQ(p.axes.ymin_set, c.ymin);
        EXPECT_FLOAT_EQ(p.axes.ymax_set, c.ymax);
        EXPECT_FLOAT_EQ(p.axes.yfrom, c.ymin);
        EXPECT_FLOAT_EQ(p.axes.yto, c.ymax);
        EXPECT_EQ(p.axes.yfixed, "Y");
        EXPECT_EQ(p.axes.xfixed, "");
        EXPECT_TRUE(p.axes.axes_set);
    }
}

TEST(AxesMenu, LinearLimitsAsTyped) {
    PlotProgram t(
        "X<CR>2.5<CR>"     // an empty minimum is 0
        "Y7<CR>-3<CR>M");  // reversed: swapped
    Program& p = t.p();
    axes_menu(p);
    EXPECT_FLOAT_EQ(p.axes.xmin, 0);
    EXPECT_FLOAT_EQ(p.axes.xmax, 2.5f);
    EXPECT_FLOAT_EQ(p.axes.ymin, -3);
    EXPECT_FLOAT_EQ(p.axes.ymax, 7);
    EXPECT_FLOAT_EQ(p.axes.ymin_set, -3);
    EXPECT_FLOAT_EQ(p.axes.ymax_set, 7);
    EXPECT_EQ(p.axes.xfixed, "Y");
    EXPECT_EQ(p.axes.yfixed, "Y");
}

TEST(AxesMenu, RefusedLimitsOnALogAxis) {
    // An empty minimum is 0: refused. Then 5 is taken and a negative maximum refused; the
    // minimum stays. A number beyond a single is refused too.
    PlotProgram t("X<CR><CR>X5<CR>-1<CR><CR>X1e39<CR><CR>M");
    Program& p = t.p();
    p.axes.logx = true;
    p.axes.xmax = 7;
    axes_menu(p);
    EXPECT_FLOAT_EQ(p.axes.xmin, 0);  // decade_floor(5)
    EXPECT_FLOAT_EQ(p.axes.xmax, 7);
    EXPECT_EQ(p.axes.xfixed, "Y");
    EXPECT_EQ(t.row(1),
              "  X-set  Y-set  ----  ----------  Log-plots  -------  Auto-scale  Main-menu");
}

TEST(AxesMenu, TheFirstRefusalChangesNothing) {
    PlotProgram t("X-2<CR><CR>M");
    Program& p = t.p();
    p.axes.logx = true;
    axes_menu(p);
    EXPECT_EQ(p.axes.xfixed, "");
    EXPECT_FALSE(p.axes.axes_set);
    EXPECT_FALSE(p.axes.replot);
}

TEST(AxesMenu, NoRescaleFreezesTheDrawnAxes) {
    PlotProgram t("NM");
    Program& p = t.p();
    t.plot_set("A.DAT", {{0.03f, 0.1f}, {0.79f, 0.7f}}, "", false, true);
    axes_menu(p);
    EXPECT_FLOAT_EQ(p.axes.xmin, 0);
    EXPECT_FLOAT_EQ(p.axes.xmax, 0.8f);
    EXPECT_FLOAT_EQ(p.axes.ymin, p.axes.yaxis_lo);
    EXPECT_FLOAT_EQ(p.axes.ymax, p.axes.yaxis_hi);
    EXPECT_EQ(p.axes.xfixed, "Y");
    EXPECT_EQ(p.axes.yfixed, "Y");
    EXPECT_TRUE(p.axes.axes_set);
    EXPECT_EQ(t.row(25), "Automatic axis rescaling off");
    // Both axes fixed: No-rescale is dashes now, Auto-scale is offered.
    EXPECT_EQ(t.row(1),
              "  X-set  Y-set  Zoom  ----------  Log-plots  Refresh  Auto-scale  Main-menu");
}

TEST(AxesMenu, AutoScaleOnlyWhileAnAxisIsFixed) {
    PlotProgram t(
        "M"
        "X0<CR>1<CR>M"
        "AM");
    Program& p = t.p();
    t.plot_set("A.DAT", {{0.03f, 0.1f}, {0.79f, 0.7f}}, "", false, true);
    axes_menu(p);
    EXPECT_EQ(t.row(1),
              "  X-set  Y-set  Zoom  No-rescale  Log-plots  Refresh  ----------  Main-menu");
    axes_menu(p);
    EXPECT_FLOAT_EQ(p.axes.xaxis_hi, 1) << "leaving after X-set redraws";
    axes_menu(p);
    EXPECT_EQ(p.axes.xfixed, "N");
    EXPECT_EQ(p.axes.yfixed, "N");
    EXPECT_FALSE(p.axes.axes_set);
    EXPECT_FLOAT_EQ(p.axes.xaxis_hi, 0.8f);
}

TEST(AxesMenu, LogPlots) {
    PlotProgram t("Ly<CR><CR>M");
    Program& p = t.p();
    axes_menu(p);
    EXPECT_TRUE(p.axes.logx);
    EXPECT_FALSE(p.axes.logy);  // an empty answer is no
    EXPECT_FALSE(p.axes.rawstore);
}

TEST(AxesMenu, LogPlotsTurnFixedLimitsIntoDecades) {
    // X fixed to 3 ... 400 and Y to 0 ... 1 before the axes become logarithmic: X gets the
    // decades 0 and 3; Y has no decade for 0 and follows the data again.
    PlotProgram t("X3<CR>400<CR>Y0<CR>1<CR>LY<CR>Y<CR><CR>M");
    Program& p = t.p();
    axes_menu(p);
    EXPECT_FLOAT_EQ(p.axes.xmin, 0);
    EXPECT_FLOAT_EQ(p.axes.xmax, 3);
    EXPECT_EQ(p.axes.xfixed, "Y");
    EXPECT_EQ(p.axes.yfixed, "N");
}

TEST(AxesMenu, LogPlotsRefusedAfterTheFirstPlot) {
    PlotProgram t("L<CR>M");  // the prompt reads one line, and nothing is asked
    Program& p = t.p();
    t.plot_set("A.DAT", {{1, 1}, {2, 2}}, "", false, true);
    axes_menu(p);
    EXPECT_FALSE(p.axes.logx);
    EXPECT_TRUE(p.axes.rawstore);
}

// Zoom runs the cursor: C marks the first corner at the middle of the plot, "6" and "8" move the
// cursor ten steps right and up, Esc leaves it there.
TEST(AxesMenu, ZoomTurnsTheCornersIntoLimits) {
    PlotProgram t("ZC68<ESC>");
    Program& p = t.p();
    t.plot_set("A.DAT", {{0.03f, 0.1f}, {0.79f, 0.7f}}, "", false, true);
    axes_menu(p);
    const CursorState& c = p.cursor;
    ASSERT_LT(c.corner1x, c.cursorvalx);
    EXPECT_FLOAT_EQ(c.corner1x, 0.4f);
    EXPECT_FLOAT_EQ(p.axes.xmin, c.corner1x);
    EXPECT_FLOAT_EQ(p.axes.xmax, c.cursorvalx);
    EXPECT_FLOAT_EQ(p.axes.ymin, c.corner1y);
    EXPECT_FLOAT_EQ(p.axes.ymax, c.cursorvaly);
    EXPECT_EQ(p.axes.xfixed, "Y");
    EXPECT_EQ(p.axes.yfixed, "Y");
    EXPECT_FALSE(c.zoommode);
    EXPECT_FALSE(c.cornerset);
    // The plot was drawn again with the new limits.
    EXPECT_GE(p.axes.xaxis_lo, 0.3f);
    EXPECT_LE(p.axes.xaxis_hi, 0.5f);
}

TEST(AxesMenu, ZoomWithoutACornerUsesTheOneLeftBefore) {
    PlotProgram t(
        "Z<ESC>"
        "Z<ESC><CR>");
    Program& p = t.p();
    t.plot_set("A.DAT", {{0.03f, 0.1f}, {0.79f, 0.7f}}, "", false, true);
    axes_menu(p);  // the first corner is still 0, 0 from the start
    EXPECT_FLOAT_EQ(p.axes.xmin, 0);
    EXPECT_FLOAT_EQ(p.axes.xmax, 0.4f);
    // Now the cursor leaves where the corner was left: the same X, impossible axes.
    p.cursor.corner1x = (p.axes.xaxis_lo + p.axes.xaxis_hi) / 2;
    const float before = p.axes.xmax;
    axes_menu(p);
    EXPECT_FLOAT_EQ(p.axes.xmax, before);
}

TEST(AxesMenu, ZoomOnLogarithmicAxes) {
    // Data from 1 to 10^5: the cursor starts at the geometric mean, about 316; with the corner 3
    // left from before, the decades are 0 and 3.
    PlotProgram t(
        "Z<ESC>"
        "Z<ESC><CR>");
    Program& p = t.p();
    p.axes.rawstore = false;
    p.axes.logx = p.axes.logy = true;
    t.plot_set("A.DAT", {{1, 1}, {1e5f, 1e5f}}, "", false, true);
    p.cursor.corner1x = p.cursor.corner1y = 3;
    axes_menu(p);
    EXPECT_FLOAT_EQ(p.axes.xmin, 0);
    EXPECT_FLOAT_EQ(p.axes.xmax, 3);
    EXPECT_FLOAT_EQ(p.axes.xdec_lo, 0);
    EXPECT_FLOAT_EQ(p.axes.xdec_hi, 3);
    // A corner of 0 (as at program start) has no logarithm: impossible axes, nothing changes.
    p.cursor.corner1x = 0;
    axes_menu(p);
    EXPECT_FLOAT_EQ(p.axes.xmax, 3);
}

TEST(OptionsMenu, NoLineRedrawsAsDotsThenOffersLine) {
    PlotProgram t("N<ESC>");
    Program& p = t.p();
    t.plot_set("A.DAT", {{0, 0}, {0.8f, 0.8f}}, "", false, true);
    ASSERT_NE(t.lit_near(0.5f, 0.5f), 0);
    options_menu(p);
    EXPECT_EQ(p.plot.noline[1], -1);
    EXPECT_EQ(p.plot.linestyle, "P");
    EXPECT_EQ(t.lit_near(0.5f, 0.5f), 0) << "the line is gone after the full redraw";
    options_menu(p);
    EXPECT_EQ(t.row(1), "  Line  Symbol  Plot/config-save  Restore-plot/config");
}

TEST(OptionsMenu, LineDrawsOverThePlot) {
    PlotProgram t("L");
    Program& p = t.p();
    t.plot_set("A.DAT", {{0, 0}, {0.8f, 0.8f}}, "", false, false);
    EXPECT_EQ(t.lit_near(0.5f, 0.5f), 0);
    options_menu(p);
    EXPECT_EQ(p.plot.noline[1], 0);
    EXPECT_EQ(p.plot.linestyle, "L");
    EXPECT_NE(t.lit_near(0.5f, 0.5f), 0);
    EXPECT_FALSE(p.plot.plotall);
}

TEST(OptionsMenu, LineChosenBeforeAnyFileGoesToTheFirstSet) {
    // With no set the item reads by the table's entry 0, which starts at 0: "No-line" first.
    PlotProgram t("NL");
    Program& p = t.p();
    options_menu(p);
    EXPECT_EQ(p.plot.noline[1], -1);
    options_menu(p);
    EXPECT_EQ(p.plot.noline[0], 0);
    EXPECT_EQ(p.plot.noline[1], 0);
    t.read_set("A.DAT", {{0, 0}, {0.8f, 0.8f}});
    screen_plot(p);
    EXPECT_NE(t.lit_near(0.5f, 0.5f), 0);
}

TEST(OptionsMenu, SymbolAnswers) {
    struct Case {
        const char* keys;
        bool shape_before;
        const char* symbol;
        bool shape;
    };
    const Case cases[] = {
        // t, s and d make the plotter draw the shape; T, S and D keep the set's kind (the shape,
        // or the letter in symbol mode); a symbol that names no shape is always a character.
        {"St<CR>", false, "T", true},   {"Sd<CR>", false, "D", true},
        {"ST<CR>", false, "T", false},  {"ST<CR>", true, "T", true},
        {"SS<CR>", false, "S", false},  {"Sx<CR>", true, "x", false},
        {"S*<CR>", true, "*", false},   {"S.<CR>", true, "", false},  // no symbol
        {"S<CR>", false, "*", false},  // an empty answer keeps the symbol
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        PlotProgram t(c.keys);
        Program& p = t.p();
        t.plot_set("A.DAT", {{0, 0}, {0.8f, 0.8f}}, "*", c.shape_before, false);
        // A mark the full redraw clears.
        t.t.screen.pset_px(300, 100, 3);
        options_menu(p);
        EXPECT_EQ(p.store.symbol[1], c.symbol);
        EXPECT_EQ(p.store.shapesym[1], c.shape);
        EXPECT_EQ(t.t.screen.point_px(300, 100), 0) << "redrawn";
        EXPECT_EQ(t.row(25),
                  std::string("A.DAT") + (*c.symbol ? std::string("(") + c.symbol + ")" : ""));
    }
}

TEST(OptionsMenu, SymbolPromptAndSuggestions) {
    PlotProgram t("Sx<CR>");
    Program& p = t.p();
    t.read_set("A.DAT", {{0, 0}, {0.8f, 0.8f}});  // waits for its first plot: nothing is drawn
    p.store.symbol[1] = "T";
    options_menu(p);
    EXPECT_EQ(t.row(1), "Symbol= <T>? x");
    EXPECT_EQ(t.row(25),
              "Symbol suggestions:T=Triangle S=Square D=Diamond * X + O x ( . for points)");
    EXPECT_EQ(p.store.symbol[1], "x");
    EXPECT_TRUE(p.store.unplotted);
}

TEST(OptionsMenu, TheDashedItemAppliesTheLastLineChoice) {
    PlotProgram t("-");
    Program& p = t.p();
    t.read_set("A.DAT", {{0, 0}, {0.8f, 0.8f}});
    p.plot.linestyle = "L";
    options_menu(p);
    EXPECT_EQ(t.row(1), "  Line  Symbol  ----------------  Restore-plot/config");
    EXPECT_EQ(p.plot.noline[1], 0);
}

}  // namespace
}  // namespace kv
