// The letters of physics in labels: the characters of code page 437's upper half as the plotter
// gets them (a UC line), checked stroke by stroke against the Hershey glyph the same character is
// drawn from with LB in the font that holds it; the caret; a label on its way to the plotter.
#include "hardcopy/label_characters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "hardcopy/hershey.h"
#include "hardcopy/hpgl_interpreter.h"
#include "hardcopy_rig.h"
#include "plot/label_writer.h"

namespace kv {
namespace {

struct Strokes : PenSink {
    std::vector<std::pair<PlotterPoint, PlotterPoint>> segs;
    void select_pen(int) override {}
    void line_type(const std::vector<double>&) override {}
    void segment(PlotterPoint a, PlotterPoint b) override { segs.push_back({a, b}); }
};

Strokes draw(const std::string& hpgl, const HersheyFont& font) {
    Strokes s;
    run_hpgl("IN;SI1,2;PA1000,1000;" + hpgl + "PU;", font, s);
    return s;
}

HersheyFont font(const char* name) {
    return load_hershey_font(std::string(hershey_font_dir) + "/" + name);
}

bool have_fonts() {
    try {
        roman_simplex();
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// The glyph drawn through UC, as the same glyph drawn through LB from its place in its font
// (the UC numbers have two decimals of a grid unit: a few plotter units).
void expect_same(const Strokes& uc, const Strokes& lb, const std::string& what) {
    ASSERT_EQ(uc.segs.size(), lb.segs.size()) << what;
    for (std::size_t k = 0; k < uc.segs.size(); ++k) {
        const auto& [a, b] = uc.segs[k];
        const auto& [c, d] = lb.segs[k];
        EXPECT_NEAR(a.x, c.x, 2) << what << " segment " << k;
        EXPECT_NEAR(a.y, c.y, 2) << what << " segment " << k;
        EXPECT_NEAR(b.x, d.x, 2) << what << " segment " << k;
        EXPECT_NEAR(b.y, d.y, 2) << what << " segment " << k;
    }
}

TEST(LabelCharacters, Cp437LettersAgainstTheHersheyGlyphs) {
    if (!have_fonts()) GTEST_SKIP() << "hershey-fonts-data is not installed";
    const HersheyFont greek = font("greeks.jhf"), math = font("mathlow.jhf");
    struct Case {
        unsigned char c;
        const char* what;
        const HersheyFont& font;
        char in_font;
    };
    const Case cases[] = {
        {0xE6, "mu", greek, 'l'},           {0xEA, "Omega", greek, 'X'},
        {0xF8, "degree", math, '`'},        {0xF1, "plus-minus", math, '!'},
        {0xE0, "alpha", greek, 'a'},        {0xE1, "beta", greek, 'b'},
        {0xE2, "Gamma", greek, 'C'},        {0xE3, "pi", greek, 'p'},
        {0xE4, "Sigma", greek, 'R'},        {0xE5, "sigma", greek, 'r'},
        {0xE7, "tau", greek, 's'},          {0xE8, "Phi", greek, 'U'},
        {0xE9, "Theta", greek, 'H'},        {0xEB, "delta", greek, 'd'},
        {0xED, "phi", greek, 'u'},          {0xEE, "epsilon", greek, 'e'},
        {0xEC, "infinity", math, '_'},      {0xF2, "greater or equal", math, '\''},
        {0xF3, "less or equal", math, '&'}, {0xF6, "division", math, 'x'},
        {0xFB, "square root", math, 'b'},
    };
    for (const Case& c : cases) {
        const std::string uc = plotter_character(c.c);
        ASSERT_EQ(uc.rfind("UC", 0), 0u) << c.what << ": " << uc;
        ASSERT_EQ(uc.back(), ';') << c.what;
        expect_same(draw(uc, roman_simplex()), draw(std::string("LB") + c.in_font + "\x03", c.font),
                    c.what);
    }
    // Å: the Roman A and a ring above its apex, nothing else.
    const Strokes a = draw("LBA\x03", roman_simplex());
    const Strokes ring = draw(plotter_character(0x8F), roman_simplex());
    ASSERT_GT(ring.segs.size(), a.segs.size());
    for (std::size_t k = 0; k < a.segs.size(); ++k) {
        EXPECT_NEAR(ring.segs[k].first.x, a.segs[k].first.x, 2);
        EXPECT_NEAR(ring.segs[k].first.y, a.segs[k].first.y, 2);
    }
    double top = -1e9;
    for (const auto& s : a.segs) top = std::max({top, s.first.y, s.second.y});
    for (std::size_t k = a.segs.size(); k < ring.segs.size(); ++k) {
        EXPECT_GT(ring.segs[k].first.y, top) << "the ring stands above the A";
        EXPECT_NEAR(ring.segs[k].first.x, 1200, 60) << "over the A's middle";
    }
}

TEST(LabelCharacters, AsciiBlanksAndTheCaret) {
    EXPECT_EQ(plotter_character('a'), "LBa\x03");
    EXPECT_EQ(plotter_character('^'), "LB^\x03");
    if (!have_fonts()) GTEST_SKIP() << "hershey-fonts-data is not installed";
    // Box drawing has no glyph: the character keeps its room, blank.
    for (unsigned char c : {0xB3, 0xC4, 0xDB}) EXPECT_EQ(plotter_character(c), "LB \x03") << int(c);
    // The caret: up to a point over the cell's middle and down again, no arrow's stem.
    const Strokes caret = draw("LB^\x03", roman_simplex());
    ASSERT_EQ(caret.segs.size(), 2u);
    EXPECT_NEAR(caret.segs[0].second.x, 1200, 1e-9);
    EXPECT_NEAR(caret.segs[0].second.y, 1800, 1e-9);
    EXPECT_LT(caret.segs[0].first.y, 1800);
    EXPECT_LT(caret.segs[1].second.y, 1800);
}

// A label holding µ, Ω, °, ±, Å on its way to the plotter: LB for the ASCII, UC for the rest,
// each one character on, so the label's length and centring stay as they were.
TEST(LabelCharacters, ALabelToThePlotter) {
    if (!have_fonts()) GTEST_SKIP() << "hershey-fonts-data is not installed";
    kvtest::HardcopyRig t;
    t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "", false, true);
    t.sizes("H");
    t.p().plot.toplotter = true;
    const std::string label = "R (\xEA) 5\xF8 \xF1 1\xE6m \x8F";
    write_label(t.p(), label);
    ASSERT_EQ(t.hpgl.lines.size(), label.size());
    for (std::size_t k = 0; k < label.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(label[k]);
        if (c < 128)
            EXPECT_EQ(t.hpgl.lines[k], std::string("LB") + char(c) + "\x03");
        else
            EXPECT_EQ(t.hpgl.lines[k].rfind("UC-99,", 0), 0u) << k << ": " << t.hpgl.lines[k];
    }
    EXPECT_FLOAT_EQ(labellen(label), float(label.size()));
}

}  // namespace
}  // namespace kv
