// The labels of a hard copy: lengths with markup, the wrapped horizontal Y-axis label, the
// positions of the X, Y and graph labels, and the data labels with their keys.
#include "hardcopy/labels.h"

#include <gtest/gtest.h>

#include "hardcopy_rig.h"
#include "plot/label_writer.h"

namespace kv {
namespace {

using kvtest::HardcopyRig;
using kvtest::pa_of;

TEST(LabelLength, Markup) {
    struct Case {
        const char* text;
        float len;
    };
    const Case cases[] = {
        {"a[2]", 1 + 1 / 1.5f},
        {"x10]3[", 3 + 1 / 1.5f},
        {"[]][", 0},
        {"H[2]O", 2 + 1 / 1.5f},
        {"a]bc", 1 + 2 / 1.5f},  // an open superscript lasts to the end
        {"Resistance", 10},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(labellen(c.text), c.len, 1e-5) << c.text;
}

TEST(YLabelBlock, WordsAndLines) {
    struct Case {
        const char* label;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Words of 10, 3, 6 and 5: 3 + 6 + 1 fits the longest word, 6 + 5 + 1 does not.
        {"Resistance per square (ohm)", {"Resistance", "per square", "(ohm)"}},
        // Two blanks: an empty word, which brings its blank to the line.
        {"Resistance per  square", {"Resistance", "per ", "square"}},
        {"ohm", {"ohm"}},
        {"a b c ddd", {"a b", "c", "ddd"}},
        {"a b c dd", {"a", "b", "c", "dd"}},
        // Markup counts by its printed length: R[xx] is 1 + 2/1.5 long, so "R[xx] is" fits 4.
        {"R[xx] is long", {"R[xx]", "is", "long"}},
        {"ab cd ", {"ab", "cd", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(label_lines(label_words(c.label)), c.lines);
    }
    EXPECT_EQ(label_words("per  square"), (std::vector<std::string>{"per", "", "square"}));
}

// More than 30 words: every word is placed, none is lost or merged.
TEST(YLabelBlock, ManyWords) {
    std::string label = "Longword";
    for (int i = 1; i <= 44; ++i) label += " w" + std::to_string(i % 10);
    std::vector<std::string> lines = label_lines(label_words(label));
    EXPECT_EQ(lines.size(), 16u) << "the long word, then three words of 2 a line";
    EXPECT_EQ(lines[1], "w1 w2 w3");
    EXPECT_EQ(lines.back(), "w3 w4");
    std::string joined;
    for (const std::string& l : lines) joined += (joined.empty() ? "" : " ") + l;
    EXPECT_EQ(joined, label);
}

// The worked example: standard size, horizontal Y label, default sizes, tick_len 0.02.
TEST(AxisLabels, WorkedExample) {
    HardcopyRig t("ABCDEFGHIJ<CR><CR>KLMNOPQRST<CR>");
    t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "", false, true);
    t.sizes("H");
    const HardcopyState& hc = t.p().hardcopy;
    EXPECT_NEAR(hc.chw, 1.6253, 1e-4);
    EXPECT_FLOAT_EQ(hc.chh, 3);
    EXPECT_NEAR(hc.chwu, 182.04, 0.01);
    EXPECT_FLOAT_EQ(hc.chhu, 381);
    t.p().plot.pen = 4;
    axis_labels(t.p());
    EXPECT_FALSE(t.p().plot.toplotter);
    const auto& l = t.hpgl.lines;
    ASSERT_FALSE(l.empty());
    ASSERT_EQ(l[0].rfind("SP 4 ;PA", 0), 0u) << l[0];
    auto [x, y] = pa_of(l[0].substr(6));
    EXPECT_NEAR(x, 3634.7, 0.05);
    EXPECT_EQ(l[0].substr(l[0].find(',')), ",-2024;");
    EXPECT_EQ(l[1], "LBA\x03");
    EXPECT_EQ(l[10], "LBJ\x03");
    long g = t.find_prefix("PA", 11 + 3);  // after the Y label's three lines
    ASSERT_GE(g, 0);
    EXPECT_EQ(l[std::size_t(g)].substr(l[std::size_t(g)].find(',')), ", 10681;");
    EXPECT_NEAR(pa_of(l[std::size_t(g)]).first, 3634.7, 0.05);
    EXPECT_EQ(l[l.size() - 2], "PU;SP;");
    EXPECT_EQ(l.back(), "PA0,0;");
    EXPECT_EQ(hc.xlabel, "ABCDEFGHIJ");
    EXPECT_EQ(hc.graphlabel, "KLMNOPQRST");
    (void)y;
}

// A Y axis with the multiplier x10^2 (labels 0 ... 8, the top one " 8"), and the horizontal
// label "Resistance per square (ohm)": three lines, the power of ten below them in pen 1.
TEST(AxisLabels, HorizontalBlockWithPowerOfTen) {
    HardcopyRig t("<CR>Resistance per square (ohm)<CR><CR>");
    t.plot_set("A.DAT", {{0, 0}, {800, 800}}, "", false, true);
    ASSERT_EQ(t.p().plot.yexptext, "x10]2[");
    ASSERT_EQ(t.p().plot.yticktext, " 8");
    t.sizes("H");
    t.p().plot.pen = 3;
    axis_labels(t.p());
    const auto& l = t.hpgl.lines;
    long a = t.find_prefix("PA-3713.2"), b = t.find("LBp\x03"), c = t.find("LB(\x03");
    ASSERT_GE(a, 0);
    EXPECT_EQ(l[std::size_t(a)], "PA-3713.21, 9000;") << "1.5 (2 + 0.5 + 10) chwu + 300 left";
    EXPECT_EQ(l[std::size_t(b - 1)], "PA-3713.21, 8333.25;") << "1.75 character heights down";
    EXPECT_EQ(l[std::size_t(c - 1)], "PA-3713.21, 7666.5;");
    long sp1 = t.find("SP1;", c);
    ASSERT_GE(sp1, 0);
    // Below the block: the lower of 9000 - 5 * 666.75 and 5000 - 190.5.
    EXPECT_EQ(l[std::size_t(sp1 + 1)], "PA-2044.53, 4809.5;");
    EXPECT_EQ(l[std::size_t(sp1 + 2)], "LBx\x03");
    EXPECT_EQ(l[std::size_t(sp1 + 5)], "CP0,.3;SR 1.08355, 2;");
    EXPECT_EQ(l[std::size_t(sp1 + 8)], "SP 3 ;");
    EXPECT_EQ(t.find("DR0,1;"), -1);
}

// A vertical label, and a horizontal one left empty, are written upward with "DR". The power of
// ten goes with them: for "V" the axes drew it upright; for "H" it is written across where the
// block's would be, in pen 1, or the ticks 0 ... 8 would read as hundreds too small.
TEST(AxisLabels, VerticalSequence) {
    struct Case {
        const char* angle;
        const char* keys;
        std::string pa;
        int letters;
        std::string power_at;  // the position after "SP1;", "" when none is written here
    };
    // V: chw 1.5 (aspect 1.4545), chwu 168: x = -4 * 168 - 190.5 - 300, y = 5000 - 2.5 * 168 * 3/2.
    // H: x = -1.25 (2 + 2 + 3.667) chwu - 300, y the lower of 9000 - 3 * 666.75 and 4809.5.
    const Case cases[] = {{"V", "<CR>ohm<CR><CR>", "PA-1162.5, 4370;", 3, ""},
                          {"V", "<CR><CR><CR>", "PA-1162.5, 5000;", 0, ""},
                          {"H", "<CR><CR><CR>", "PA-1218.65, 5000;", 0, "PA-2044.53, 4809.5;"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.angle) + " " + c.keys);
        HardcopyRig t(c.keys);
        t.plot_set("A.DAT", {{0, 0}, {800, 800}}, "", false, true);
        ASSERT_EQ(t.p().plot.yexptext, "x10]2[");
        t.sizes(c.angle);
        t.p().plot.pen = 3;
        axis_labels(t.p());
        const auto& l = t.hpgl.lines;
        long dr = t.find("DR0,1;");
        ASSERT_GE(dr, 0);
        EXPECT_EQ(l[std::size_t(dr + 1)], c.pa);
        const std::size_t end = std::size_t(dr + 2 + c.letters);
        EXPECT_EQ(l[end], "DR ;");
        if (c.power_at.empty()) {
            EXPECT_EQ(t.find("SP1;"), -1);
            EXPECT_EQ(t.find("LBx\x03"), -1);
            continue;
        }
        ASSERT_GT(l.size(), end + 9);
        EXPECT_EQ(l[end + 1], "SP1;");
        EXPECT_EQ(l[end + 2], c.power_at);
        EXPECT_EQ(l[end + 3], "LBx\x03");
        EXPECT_EQ(l[end + 4], "LB1\x03");
        EXPECT_EQ(l[end + 5], "LB0\x03");
        EXPECT_EQ(l[end + 7], "LB2\x03");
        EXPECT_EQ(l[end + 9], "SP 3 ;") << "the pen of the sets again";
    }
}

// Three sets at "UL": a drawn triangle, no symbol (an underscore key), a symbol-mode "*".
TEST(DataLabels, KeysAndSteps) {
    HardcopyRig t("Up<CR>Down<CR><CR>Star<CR>");
    t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "T", true, true);
    t.plot_set("B.DAT", {{0, 1}, {1, 0}}, "", false, true);
    t.plot_set("C.DAT", {{0, 0.5f}, {1, 0.5f}}, "*", false, true);
    t.plot_set("D.DAT", {{0.5f, 0}, {0.5f, 1}}, "*", false, true);
    t.sizes("H");
    Program& p = t.p();
    HardcopyState& hc = p.hardcopy;
    hc.labelx = 1000;
    hc.labely = 9000;
    p.plot.toplotter = true;
    const Screen& s = t.t.screen;
    const int cell = s.height() / 25;
    std::vector<std::uint8_t> before(s.pixels().begin() + cell * s.width(),
                                     s.pixels().end() - cell * s.width());
    std::vector<std::string> starts;
    for (std::int16_t f = 1; f <= 4; ++f) {
        p.plot.plotfile = f;
        p.plot.pen = std::int16_t(f + 1);
        long from = long(t.hpgl.lines.size());
        data_label(p);
        starts.push_back(from < long(t.hpgl.lines.size()) ? t.hpgl.lines[std::size_t(from)] : "");
    }
    EXPECT_EQ(starts, (std::vector<std::string>{"SP 2 ;", "SP 3 ;", "", "SP 5 ;"}))
        << "an empty label writes nothing";
    EXPECT_EQ(hc.datalabel[3], "");
    // 450 user units a line (1.5 S 3 / 100), only for labels written.
    for (const char* line : {"PA 1000, 9000;", "PA 1000, 8550;", "PA 1000, 8100;"})
        EXPECT_GE(t.find(line), 0) << line;
    EXPECT_FLOAT_EQ(hc.labely, 7650);

    // The triangle's key: at kx = 1000 - S symw / 80, ky = 9000 + S (0.3 symh + 2.7) / 200.
    long k1 = t.find("PA 796.832, 9180;");
    ASSERT_GE(k1, 0);
    EXPECT_EQ(t.hpgl.lines[std::size_t(k1 + 1)], "PU;");
    EXPECT_EQ(t.hpgl.lines[std::size_t(k1 + 2)].rfind("UC-99,-2,", 0), 0u);
    EXPECT_EQ(t.hpgl.lines[std::size_t(k1 + 3)], "CP-1,0;");
    EXPECT_EQ(t.hpgl.lines[std::size_t(k1 + 4)], "SR 1.62533, 3;") << "the pen stays up";
    EXPECT_EQ(t.hpgl.lines[std::size_t(k1 + 5)], "SM;");
    EXPECT_EQ(t.hpgl.lines[std::size_t(k1 + 6)], "PA 1000, 9000;");
    EXPECT_EQ(t.hpgl.lines[std::size_t(k1 + 7)], "LB=\x03");
    // No symbol: the underscore in symbol mode, then the key position.
    long k2 = t.find("SM_;CP.3,0;");
    ASSERT_GE(k2, 0);
    EXPECT_EQ(t.hpgl.lines[std::size_t(k2 - 1)], "SP 3 ;");
    EXPECT_EQ(t.hpgl.lines[std::size_t(k2 + 1)], "PA 796.832, 8730;");
    EXPECT_EQ(t.hpgl.lines[std::size_t(k2 + 2)], "SR 1.62533, 3;");
    // "*": symbol mode marks the key; nothing is drawn as a shape.
    long k4 = t.find("PA 796.832, 8280;");
    ASSERT_GE(k4, 0);
    EXPECT_EQ(t.hpgl.lines[std::size_t(k4 + 1)], "PU;");
    EXPECT_EQ(t.hpgl.lines[std::size_t(k4 + 2)], "SR 1.62533, 3;");
    EXPECT_EQ(t.hpgl.lines.back(), "SP;");

    EXPECT_FALSE(p.plot.keysym_off);
    std::vector<std::uint8_t> after(s.pixels().begin() + cell * s.width(),
                                    s.pixels().end() - cell * s.width());
    EXPECT_TRUE(before == after) << "the keys stamp nothing on the screen";
}

// Each label starts at the base size whatever the one before left open, and a text holding a
// control character (a character 3 would end LB early) is not sent at all.
TEST(LabelWriter, BaseSizeAfterEachLabelAndNoControlCharacters) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const std::string full = "SR 1.62533, 3;", small = "SR 1.08355, 2;";
    const Case cases[] = {
        {"ab", {"LBa\x03", "LBb\x03"}},
        {"a]b[", {"LBa\x03", "CP0,.3;" + small, "LBb\x03", full + "CP0,-.3;"}},
        {"a]b", {"LBa\x03", "CP0,.3;" + small, "LBb\x03", full}},
        {"a[b", {"LBa\x03", "CP0,-.1;" + small, "LBb\x03", full}},
        {"a\x03"
         "b",
         {}},
        {"x\ty", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HardcopyRig t;
        t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "", false, true);
        t.sizes("H");
        t.p().plot.toplotter = true;
        write_label(t.p(), c.text);
        EXPECT_EQ(t.hpgl.lines, c.lines);
    }
}

// A single "." takes a label away; an empty answer keeps it.
TEST(AxisLabels, PointClearsALabel) {
    HardcopyRig t(".<CR><CR>.<CR>");
    t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "", false, true);
    t.sizes("H");
    HardcopyState& hc = t.p().hardcopy;
    hc.xlabel = "Field";
    hc.ylabel = "R";
    hc.graphlabel = "Run 7";
    axis_labels(t.p());
    EXPECT_EQ(hc.xlabel, "");
    EXPECT_EQ(hc.ylabel, "R");
    EXPECT_EQ(hc.graphlabel, "");
    EXPECT_EQ(t.find("LBF\x03"), -1);
    EXPECT_GE(t.find("LBR\x03"), 0);
}

}  // namespace
}  // namespace kv
