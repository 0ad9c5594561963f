// HPGL as other programs write it, one small text per instruction group, checked through a
// recording of what reaches the sheet: the pen, the points (rounded to plotter units), the page.
// A recording reads "1:0,0>10,0" for a stroke of pen 1; "|" is a new page, "w0.35" a pen width
// in millimetres, "F1[0,0 10,0 10,10]" a filled outline of pen 1 (several outlines of one fill
// in one pair of brackets, apart by "/").
#include "hardcopy/hpgl_interpreter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

namespace kv {
namespace {

std::string pt(PlotterPoint p) {
    std::ostringstream os;
    os << std::lround(p.x) << "," << std::lround(p.y);
    return os.str();
}

struct Recording : PenSink {
    int pen = 0;
    std::ostringstream out;
    void item(const std::string& s) {
        if (out.tellp() > 0) out << " ";
        out << s;
    }
    void select_pen(int p) override { pen = p; }
    void line_type(const std::vector<double>&) override {}
    void segment(PlotterPoint a, PlotterPoint b) override {
        item(std::to_string(pen) + ":" + pt(a) + ">" + pt(b));
    }
    void new_page() override { item("|"); }
};

// The glyphs of the recording font: "L" down the stem and along the foot, "I" the stem alone.
const HersheyFont& font() {
    static const HersheyFont f = [] {
        std::map<char, std::string> glyphs = {{'L', "MWRFR[Z["}, {'I', "MWRFR["}};
        std::string jhf;
        char head[32];
        for (int c = 32; c <= 126; ++c) {
            std::string data = glyphs.count(char(c)) ? glyphs[char(c)] : "MW";
            std::snprintf(head, sizeof head, "%5d%3d", 1000 + c, int(data.size() / 2));
            jhf += head + data + "\n";
        }
        return HersheyFont::parse(jhf);
    }();
    return f;
}

struct Recorded {
    std::string strokes;
    std::string skipped;  // "XX2 YY1"
};

Recorded record(const std::string& hpgl) {
    Recording r;
    Recorded out;
    for (const SkippedInstruction& s : run_hpgl(hpgl, font(), r))
        out.skipped += (out.skipped.empty() ? "" : " ") + s.mnemonic + std::to_string(s.count);
    out.strokes = r.out.str();
    return out;
}

struct Case {
    const char* what;
    std::string hpgl;
    std::string strokes;
    std::string skipped = "";
};

template <std::size_t N>
void check(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        Recorded r = record(c.hpgl);
        EXPECT_EQ(r.strokes, c.strokes) << c.what << "\n  " << c.hpgl;
        EXPECT_EQ(r.skipped, c.skipped) << c.what << "\n  " << c.hpgl;
    }
}

// An instruction whose parameters end with their ";" ends there: the next one, on the next line
// or right after, is drawn; a comment draws nothing, quoted or not.
TEST(HpglGroups, SkippedInstructionsAndComments) {
    const Case cases[] = {
        {"an unknown instruction before a line end keeps the next",
         "IN;ZZ0.5;\r\nSP2;PA0,0;PD;PA10,0;", "2:0,0>10,0", "ZZ1"},
        {"an unknown instruction with a quoted text runs to its ;",
         "IN;ZZ1,\"a;b\";SP2;PA0,0;PD;PA10,0;", "2:0,0>10,0", "ZZ1"},
        {"an unknown instruction without parameters",
         "IN;ZZ;\r\nSP2;PA0,0;PD;PA10,0;", "2:0,0>10,0", "ZZ1"},
        {"then instructions without semicolons",
         "IN;ZZ4000,3000;\r\nSP1 PA0,0 PD PA10,0 PU", "1:0,0>10,0", "ZZ1"},
        {"the page eject after it is kept",
         "IN;PA0,0;PD;PA10,0;PU;ZZ1,2;\r\nPG;PD;PA0,10;", "1:0,0>10,0 | 1:10,0>0,10", "ZZ1"},
        {"the scaling after it is kept",
         "IN;ZZ0,0,100,100;\r\nIP0,0,1000,1000;SC0,10,0,10;PA1,1;PD;PA2,2;", "1:100,100>200,200",
         "ZZ1"},
        {"a comment to its ;", "IN;CO Plot by SPICE;SP2;PA0,0;PD;PA10,0;", "2:0,0>10,0"},
        {"a quoted comment holding a ;", "IN;CO\"a;SP0;b\";SP2;PA0,0;PD;PA10,0;", "2:0,0>10,0"},
        {"a quoted comment without its ;", "IN;CO \"SP0\"\r\nPA0,0;PD;PA10,0;", "1:0,0>10,0"},
    };
    check(cases);
}


// Circles and arcs are round in user units: an ellipse where the scaling differs across and up,
// the other way round on the sheet where it mirrors; SC's isotropic and point-factor forms.
TEST(HpglGroups, ArcsUnderTheScalingAndScaleTypes) {
    const std::string wide = "IN;IP0,0,2000,1000;SC0,10,0,10;";   // 200 across, 100 up
    const std::string mirror = "IN;IP0,0,1000,1000;SC10,0,0,10;";  // x runs right to left
    const Case cases[] = {
        {"CI under a wider scale across is an ellipse", wide + "PA5,5;CI5,90;",
         "1:2000,500>1000,1000 1:1000,1000>0,500 1:0,500>1000,0 1:1000,0>2000,500"},
        {"CI with a negative radius begins at 180 degrees", wide + "PA5,5;CI-5,180;",
         "1:0,500>2000,500 1:2000,500>0,500"},
        {"CI under a mirroring scale runs clockwise on the sheet", mirror + "PA5,5;CI5,90;",
         "1:0,500>500,1000 1:500,1000>1000,500 1:1000,500>500,0 1:500,0>0,500"},
        {"AA's half turn through the top of the ellipse", wide + "PA10,5;PD;AA5,5,180,90;",
         "1:2000,500>1000,1000 1:1000,1000>0,500"},
        {"AA under a mirroring scale: counterclockwise in user units", mirror + "PA10,5;PD;AA5,5,90,90;",
         "1:0,500>500,1000"},
        {"AR's centre and a negative sweep in user units", wide + "PA10,5;PD;AR-5,0,-90,90;PR0,1;",
         "1:2000,500>1000,0 1:1000,0>1000,100"},
        {"an outline of lines and arcs closes", wide + "PA2,0;PD;PA8,0;AA8,2,90,90;PA2,4;AA2,2,90,90;PA2,0;",
         "1:400,0>1600,0 1:1600,0>2000,200 1:2000,200>400,400 1:400,400>0,200 1:0,200>400,0"},
        {"SC type 1: one scale, the room left over shared", "IN;IP0,0,2000,1000;SC0,10,0,10,1;PA0,0;PD;PA10,10;",
         "1:500,0>1500,1000"},
        {"SC type 1 placed at the left", "IN;IP0,0,2000,1000;SC0,10,0,10,1,0,0;PA0,0;PD;PA10,10;",
         "1:0,0>1000,1000"},
        {"SC type 1, the room up", "IN;IP0,0,1000,2000;SC0,10,0,10,1,50,100;PA0,0;PD;PA10,10;",
         "1:0,1000>1000,2000"},
        {"SC type 2: plotter units per user unit from P1",
         "IN;IP100,200,2000,1000;SC5,10,0,20,2;PA5,0;PD;PA6,1;PR1,1;",
         "1:100,200>110,220 1:110,220>120,240"},
        {"a circle under SC type 2", "IN;IP0,0,2000,1000;SC0,100,0,50,2;PA1,1;CI1,180;",
         "1:200,50>0,50 1:0,50>200,50"},
        {"an SC of an unknown type is refused", "IN;IP0,0,1000,1000;SC0,10,0,10,7;PA1,1;PD;PA2,2;",
         "1:1,1>2,2"},
    };
    check(cases);
}

}  // namespace
}  // namespace kv
