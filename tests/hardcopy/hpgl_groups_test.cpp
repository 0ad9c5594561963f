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

}  // namespace
}  // namespace kv
