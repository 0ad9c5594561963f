// The HPGL the one drawing path writes while toplotter is on: a whole redraw against its
// reference, and the command groups of symbols, skipped points, labels and log axes.
#include <gtest/gtest.h>

#include <algorithm>

#include "plot/axes_menu.h"
#include "plot/draw_set.h"
#include "plot/label_writer.h"
#include "plot_fixture.h"
#include "support/session.h"

namespace kv {
namespace {

using kvtest::PlotProgram;

long count(const std::vector<std::string>& lines, const std::string& l) {
    return std::count(lines.begin(), lines.end(), l);
}

// Two sets, X fixed to 0 ... 150 with X-set (mantissas 0 ... 1.5 and the multiplier 10^2, written
// by the label writer), symbols "*" (symbol mode, with lines) and "T" (the drawn shape, dots), a
// break after point 3 of the first set and its fourth point outside the X axis.
TEST(HpglRedraw, TwoSetsWithFixedXAxis) {
    PlotProgram t(
        "X0<CR>150<CR>M"    // the Axes menu: X-set 0 ... 150, back to the main menu
        "<CR>3<CR>4<CR>");  // pens for the three subsets
    Program& p = t.p();
    t.plot_set("ONE.DAT", {{0, 0}, {50, 1.5f}, {100, 0.5f}, {180, 1}, {120, 0.25f}}, "*", false,
               true);
    t.plot_set("TWO.DAT", {{25, 0.75f}, {75, 1.25f}, {125, 0}}, "T", true, false);
    p.cursor.nbreaks[1] = 1;
    p.cursor.breaks[1][1] = 3;
    axes_menu(p);
    ASSERT_EQ(p.axes.xfixed, "Y");

    t.start_hard_copy();
    plot_pipeline(p);
    const std::vector<std::string>& out = t.hpgl.lines;

    // The frame in pen 1, one item a line.
    const std::vector<std::string> frame = {
        "SP1;PA-100,-200;", "PD;", "PA 10200,-200;", "PA 10200, 10200;", "PA-100, 10200;",
        "PA-100,-200;",     "PU;"};
    ASSERT_GE(out.size(), frame.size());
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 7), frame);
    // One pen question per subset, each subset closed with "PU;SP;".
    EXPECT_EQ(count(out, "SP 2 ;"), 1);
    EXPECT_EQ(count(out, "SP 3 ;"), 1);
    EXPECT_EQ(count(out, "SP 4 ;"), 1);
    EXPECT_EQ(count(out, "PU;SP;"), 3);
    EXPECT_EQ(count(out, "SM*;"), 1);
    // The triangle set is drawn as a shape, so it ends the "*" of the set before it: otherwise
    // every triangle would carry a star on paper that the screen does not show.
    EXPECT_EQ(count(out, "SM;"), 1);
    const auto star = std::find(out.begin(), out.end(), "SM*;");
    const auto end = std::find(out.begin(), out.end(), "SM;");
    const auto shape =
        std::find_if(out.begin(), out.end(), [](auto& l) { return l.rfind("UC", 0) == 0; });
    EXPECT_TRUE(star < end && end < shape);

    std::string problem = kvtest::check_golden(
        t.hpgl.text(), kvtest::source_dir() + "/tests/plot/golden/two-sets-fixed-x.hpgl");
    EXPECT_EQ(problem, "");
}

TEST(HpglRedraw, PenAnswers) {
    struct Case {
        const char* answer;
        const char* line;
    };
    const Case cases[] = {
        {"<CR>", "SP 2 ;"},    {"5<CR>", "SP 5 ;"}, {"2.5<CR>", "SP 2 ;"},
        {"3.5<CR>", "SP 4 ;"}, {"x<CR>", "SP 0 ;"}, {"99999<CR>", "SP 32767 ;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        PlotProgram t(c.answer);
        t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "", false, true);
        t.start_hard_copy();
        plot_pipeline(t.p());
        EXPECT_EQ(count(t.hpgl.lines, c.line), 1);
        EXPECT_EQ(count(t.hpgl.lines, "SM;"), 1) << "a set without symbol ends symbol mode";
    }
}

// A hard copy chosen after a file was read and before Screen-Plot: the set is committed and drawn.
TEST(HpglRedraw, SetWaitingForItsFirstPlot) {
    PlotProgram t("<CR><CR>");
    Program& p = t.p();
    t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "", false, true);
    t.read_set("B.DAT", {{0, 1}, {0.5f, 0.5f}, {1, 0}});
    t.start_hard_copy();
    plot_pipeline(p);
    EXPECT_FALSE(p.store.unplotted);
    EXPECT_EQ(p.store.setcount[2], 3);
    EXPECT_FLOAT_EQ(p.store.ystore[std::size_t(p.store.setstart[2])], 1);
    EXPECT_EQ(count(t.hpgl.lines, "PA 5000, 5000;"), 1) << "B's middle point";
}

}  // namespace
}  // namespace kv
