// The cursor on an in-process program: point steps, seek, breaks, the free cursor, zoom corners,
// and the screen it leaves behind.
#include "cursor/cursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/program_fixture.h"

namespace kv {
namespace {

using kvtest::TestProgram;

constexpr const char* help_point =
    "arrow-keys:move (shift:more) I:Insert break S:Seek Esc:main menu";

// A program with one plotted set: store values in plot units, the axes, and xwork/ywork holding
// the set's frame fractions as the pipeline leaves them.
struct Rig {
    explicit Rig(const std::string& keys) : t(keys) { t.initialise(); }

    Program& p() { return t.p(); }

    void load(const std::vector<float>& x, const std::vector<float>& y, float xlo, float xhi,
              float ylo, float yhi) {
        t.place_set(x, y, xlo, xhi, ylo, yhi);
    }

    // n points with X = i and Y = 2i, axes 0 ... n and 0 ... 2n.
    void load_line(int n) {
        std::vector<float> x, y;
        for (int i = 1; i <= n; ++i) {
            x.push_back(float(i));
            y.push_back(float(2 * i));
        }
        load(x, y, 0, float(n), 0, float(2 * n));
    }

    void run() { cursor(p()); }
    // Runs a script that ends while the cursor waits for a key: the screen is then as the user
    // sees it at that wait.
    void run_to_wait() { EXPECT_THROW(cursor(p()), ScriptEnded); }

    std::string row(int r) { return t.screen.text_row(r); }
    int pixel(float x, float y) { return t.screen.point_px(t.screen.to_px(x), t.screen.to_py(y)); }
    // Pixels outside text rows 1 and 25 (14 pixel rows each on the 640 x 350 screen).
    std::vector<std::uint8_t> body() {
        const auto& px = t.screen.pixels();
        return {px.begin() + 14 * 640, px.end() - 14 * 640};
    }

    TestProgram t;
};

// Row 25: the position field (columns 1-43) and the mode field from column 44.
std::string status(const std::string& position, const std::string& mode) {
    std::string r = position;
    r.resize(43, ' ');
    return r + mode;
}

TEST(PointJumping, EntryShowsThePointAndTheModes) {
    Rig r("<ESC>");
    r.load_line(100);
    r.p().cursor.cursorpoint = 7;
    r.run();
    EXPECT_TRUE(r.p().cursor.pointjump);
    EXPECT_EQ(r.row(1), help_point);
    EXPECT_EQ(r.row(25), status("Point # 7 :  X= 7 Y= 14", "Point Jumping  F:Switch to free"));
}

TEST(PointJumping, EntryBeyondTheSetIsClampedToItsLastPoint) {
    Rig r("<ESC>");
    r.load_line(20);
    r.p().cursor.cursorpoint = 150;  // left from a longer set
    r.run();
    EXPECT_EQ(r.p().cursor.cursorpoint, 20);
    EXPECT_EQ(r.row(25).substr(0, 25), "Point # 20 :  X= 20 Y= 40");
    EXPECT_FLOAT_EQ(r.p().cursor.cursorx, r.p().store.xwork[20] - r.p().geo.char_dx);
}

TEST(PointJumping, StepsStopAtTheEnds) {
    struct Case {
        int from;
        const char* keys;
        int to;
    };
    const Case cases[] = {
        {5, "4", 5},      {5, "2", 5},           {5, "<DOWN>", 4},      {5, "<LEFT>", 4},
        {11, "4", 1},     {10, "2", 10},         {90, "6", 90},         {90, "8", 90},
        {90, "<UP>", 91}, {89, "6", 99},         {100, "<RIGHT>", 100}, {1, "<DOWN>", 1},
        {50, "x", 50},    {50, "<UP><UP>8", 62},
    };
    for (const Case& c : cases) {
        Rig r(std::string(c.keys) + "<ESC>");
        r.load_line(100);
        r.p().cursor.cursorpoint = std::int16_t(c.from);
        r.run();
        EXPECT_EQ(r.p().cursor.cursorpoint, c.to) << c.from << " " << c.keys;
        EXPECT_EQ(r.row(25).substr(0, 8), "Point # ") << c.keys;
    }
}

TEST(PointJumping, ValuesOnLogAxesAreShownInDataUnits) {
    Rig r("<UP><ESC>");
    r.load({0, 1, 2}, {-1, 0.5f, 3}, 0, 2, -1, 3);  // log10 values in the store
    r.p().axes.logx = r.p().axes.logy = true;
    r.p().cursor.cursorpoint = 1;
    r.run();
    EXPECT_EQ(r.row(25).substr(0, 30), "Point # 2 :  X= 10 Y= 3.16227 ");
    EXPECT_FLOAT_EQ(r.p().cursor.cursorvalx, 10);
}

// X rising to point 60 and falling after it.
std::vector<float> sweep(int n, int turn, const std::function<float(int)>& bump = {}) {
    std::vector<float> x;
    for (int i = 1; i <= n; ++i)
        x.push_back(float(i <= turn ? i : 2 * turn - i) + (bump ? bump(i) : 0));
    return x;
}

TEST(Seek, LandsOnTheLastPointBeforeXTurns) {
    Rig r("S");
    std::vector<float> x = sweep(100, 60);
    r.load(x, std::vector<float>(100, 1), 0, 60, 0, 2);
    r.p().cursor.cursorpoint = 1;
    r.run_to_wait();
    EXPECT_EQ(r.p().cursor.cursorpoint, 60);
    EXPECT_EQ(r.row(25).substr(0, 24), "Point # 60 :  X= 60 Y= 1");
}

TEST(Seek, AgainAfterTheTurnFindsNothing) {
    Rig r("SS");
    std::vector<float> x = sweep(100, 60);
    r.load(x, std::vector<float>(100, 1), 0, 60, 0, 2);
    r.p().cursor.cursorpoint = 1;
    r.run_to_wait();  // the script ends at the wait after the message
    EXPECT_EQ(r.p().cursor.cursorpoint, 60);
    EXPECT_EQ(r.row(25).substr(0, 43),
              status("Reversal not found-- <CR> to continue", "").substr(0, 43));
}

TEST(Seek, Search) {
    auto noisy = [](int i) { return i == 30 ? -1.5f : 0.0f; };  // one step back inside the rise
    auto two_back = [](int i) { return i == 30 ? -3.0f : i == 31 ? -5.0f : 0.0f; };
    struct Case {
        const char* what;
        std::vector<float> x;
        int from;
        int found;
    };
    const Case cases[] = {
        {"turn at 60", sweep(100, 60), 1, 60},
        {"a single reversed step is no turn", sweep(100, 60, noisy), 1, 60},
        {"two reversed steps are no turn", sweep(100, 60, two_back), 1, 60},
        {"search starts 10 beyond the cursor", sweep(100, 60), 55, 0},
        {"turn found from 46", sweep(100, 60), 46, 60},
        {"fewer than 18 points remain", sweep(100, 90), 83, 0},
        {"rise only", sweep(100, 100), 1, 0},
        {"fall then rise",
         [] {
             std::vector<float> x;
             for (int i = 1; i <= 50; ++i) x.push_back(float(i < 30 ? -i : i - 60));
             return x;
         }(),
         1, 30},
    };
    for (const Case& c : cases) {
        std::vector<float> x(1, 0);  // positions from 1
        x.insert(x.end(), c.x.begin(), c.x.end());
        EXPECT_EQ(seek_reversal(x.data(), int(c.x.size()), c.from), c.found) << c.what;
    }
}

TEST(Breaks, NineAreKeptInInsertionOrderAndTheTenthIsRefused) {
    // Breaks at 50, 40, 60, 41, 61, 62, 30, 31 and 90, then a tenth at 89.
    Rig r(
        "I"
        "4I"
        "66I"
        "44<UP>I"
        "66I"
        "<UP>I"
        "444<DOWN><DOWN>I"
        "<UP>I"
        "666666<DOWN>I"
        "<DOWN>I"
        "x");
    r.load_line(100);
    r.p().cursor.cursorpoint = 50;
    r.run_to_wait();
    const CursorState& c = r.p().cursor;
    EXPECT_EQ(c.nbreaks[1], 9);
    const int expected[] = {50, 40, 60, 41, 61, 62, 30, 31, 90};
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(c.breaks[std::size_t(k)][1], expected[k - 1]) << k;
    EXPECT_EQ(c.breaks[10][1], 0);
    EXPECT_EQ(c.cursorpoint, 89);
    // The message waited for the "x"; the help row is not written again after it.
    EXPECT_EQ(r.row(1), "Only 9 breaks per file allowed (<CR> to cont.)");
}

TEST(Breaks, HelpRowAfterABreak) {
    Rig r("i");
    r.load_line(30);
    r.p().cursor.cursorpoint = 12;
    r.run_to_wait();
    EXPECT_EQ(r.p().cursor.nbreaks[1], 1);
    EXPECT_EQ(r.p().cursor.breaks[1][1], 12);
    EXPECT_EQ(r.row(1), "arrow keys:move (shift: more) I:Insert break  S:Seek  Esc:main menu");
}

TEST(Modes, SwitchingBackAndForth) {
    Rig r("f");
    r.load_line(30);
    r.p().cursor.cursorpoint = 12;
    r.run_to_wait();
    EXPECT_FALSE(r.p().cursor.pointjump);
    EXPECT_EQ(r.row(1), "arrow-keys:move (shift:more)I:Insert-break S:Seek Esc:main menu");
    EXPECT_EQ(r.row(25), status("X= 12 Y= 24", "Free  P:Switch to Point-jump"));

    // Free steps move from where the point was; P jumps to the point nearest the centre.
    Rig q("f666666p");
    q.load_line(30);
    q.p().cursor.cursorpoint = 12;
    q.run_to_wait();
    EXPECT_TRUE(q.p().cursor.pointjump);
    // 60 pixels right at the height of point 12: point 14 lies nearer than 15 below it.
    EXPECT_EQ(q.p().cursor.cursorpoint, 14);
    EXPECT_EQ(q.row(1), help_point);
    EXPECT_EQ(q.row(25).substr(43), "Point Jumping  F:switch to free");
}

TEST(Modes, NearestPointTieGoesToTheLowerNumber) {
    // Points 3 and 4 lie at the same distance from (0.5, 0.5); point 1 and 2 are farther.
    const float x[] = {0, 0.1f, 0.9f, 0.25f, 0.75f, 0.5f};
    const float y[] = {0, 0.1f, 0.9f, 0.5f, 0.5f, 0.9f};
    EXPECT_EQ(nearest_point(x, y, 4, 0.5f, 0.5f), 3);
    EXPECT_EQ(nearest_point(x, y, 5, 0.5f, 0.7f), 5);  // (0.5, 0.9) is nearer than either
    EXPECT_EQ(nearest_point(x, y, 1, 0.5f, 0.5f), 1);
}

TEST(FreeCursor, StepsAndValues) {
    Rig r("<RIGHT><RIGHT>8<DOWN>");
    r.load_line(10);
    r.p().cursor.zoommode = true;
    r.run_to_wait();
    const Geometry& g = r.p().geo;
    const CursorState& c = r.p().cursor;
    EXPECT_FLOAT_EQ(c.cursorx, 0.5f - g.char_dx + 2 * g.stepx);
    EXPECT_FLOAT_EQ(c.cursory, 0.5f - g.char_dy + 9 * g.stepy);
    EXPECT_FLOAT_EQ(c.cursorvalx, 10 * (c.cursorx + g.char_dx));
    EXPECT_FLOAT_EQ(c.cursorvaly, 20 * (c.cursory + g.char_dy));
}

TEST(FreeCursor, OffTheWindowItIsNotDrawnAndItsValuesStillChange) {
    // 34 ten-pixel steps to the left take the cross past the left edge of the window.
    std::string out(34, '4');
    Rig gone(out);
    gone.load_line(10);
    gone.p().cursor.zoommode = true;
    std::vector<std::uint8_t> before = gone.body();
    gone.run_to_wait();
    EXPECT_EQ(gone.body(), before);
    EXPECT_LT(gone.p().cursor.cursorvalx, -0.9f);
    EXPECT_EQ(gone.row(25).substr(0, 3), "X=-");

    Rig back(out + std::string(34, '6'));
    back.load_line(10);
    back.p().cursor.zoommode = true;
    back.run_to_wait();
    EXPECT_NE(back.body(), before);
    const CursorState& c = back.p().cursor;
    EXPECT_NE(back.pixel(c.cursorx + back.p().geo.char_dx, c.cursory + back.p().geo.char_dy), 0);
}

TEST(Zoom, EntryAtTheMiddleOfTheFrame) {
    struct Case {
        bool log;
        const char* row25;
    };
    for (const Case& c : {Case{false, "X= 5 Y= 10"}, Case{true, "X= 100 Y= 10"}}) {
        Rig r("");
        if (c.log)
            r.load({0, 4}, {0, 2}, 0, 4, 0, 2);
        else
            r.load_line(10);
        r.p().axes.logx = r.p().axes.logy = c.log;
        r.p().cursor.zoommode = true;
        r.run_to_wait();
        EXPECT_EQ(r.row(1),
                  "arrow-keys:move (shift:more)  Position cursor at one corner, then press C");
        EXPECT_EQ(r.row(25), status(c.row25, "Free  P:switch to point-jump"));
        EXPECT_FALSE(r.p().cursor.pointjump);
    }
}

TEST(Zoom, TheLastCornerMarkedCounts) {
    Rig r("c66C44<UP>8<ESC>");
    r.load_line(10);
    r.p().cursor.zoommode = true;
    r.run();
    const Geometry& g = r.p().geo;
    const CursorState& c = r.p().cursor;
    EXPECT_TRUE(c.cornerset);
    // The second corner, 20 pixels right of the middle.
    EXPECT_FLOAT_EQ(c.corner1x, 10 * (0.5f - g.char_dx + 20 * g.stepx + g.char_dx));
    EXPECT_FLOAT_EQ(c.corner1y, 10);
    EXPECT_FLOAT_EQ(c.cursorvalx, 10 * (c.cursorx + g.char_dx));
    EXPECT_FLOAT_EQ(c.cursorvaly, 20 * (c.cursory + g.char_dy));
    EXPECT_FLOAT_EQ(c.cursorx, 0.5f - g.char_dx);
    EXPECT_EQ(r.row(1), "Now move cursor to diagonally opposite corner and press Esc key");
}

TEST(Zoom, CornersOnLogAxesAreDataValues) {
    Rig r("C66<ESC>");
    r.load({0, 4}, {0, 2}, 0, 4, 0, 2);
    r.p().axes.logx = r.p().axes.logy = true;
    r.p().cursor.zoommode = true;
    r.run();
    const CursorState& c = r.p().cursor;
    EXPECT_NEAR(c.corner1x, 100, 1e-3);
    EXPECT_NEAR(c.corner1y, 10, 1e-4);
    const Geometry& g = r.p().geo;
    EXPECT_NEAR(c.cursorvalx, std::pow(10.0, 4 * (c.cursorx + g.char_dx)), 1e-3);
}

TEST(Zoom, TheBoxIsDrawnFromTheCornerAndErasedAgain) {
    // Corner at the middle, then 30 pixels right and 40 down (of the 640 x 200 grid).
    const std::string keys = "C666" + std::string(4, '2');
    Rig r(keys);
    r.load_line(10);
    r.p().cursor.zoommode = true;
    std::vector<std::uint8_t> before = r.body();
    r.run_to_wait();
    const CursorState& c = r.p().cursor;
    float ua = (c.cursorvalx - 0) / 10, va = c.cursorvaly / 20;  // the cursor corner
    float ub = c.corner1x / 10, vb = c.corner1y / 20;            // the first corner
    EXPECT_NE(r.pixel(ub, vb), 0);
    EXPECT_NE(r.pixel(ub + (ua - ub) * 0.5f, vb), 0);
    EXPECT_NE(r.pixel(ua, vb + (va - vb) * 0.3f), 0);
    EXPECT_EQ(r.pixel(ub + (ua - ub) * 0.55f, vb), 0);  // dots, not a line

    Rig e(keys + "<ESC>");
    e.load_line(10);
    e.p().cursor.zoommode = true;
    e.run();
    EXPECT_EQ(e.body(), before);
}

TEST(Screen, EscLeavesThePictureAsItWas) {
    // Over a drawn picture: the cursor moved off the window and back, a zoom box drawn and the
    // mode switched on the way.
    const std::string keys =
        "F" + std::string(40, '8') + std::string(40, '2') + "<LEFT>P<UP>F<ESC>";
    auto picture = [](Rig& r) {
        Screen& s = r.t.screen;
        for (int i = 1; i < 30; ++i)
            s.line(r.p().store.xwork[std::size_t(i)], r.p().store.ywork[std::size_t(i)],
                   r.p().store.xwork[std::size_t(i + 1)], r.p().store.ywork[std::size_t(i + 1)], 3);
        s.line(-0.01, -0.02, 1.02, 1.02, 12);
        s.locate(12, 30);
        s.print("label");
    };
    Rig r(keys);
    r.load_line(30);
    picture(r);
    r.p().cursor.cursorpoint = 15;
    std::vector<std::uint8_t> before = r.body();
    r.run();
    EXPECT_EQ(r.body(), before);

    Rig z("C" + std::string(40, '4') + std::string(30, '6') + "88888C66" + std::string(10, '2') +
          "<ESC>");
    z.load_line(30);
    picture(z);
    z.p().cursor.zoommode = true;
    before = z.body();
    z.run();
    EXPECT_EQ(z.body(), before);
}

}  // namespace
}  // namespace kv
