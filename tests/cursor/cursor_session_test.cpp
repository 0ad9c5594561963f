// The cursor through the real program: the screen it leaves behind, the free cursor beyond the
// window, and the redraw after a break.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "support/session.h"

namespace {

using kvtest::Session;
using kvtest::SessionResult;

// 100 points X = i, Y = 2i: axes 0 ... 100 and 0 ... 200, drawn as dots with the symbol T.
std::string line_file() {
    std::string f = "START\r\n";
    for (int i = 1; i <= 100; ++i) f += std::to_string(i) + " " + std::to_string(2 * i) + "\r\n";
    return f;
}

SessionResult run(const std::string& name, const std::string& keys) {
    Session s{name, keys, {"P100.DAT"}, {{"P100.DAT", line_file()}}};
    SessionResult r = s.run();
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return r;
}

// The pixels that differ between two snapshots, outside text rows 1 and 25 (14 pixels each).
struct Change {
    int count = 0;
    int xmin = 1 << 30, xmax = -1, ymin = 1 << 30, ymax = -1;
};

Change changes(const kv::RgbImage& a, const kv::RgbImage& b) {
    Change c;
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    for (int y = 14; y < a.height - 14; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                ++c.count;
                c.xmin = std::min(c.xmin, x);
                c.xmax = std::max(c.xmax, x);
                c.ymin = std::min(c.ymin, y);
                c.ymax = std::max(c.ymax, y);
            }
    return c;
}

// The pixel of a frame position on the 640 x 350 screen (window -0.1 ... 1.02, -0.2 ... 1.07).
int px(double u) {
    return int(std::floor((u + 0.1) / 1.12 * 639 + 0.5));
}
int py(double v) {
    return int(std::floor((1.07 - v) / 1.27 * 349 + 0.5));
}

TEST(CursorSession, EscLeavesThePictureAsItWas) {
    struct Case {
        const char* what;
        std::string keys;
    };
    const Case cases[] = {
        {"point steps, free cursor off the top and back, seek refused",
         "<SNAP a>C8888<UP>F" + std::string(40, '8') + std::string(40, '2') +
             "666<LEFT>P<DOWN>S<CR>4<ESC><SNAP b>QE"},
        {"off the right edge and back in free mode",
         "<SNAP a>CF" + std::string(70, '6') + std::string(70, '4') + "<ESC><SNAP b>QE"},
        // Zoom: a free corner and its box, off the window and back, then a second corner at a
        // point and the cursor back on it, so the Axes menu refuses the zoom and keeps the plot.
        {"zoom box drawn and erased", "<SNAP a>AZC666" + std::string(8, '2') +
                                          std::string(40, '4') + std::string(40, '6') + "P<UP>C" +
                                          std::string(5, '8') + "<UP><UP>" + std::string(5, '2') +
                                          "<DOWN><DOWN><ESC><SNAP b>xQE"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SessionResult r = run("cursor-restore-" + std::to_string(n++), c.keys);
        Change d = changes(r.png("a"), r.png("b"));
        EXPECT_EQ(d.count, 0) << c.what;
    }
    SessionResult z = run("cursor-restore-zoom-message", cases[2].keys);
    EXPECT_EQ(z.row(1, "b"),
              "Sorry, you have set impossible axes. They will be ignored. (<CR> to cont.)");
}

TEST(CursorSession, FreeCursorBeyondTheWindowIsNotDrawn) {
    SessionResult r =
        run("cursor-off-window", "<SNAP a>CF<SNAP on>" + std::string(40, '8') + "<SNAP off>" +
                                     std::string(40, '2') + "<SNAP back><ESC>QE");
    kv::RgbImage a = r.png("a");
    EXPECT_EQ(changes(a, r.png("off")).count, 0);
    Change on = changes(a, r.png("on")), back = changes(a, r.png("back"));
    EXPECT_GT(on.count, 0);
    EXPECT_LE(on.xmax - on.xmin, 10);  // the 11 x 7 cross
    EXPECT_LE(on.ymax - on.ymin, 6);
    EXPECT_EQ(back.count, on.count);
    EXPECT_EQ(back.xmin, on.xmin);
    EXPECT_EQ(back.ymin, on.ymin);
    // The values go on changing while the cross is not shown: 400 pixels of the 640 x 200 grid
    // above point 1 (Y = 2) is Y = 2 + 400 * 1.27 / 200 * 200 = 510.
    EXPECT_EQ(r.row(25, "on").substr(0, 11), "X= 1 Y= 2  ");
    EXPECT_EQ(r.row(25, "off").substr(0, 12), "X= 1 Y= 510 ");
}

TEST(CursorSession, ABreakRedrawsTheRestOfTheSetInTheNextColour) {
    SessionResult r =
        run("cursor-break-colour", "<SNAP a>C88888<SNAP at>I<SNAP help><ESC><SNAP b>QE");
    EXPECT_EQ(r.row(25, "at").substr(0, 26), "Point # 51 :  X= 51 Y= 102");
    Change d = changes(r.png("a"), r.png("b"));
    EXPECT_EQ(d.count, 50);           // the dots of points 51 ... 100, a pixel each
    EXPECT_GE(d.xmin, px(0.51) - 4);  // nothing before the break point changes
    EXPECT_LE(d.ymax, py(0.51) + 4);
    EXPECT_GE(d.xmax, px(1.0) - 4);
    EXPECT_EQ(r.row(1, "help"),
              "arrow keys:move (shift: more) I:Insert break  S:Seek  Esc:main menu");
    EXPECT_TRUE(r.transcript_has("text 25 1 Breakpoint for end of subset # 1  set at"));
}

}  // namespace
