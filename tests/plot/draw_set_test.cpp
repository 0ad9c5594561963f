// Drawing sets: symbols and their plotter commands, points skipped outside fixed axes, subsets
// and their colours, the legend, the label writer.
#include "plot/draw_set.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "plot/axes_draw.h"
#include "plot/label_writer.h"
#include "plot_fixture.h"

namespace kv {
namespace {

using kvtest::PlotProgram;

// The plotter of a hard copy with the base sizes: symbols 1.5 by 3 percent, shapes stretched 1.43.
void plotter_on(PlotProgram& t) {
    PlotState& pl = t.p().plot;
    pl.toplotter = true;
    pl.hpgl = &t.hpgl;
    pl.symw = 1.5f;
    pl.symh = 3;
    pl.symstretch = 1.43f;
}

TEST(PlotterSymbols, Shapes) {
    PlotProgram t;
    plotter_on(t);
    plotter_shape(t.p(), "T");
    plotter_shape(t.p(), "S");
    plotter_shape(t.p(), "D");
    plotter_shape(t.p(), "t");  // only the upper-case letters are shapes
    plotter_shape(t.p(), "*");
    const std::vector<std::string> want = {
        "UC-99,-2,-1.71599,99,2, 4.94779,2,-4.94779,-4,0;",
        "UC-99,-2,-2.85999,99,0, 5.71999,4,0,0,-5.71999,-4,0;",
        "UC-99,0,-2.85999,99,-2, 2.85999,2, 2.85999,2,-2.85999,-2,-2.85999;",
    };  // single precision: 1.43 held as a single, times 2, is 2.8599998...
    EXPECT_EQ(t.hpgl.lines, want);
}

TEST(PlotterSymbols, FilledTriangleIsDrawnSixTimes) {
    PlotProgram t;
    plotter_on(t);
    draw_symbol(t.p(), 0.5f, 0.25f, "T", "F", true, false);
    const std::string uc = "UC-99,-2,-1.71599,99,2, 4.94779,2,-4.94779,-4,0;";
    const std::vector<std::string> want = {
        "PU;",        uc,    "CP-1,0;", "SR 1.25, 2.5;", uc, "CP-1,0;",
        "SR 1, 2;",   uc,    "CP-1,0;", "SR .75, 1.5;",  uc, "CP-1,0;",
        "SR .5, 1;",  uc,    "CP-1,0;", "SR .25, .5;",   uc, "CP-1,0;",
        "SR 1.5, 3;", "PD;",
    };
    EXPECT_EQ(t.hpgl.lines, want);
}

TEST(PlotterSymbols, FilledCharacterIsMarkedAgainAtThePoint) {
    PlotProgram t;
    plotter_on(t);
    t.p().plot.symw = 0.75f;
    t.p().plot.symh = 1.5f;
    // nolines on: the pen stays up afterwards, as for a data-label key.
    draw_symbol(t.p(), 0.5f, 0.25f, "*", "F", false, true);
    const std::vector<std::string> want = {"PU;",         "SR .5, 1;",      "PA 5000, 2500;",
                                           "SR .25, .5;", "PA 5000, 2500;", "SR .75, 1.5;"};
    EXPECT_EQ(t.hpgl.lines, want);
}

TEST(PlotterSymbols, NothingGoesToThePlotterWhenItIsOff) {
    PlotProgram t;
    plotter_on(t);
    t.p().plot.toplotter = false;
    draw_symbol(t.p(), 0.5f, 0.25f, "T", "F", true, false);
    write_label(t.p(), "abc");
    EXPECT_TRUE(t.hpgl.lines.empty());
}

// The image of a letter lands with its top-left pixel at the screen point of
// (x - sym_dx, y - sym_dy); a letter without image, and any letter while keysym_off is on,
// leave the screen alone.
TEST(ScreenSymbols, ImagesStampedAtTheirCorner) {
    PlotProgram t;
    Program& p = t.p();
    Screen& s = t.t.screen;
    const float x = 0.4f, y = 0.6f;
    for (std::size_t i = 0; i < symbol_letters.size(); ++i) {
        s.cls();
        const std::string letter(1, symbol_letters[i]);
        screen_symbol(p, x, y, letter);
        const Image& img = p.images.sym[i];
        int x0 = s.to_px(x - p.geo.sym_dx), y0 = s.to_py(y - p.geo.sym_dy);
        int lit = 0;
        for (int j = 0; j < img.h; ++j)
            for (int k = 0; k < img.w; ++k) {
                int want = img.px[std::size_t(j * img.w + k)];
                EXPECT_EQ(s.point_px(x0 + k, y0 + j), want) << letter << " at " << k << "," << j;
                lit += want != 0;
            }
        EXPECT_GT(lit, 0) << letter;
    }
    auto blank = [&] {
        return std::all_of(s.pixels().begin(), s.pixels().end(), [](auto v) { return v == 0; });
    };
    s.cls();
    screen_symbol(p, x, y, "o");
    screen_symbol(p, x, y, "TT");
    EXPECT_TRUE(blank());
    p.plot.keysym_off = true;
    screen_symbol(p, x, y, "T");
    EXPECT_TRUE(blank());
}

TEST(LabelWriter, MarkupAndLength) {
    struct Case {
        const char* text;
        float len;
        std::vector<std::string> lines;
    };
    const std::string sub_open = "CP0,-.1;SR 1, 2;", sub_close = "SR 1.5, 3;CP0,.1;";
    const std::string sup_open = "CP0,.3;SR 1, 2;", sup_close = "SR 1.5, 3;CP0,-.3;";
    const Case cases[] = {
        {"H[2]O", 2 + 1 / 1.5f, {"LBH\x03", sub_open, "LB2\x03", sub_close, "LBO\x03"}},
        {"x10]3[", 3 + 1 / 1.5f, {"LBx\x03", "LB1\x03", "LB0\x03", sup_open, "LB3\x03", sup_close}},
        // Open to the end, and the base size back for the next label.
        {"a[2", 1 + 1 / 1.5f, {"LBa\x03", sub_open, "LB2\x03", "SR 1.5, 3;"}},
        {"[]][", 0, {sub_open, sub_close, sup_open, sup_close}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlotProgram t;
        plotter_on(t);
        EXPECT_FLOAT_EQ(labellen(c.text), c.len);
        write_label(t.p(), c.text);
        EXPECT_EQ(t.hpgl.lines, c.lines);
    }
}

// Three subsets on the 16-colour screen: three consecutive colours from the set's colour on, and
// no question between them.
TEST(Subsets, ColoursOnTheColourScreen) {
    PlotProgram t;
    Program& p = t.p();
    t.plot_set("A.DAT", {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}}, "", false, true);
    p.cursor.nbreaks[1] = 2;
    p.cursor.breaks[1][1] = 3;
    p.cursor.breaks[2][1] = 5;
    p.plot.setcolour[1] = 4;
    draw_frame(p);
    draw_set(p);
    const Store& st = p.store;
    auto mid = [&](int i) {  // the middle of the segment from point i to i + 1
        return t.lit_near((st.xwork[std::size_t(i)] + st.xwork[std::size_t(i + 1)]) / 2,
                          (st.ywork[std::size_t(i)] + st.ywork[std::size_t(i + 1)]) / 2);
    };
    EXPECT_EQ(mid(1), 4);
    EXPECT_EQ(mid(2), 4);
    EXPECT_EQ(mid(3), 5);
    EXPECT_EQ(mid(4), 5);
    EXPECT_EQ(mid(5), 6);
    EXPECT_EQ(p.plot.subsetcolour, 7);
}

// Breaks beyond the set (left from a longer version of it) draw nothing beyond its last point.
TEST(Subsets, BreaksOutsideTheSetReadNoOtherPoints) {
    PlotProgram t("<CR><CR>");  // the pens of the two subsets
    Program& p = t.p();
    t.plot_set("A.DAT", {{0, 0}, {1, 1}, {2, 0}}, "", false, true);
    t.plot_set("B.DAT", {{0, 0.5f}, {2, 0.5f}}, "", false, true);  // right behind A in the store
    p.store.curset = 1;
    p.cursor.nbreaks[1] = 1;
    p.cursor.breaks[1][1] = 7;
    plotter_on(t);
    draw_set(p);
    long pa = std::count_if(t.hpgl.lines.begin(), t.hpgl.lines.end(),
                            [](const std::string& l) { return l.rfind("PA", 0) == 0; });
    EXPECT_EQ(pa, 3) << "points 1 to 3 of A only";
}

TEST(Legend, BeyondColumn79IsDropped) {
    PlotProgram t;
    Program& p = t.p();
    const std::string a(36, 'A'), b(36, 'B');
    t.plot_set(a + ".DAT", {{0, 0}, {1, 1}}, "T", true, false);
    t.plot_set(b + ".DAT", {{0, 0}, {1, 1}}, "S", true, false);
    // During a pass the current set is set 1: the text is built from set 1 down, and the coloured
    // legend lists from the last set, 88 characters in all.
    p.store.curset = 1;
    draw_set(p);
    EXPECT_EQ(t.row(25), (b + ".DAT(S) " + a + ".DAT(T) ").substr(0, 80));
    EXPECT_EQ(t.row(24), "");
    EXPECT_EQ(t.t.screen.text_colour(), 1);
}

TEST(Legend, TwoColourScreenPrintsTheBuiltText) {
    PlotProgram t("", 6);
    Program& p = t.p();
    t.plot_set("ONE.DAT", {{0, 0}, {1, 1}}, "T", true, false);
    t.plot_set("TWO.DAT", {{0, 0}, {1, 1}}, "", false, false);
    p.store.curset = 1;
    draw_set(p);
    EXPECT_EQ(t.row(25), "ONE.DAT(T)");
    p.store.curset = 2;
    draw_set(p);
    EXPECT_EQ(t.row(25), "TWO.DAT ONE.DAT(T)");
}

// The flashing display (linestyle "F"): arrows move the dots one pixel of a 640 x 200 grid, the
// keypad digits ten; Q leaves the dots at the shifted place.
TEST(Flashing, MovesAndLeavesTheDots) {
    for (int card : {8, 7}) {
        SCOPED_TRACE(card);
        PlotProgram t("<RIGHT><UP>6xQ", card);
        Program& p = t.p();
        p.plot.linestyle = "F";
        t.plot_set("A.DAT", {{0, 0}, {0.4f, 0.4f}, {0.8f, 0.8f}}, "T", true, false);
        const Geometry& g = p.geo;
        EXPECT_FLOAT_EQ(p.plot.flash_dx, 11 * g.stepx);
        EXPECT_FLOAT_EQ(p.plot.flash_dy, g.stepy);
        EXPECT_FLOAT_EQ(g.stepx, 1.12f / 640);
        EXPECT_FLOAT_EQ(g.stepy, 1.27f / 200);
        EXPECT_EQ(t.pixel(0.5f + p.plot.flash_dx, 0.5f + p.plot.flash_dy), 1);
        EXPECT_EQ(t.pixel(0.5f, 0.5f), 0) << "no symbol, nothing at the old place";
        EXPECT_EQ(t.row(1),
                  "Press: Q:move on  S:suspend flashing  R:resume  arrows:move  ^arrows:move more");
    }
}

// Shift with the ordinary arrows moves the dots ten pixels, as the keypad digits do.
TEST(Flashing, ShiftedArrowsMoveTen) {
    PlotProgram t("<S-RIGHT><S-RIGHT><S-LEFT><S-DOWN><UP>Q");
    Program& p = t.p();
    p.plot.linestyle = "F";
    t.plot_set("A.DAT", {{0, 0}, {0.4f, 0.4f}, {0.8f, 0.8f}}, "T", true, false);
    EXPECT_FLOAT_EQ(p.plot.flash_dx, 10 * p.geo.stepx);
    EXPECT_FLOAT_EQ(p.plot.flash_dy, -9 * p.geo.stepy);
}

TEST(Flashing, SuspendWaitsForR) {
    PlotProgram t("SxrQ");  // x while suspended is not R; r resumes
    Program& p = t.p();
    p.plot.linestyle = "F";
    t.plot_set("A.DAT", {{0, 0}, {0.4f, 0.4f}, {0.8f, 0.8f}}, "", false, false);
    EXPECT_FLOAT_EQ(p.plot.flash_dx, 0);
    EXPECT_EQ(t.pixel(0.5f, 0.5f), 1) << "set in the colour of the set at Q";
}

}  // namespace
}  // namespace kv
