// The HPGL interpreter on small streams: where the pen goes and draws under the scaling, the
// characters' size, direction, slant and spacing with a font of a few known glyphs, the symbol
// mode and user-defined characters, arcs and line types, and what it skips.
#include "hardcopy/hpgl_interpreter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

namespace kv {
namespace {

struct Seg {
    int pen;
    PlotterPoint a, b;
};

std::ostream& operator<<(std::ostream& os, const Seg& s) {
    return os << "pen " << s.pen << " (" << s.a.x << "," << s.a.y << ")-(" << s.b.x << "," << s.b.y
              << ")";
}

struct Recorder : PenSink {
    int pen = 0;
    std::vector<Seg> segs;
    std::vector<std::vector<double>> types;
    std::vector<std::size_t> pages;  // the number of segments before each new sheet
    void select_pen(int p) override { pen = p; }
    void line_type(const std::vector<double>& d) override { types.push_back(d); }
    void segment(PlotterPoint a, PlotterPoint b) override { segs.push_back({pen, a, b}); }
    void new_page() override { pages.push_back(segs.size()); }
};

// A font with three glyphs, every other character blank: "L" a stroke from the capital top down
// to the base line and then right by half the width; "I" a stroke from the top to the base
// line; "." one point on the base line.
const HersheyFont& test_font() {
    static const HersheyFont font = [] {
        std::map<char, std::string> glyphs = {{'L', "MWRFR[Z["}, {'I', "MWRFR["}, {'.', "MWR["}};
        std::string jhf;
        char head[32];
        for (int c = 32; c <= 126; ++c) {
            std::string data = glyphs.count(char(c)) ? glyphs[char(c)] : "MW";
            std::snprintf(head, sizeof head, "%5d%3d", 1000 + c, int(data.size() / 2));
            jhf += head + data + "\n";
        }
        return HersheyFont::parse(jhf);
    }();
    return font;
}

Recorder run(const std::string& hpgl, std::vector<SkippedInstruction>* skipped = nullptr) {
    Recorder r;
    auto s = run_hpgl(hpgl, test_font(), r);
    if (skipped) *skipped = s;
    return r;
}

bool near(PlotterPoint p, PlotterPoint q) {
    return std::fabs(p.x - q.x) < 1e-6 && std::fabs(p.y - q.y) < 1e-6;
}

void expect_segments(const std::string& hpgl, const std::vector<Seg>& want) {
    Recorder r = run(hpgl);
    std::ostringstream got;
    for (const Seg& s : r.segs) got << s << "\n";
    ASSERT_EQ(r.segs.size(), want.size()) << hpgl << "\n" << got.str();
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_TRUE(near(r.segs[i].a, want[i].a) && near(r.segs[i].b, want[i].b) &&
                    r.segs[i].pen == want[i].pen)
            << hpgl << "\nsegment " << i << ": " << r.segs[i] << ", want " << want[i];
    }
}

TEST(HpglInterpreter, PenMovesAndScaling) {
    struct Case {
        const char* what;
        std::string hpgl;
        std::vector<Seg> segs;
    };
    const Case cases[] = {
        {"lines while the pen is down, none while up",
         "IN;SP1;PA100,200;PD;PA300,200,300,400;PU;PA0,0;",
         {{1, {100, 200}, {300, 200}}, {1, {300, 200}, {300, 400}}}},
        {"no terminators, lower case, blanks and signs",
         "in sp2 pa 10 , 10pd+20,-20 pu",
         {{2, {10, 10}, {20, -20}}}},
        {"decimals and exponents as the program writes small numbers",
         "IN;PA 1.5E+02,-.5;PD;PA 2E2 -0.5;",
         {{1, {150, -0.5}, {200, -0.5}}}},
        {"a pen put down and lifted leaves a dot",
         "IN;SP1;PA50,50;PD;PU;PD;PD;",
         {{1, {50, 50}, {50, 50}}, {1, {50, 50}, {50, 50}}}},
        {"PD and PU with points move and draw",
         "IN;PD10,0,10,10;PU20,20;PD30,20;",
         {{1, {0, 0}, {10, 0}}, {1, {10, 0}, {10, 10}}, {1, {20, 20}, {30, 20}}}},
        {"user units onto P1 and P2",
         "IN;IP1000,1000,9000,6500;SC0,100,0,100;PA0,0;PD;PA100,100;",
         {{1, {1000, 1000}, {9000, 6500}}}},
        // The program leaves room for the Y-axis label so: its SC comes before the second IP.
        {"an IP after SC maps the same user units onto the new points",
         "IN;IP1000,1000,9000,6500;SC0,100,0,100;IP2000,1000,9000,6500;PA0,0;PD;PA100,0;",
         {{1, {2000, 1000}, {9000, 1000}}}},
        {"IP with P1 alone keeps the distance to P2",
         "IN;IP0,0,100,100;SC0,1,0,1;IP50,50;PA0,0;PD;PA1,1;",
         {{1, {50, 50}, {150, 150}}}},
        {"relative moves in user units",
         "IN;IP0,0,1000,1000;SC0,10,0,10;PA1,1;PR2,0;PD;PR0,3;",
         {{1, {300, 100}, {300, 400}}}},
        {"SC without numbers goes back to plotter units",
         "IN;IP0,0,1000,1000;SC0,10,0,10;SC;PA1,1;PD;PA2,2;",
         {{1, {1, 1}, {2, 2}}}},
        {"an SC of no width is refused",
         "IN;IP0,0,1000,1000;SC0,10,0,10;SC5,5,0,10;PA1,1;PD;PA2,2;",
         {{1, {100, 100}, {200, 200}}}},
        {"IN ends the scaling",
         "IN;IP0,0,1000,1000;SC0,10,0,10;IN;PA1,1;PD;PA2,2;",
         {{1, {1, 1}, {2, 2}}}},
        {"pens as selected, SP alone puts the pen away",
         "IN;SP2;PA0,0;PD;PA10,0;SP;PA20,0;SP 3 ;PA30,0;",
         {{2, {0, 0}, {10, 0}}, {0, {10, 0}, {20, 0}}, {3, {20, 0}, {30, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_segments(c.hpgl, c.segs);
    }
}

// With SI 1,2 a character is 400 wide and 800 high: the L's stem stands at x 200 from 800 down
// to 0 and its foot reaches to x 400; the next character begins 600 on.
TEST(HpglInterpreter, Characters) {
    struct Case {
        const char* what;
        std::string hpgl;
        std::vector<Seg> segs;
    };
    auto L = [](double x, double y) {
        return std::vector<Seg>{{1, {x + 200, y + 800}, {x + 200, y}},
                                {1, {x + 200, y}, {x + 400, y}}};
    };
    auto cat = [](std::vector<Seg> a, const std::vector<Seg>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"one L at the pen", "IN;SI1,2;PA1000,1000;LBL\x03", L(1000, 1000)},
        {"characters 1.5 widths apart, blanks and unknown characters advance",
         "IN;SI1,2;PA0,0;LBL L\x01\x03", cat(L(0, 0), L(1200, 0))},
        {"the pen stands after the label", "IN;SI1,2;PA0,0;LBLL\x03PD;PR0,-100;",
         cat(cat(L(0, 0), L(600, 0)), {{1, {1200, 0}, {1200, -100}}})},
        {"SR in percent of P1-P2, and it follows a new IP",
         "IN;IP0,0,10000,10000;SR2,8;IP0,0,20000,10000;PA0,0;LBL\x03", L(0, 0)},
        {"upward with DI0,1: the letters' tops to the left",
         "IN;SI1,2;DI0,1;PA1000,1000;LBL\x03",
         {{1, {200, 1200}, {1000, 1200}}, {1, {1000, 1200}, {1000, 1400}}}},
        {"DR0,1 as the program writes it, and DR alone back to the right",
         "IN;SI1,2;DR0,1;DR ;PA0,0;LBL\x03", L(0, 0)},
        {"DR in percent of P1-P2: 1,1 on a sheet twice as wide as high",
         "IN;IP0,0,2000,1000;SI1,2;DR1,1;PA0,0;LBI\x03",
         {{1,
           {200 * 2 / std::sqrt(5.0) - 800 / std::sqrt(5.0),
            200 / std::sqrt(5.0) + 800 * 2 / std::sqrt(5.0)},
           {200 * 2 / std::sqrt(5.0), 200 / std::sqrt(5.0)}}}},
        {"slanted with SL", "IN;SI1,2;SL0.5;PA0,0;LBI\x03", {{1, {600, 800}, {200, 0}}}},
        {"CP in spaces and lines", "IN;SI1,2;PA0,0;CP2,1;LBL\x03", L(1200, 1600)},
        {"CP alone: back to the start of the line, one line down",
         "IN;SI1,2;PA0,0;LBLL\x03"
         "CP;LBL\x03",
         cat(cat(L(0, 0), L(600, 0)), L(0, -1600))},
        {"CR and LF in a label, and a back space", "IN;SI1,2;PA0,0;LBL\r\nL\bL\x03",
         cat(cat(L(0, 0), L(0, -1600)), L(0, -1600))},
        {"DT changes the terminator", "IN;SI1,2;DT#;PA0,0;LBL#PR600,0;LBL\x03",
         cat(L(0, 0), L(1200, 0))},
        {"a one-point stroke is a dot", "IN;SI1,2;PA0,0;LB.\x03", {{1, {200, 0}, {200, 0}}}},
        {"no pen in hand: the strokes go nowhere",
         "IN;SP0;SI1,2;PA0,0;LBI\x03",
         {{0, {200, 800}, {200, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_segments(c.hpgl, c.segs);
    }
}

TEST(HpglInterpreter, SymbolsAndUserCharacters) {
    struct Case {
        const char* what;
        std::string hpgl;
        std::vector<Seg> segs;
    };
    const Case cases[] = {
        // The I's stroke is centred on each point; SM; ends the mode.
        {"symbol mode marks every point",
         "IN;SI1,2;SMI;PA1000,1000,2000,1000;SM;PA0,0;",
         {{1, {1000, 1400}, {1000, 600}}, {1, {2000, 1400}, {2000, 600}}}},
        {"with lines and symbols",
         "IN;SI1,2;SMI;PA0,0;PD;PA1000,0;",
         {{1, {0, 400}, {0, -400}}, {1, {0, 0}, {1000, 0}}, {1, {1000, 400}, {1000, -400}}}},
        {"the symbol is the character after SM, even a letter",
         "IN;SI1,2;SMIPA0,0;",
         {{1, {0, 400}, {0, -400}}}},
        // Grid units of 100 by 100: up to (-2,-1), down along 4, up; then one character on.
        {"UC moves in a quarter width and an eighth height",
         "IN;SI1,2;PA1000,1000;UC-99,-2,-1,99,4,0,-99,1,1;PD;PR0,-10;",
         {{1, {800, 900}, {1200, 900}}, {1, {1600, 1000}, {1600, 990}}}},
        {"the program's triangle, then back to the point",
         "IN;SI1,2;PA0,0;PU;UC-99,-2,-1.2,99,2,3.46,2,-3.46,-4,0;CP-1,0;PD;PU;",
         {{1, {-200, -120}, {0, 226}},
          {1, {0, 226}, {200, -120}},
          {1, {200, -120}, {-200, -120}},
          {1, {0, 0}, {0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_segments(c.hpgl, c.segs);
    }
}

TEST(HpglInterpreter, CirclesArcsAndLineTypes) {
    // CI: 72 chords of 5 degrees round the pen, which stays at the centre.
    Recorder r = run("IN;PA1000,1000;CI100;PD;PR0,0;");
    ASSERT_EQ(r.segs.size(), 72u + 1);
    EXPECT_TRUE(near(r.segs.front().a, {1100, 1000}));
    EXPECT_TRUE(near(r.segs[71].b, {1100, 1000}));
    for (std::size_t i = 0; i < 72; ++i)
        EXPECT_NEAR(std::hypot(r.segs[i].b.x - 1000, r.segs[i].b.y - 1000), 100, 1e-9);
    EXPECT_TRUE(near(r.segs.back().b, {1000, 1000}));

    // AA: a quarter round the origin from (100,0) in chords of 10 degrees, ending at (0,100);
    // AR the same with the centre given from the pen; drawn only with the pen down.
    for (const char* hpgl :
         {"IN;PA100,0;PD;AA0,0,90,10;PU;PR0,0;PD;", "IN;PA100,0;PD;AR-100,0,90,10;PU;PR0,0;PD;"}) {
        Recorder a = run(hpgl);
        ASSERT_EQ(a.segs.size(), 9u + 1) << hpgl;
        EXPECT_TRUE(near(a.segs[8].b, {0, 100})) << hpgl;
        EXPECT_TRUE(near(a.segs[9].a, {0, 100})) << hpgl;
    }
    EXPECT_TRUE(run("IN;PA100,0;AA0,0,90;").segs.empty());
    // A sweep of more than a turn is one full turn, in the chords of one turn (not in as many
    // as the whole sweep would take).
    for (const char* sweep : {"360", "720", "-1E15"}) {
        Recorder full = run(std::string("IN;PA100,0;PD;AA0,0,") + sweep + ",0.5;");
        EXPECT_EQ(full.segs.size(), 720u) << sweep;
        ASSERT_FALSE(full.segs.empty());
        EXPECT_TRUE(near(full.segs.back().b, {100, 0})) << sweep << ": " << full.segs.back();
    }

    // LT: dash patterns in percent of 4 % of the P1-P2 diagonal; LT alone is solid again.
    Recorder t = run("IN;IP0,0,3000,4000;LT2;LT3,10;LT;LT9;");
    const std::vector<std::vector<double>> want = {
        {},
        {},
        {100, 100},
        {350, 150},
        {}};  // after the start, IN, LT2, LT3,10, LT (LT9 is refused)
    ASSERT_EQ(t.types.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(t.types[i].size(), want[i].size()) << i;
        for (std::size_t k = 0; k < want[i].size(); ++k)
            EXPECT_NEAR(t.types[i][k], want[i][k], 1e-9) << i;
    }
    // LT0: dots at the points only.
    expect_segments("IN;LT0;PA0,0;PD;PA10,0;", {{1, {0, 0}, {0, 0}}, {1, {10, 0}, {10, 0}}});
}

TEST(HpglInterpreter, SkipsWhatItDoesNotKnowAndDrawsTheRest) {
    std::vector<SkippedInstruction> skipped;
    // Device control (ESC sequences), speeds and output requests are known and have no effect.
    Recorder r =
        run("\x1b.Y\x1b.I81;;17:\x1b.N;19:IN;VS 39;OP;SP1;XY1,2;PA0,0;PD;ZZ;PA10,0;xy;"
            "DL1;PA10,10;",
            &skipped);
    ASSERT_EQ(skipped.size(), 3u);
    EXPECT_EQ(skipped[0].mnemonic, "XY");
    EXPECT_EQ(skipped[0].count, 2);
    EXPECT_EQ(skipped[1].mnemonic, "ZZ");
    EXPECT_EQ(skipped[1].count, 1);
    EXPECT_EQ(skipped[2].mnemonic, "DL");
    ASSERT_EQ(r.segs.size(), 2u);
    EXPECT_TRUE(near(r.segs[0].b, {10, 0}));
    EXPECT_TRUE(near(r.segs[1].b, {10, 10}));
}

// Numbers no plotter could reach, scalings that blow them up, a label never ended: every point
// handed on is a number within reach, and nothing is lost after them.
// HPGL inside a printer's PCL job, as gnuplot's pcl5 terminal writes it: the escapes that reset
// the printer and enter HPGL carry no instruction, and the IN right after them is not lost.
TEST(HpglInterpreter, HpglInsideAPrinterJob) {
    std::vector<SkippedInstruction> skipped;
    Recorder r =
        run("IN;IP0,0,1000,1000;SC0,10,0,10;\x1b"
            "E\x1b&l1X\x1b&l1O\r\n\x1b%0B\x1b%0BINSP2;"
            "PA1,1;PD;PA2,2;PU;\x1b%0A\x1b"
            "E",
            &skipped);
    EXPECT_TRUE(skipped.empty()) << skipped.front().mnemonic;
    ASSERT_EQ(r.segs.size(), 1u);
    EXPECT_EQ(r.segs[0].pen, 2);
    EXPECT_TRUE(near(r.segs[0].a, {1, 1})) << r.segs[0] << ": the IN after the escapes was lost";
    EXPECT_TRUE(near(r.segs[0].b, {2, 2}));
}

// A page eject starts a new sheet only when something is drawn after it: a file that ends with
// one, or begins with one, or ejects twice, has no empty sheet.
TEST(HpglInterpreter, PageEjects) {
    struct Case {
        const char* hpgl;
        std::vector<std::size_t> pages;
        std::size_t segments;
    };
    const Case cases[] = {
        {"IN;PA0,0;PD;PA1,0;PU;PG;", {}, 1},
        {"PG;IN;PA0,0;PD;PA1,0;PU;", {}, 1},
        {"IN;PA0,0;PD;PA1,0;PU;PG;PG1;PA0,0;PD;PA0,1;PU;AF;", {1}, 2},
        {"IN;PA0,0;PD;PA1,0;PU;AH;SP2;PA5,5;LBI\x03PG;PD;PA0,0;", {1, 2}, 3},
        {"IN;PA0,0;PD;PA1,0;PG;PA2,0;PU;", {}, 1},  // the eject lifts the pen
        {"IN;SP0;PA0,0;PD;PA1,0;PU;PG;SP1;PD;PA0,1;PG;SP0;PD;PA2,2;", {}, 3},  // no pen, no sheet
    };
    for (const Case& c : cases) {
        std::vector<SkippedInstruction> skipped;
        Recorder r = run(c.hpgl, &skipped);
        EXPECT_EQ(r.pages, c.pages) << c.hpgl;
        EXPECT_EQ(r.segs.size(), c.segments) << c.hpgl;
        EXPECT_TRUE(skipped.empty()) << c.hpgl;
    }
}

TEST(HpglInterpreter, NumbersBeyondReach) {
    for (const char* hpgl :
         {"IN;PA1e300,1e300;PD;PA-1e300,5;PA0,0;", "IN;SC0,1e-300,0,1e-300;PD;PA1,1;PA-1,2;",
          "IN;SI1e300,1e300;PA0,0;LBLLL\x03PD;PR0,1;", "IN;PA0,0;CI1e30;AA1e30,0,360,0;",
          "IN;SC0,1,0,1;IP0,0,1e30,1e30;PD;PR1e30,1e30;UC99,80,80;", "IN;PA0,0;PD;LBL"}) {
        Recorder r = run(hpgl);
        EXPECT_FALSE(r.segs.empty()) << hpgl;
        for (const Seg& s : r.segs)
            for (PlotterPoint p : {s.a, s.b})
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) &&
                            std::fabs(p.x) <= plotter::reach && std::fabs(p.y) <= plotter::reach)
                    << hpgl << ": " << s;
    }
}

}  // namespace
}  // namespace kv
