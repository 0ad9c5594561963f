// The hard-copy menus on the in-process program: plot sizes, speeds, port, character size,
// symbols, label location and angle, the HPGL file name, and the sizes "Go" derives.
#include "hardcopy/hardcopy_menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "hardcopy_rig.h"
#include "support/session.h"

namespace kv {
namespace {

using kvtest::HardcopyRig;

// Two opposite corners of the plot, in the numbers the "IP" line of the HPGL output carries: (p1x,
// p1y) lower left, (p2x, p2y) upper right. Equal corners are valid here, as an expansion of 0
// gives them.
struct Size {
    float p1x, p1y, p2x, p2y;
};

// Uses EXPECT rather than ASSERT, so one failing corner does not hide the others.
void expect_size(const HardcopyState& hc, Size s) {
    EXPECT_FLOAT_EQ(hc.p1x, s.p1x);
    EXPECT_FLOAT_EQ(hc.p1y, s.p1y);
    EXPECT_FLOAT_EQ(hc.p2x, s.p2x);
    EXPECT_FLOAT_EQ(hc.p2y, s.p2y);
}

constexpr Size standard = {1000, 1000, 9000, 6500};

// Plotter, Plotter-setup, Plot-size, the item and its answer, then Esc out of the plot menu.
TEST(PlotSize, Presets) {
    struct Case {
        const char* keys;
        Size size;
    };
    // "E" scales about the centre of the standard size, (5000, 3750): at 50 percent the half-width
    // 4000 becomes 2000 and the half-height 2750 becomes 1375, so x runs 3000 to 7000 and y 2375
    // to 5125. An empty answer counts as 0 and collapses the plot to that centre. For "Q" the
    // first letter picks the upper or lower half and the last letter the left or right one; a
    // letter that fits neither leaves that direction standard.
    const Case cases[] = {
        {"S", standard},
        {"E100<CR>", standard},
        {"E50<CR>", {3000, 2375, 7000, 5125}},
        {"E<CR>", {5000, 3750, 5000, 3750}},  // no range is enforced
        {"T", {1000, 4250, 9000, 7000}},
        {"B", {1000, 500, 9000, 3250}},
        {"L", {1500, 1000, 4500, 6500}},
        {"R", {6500, 1000, 9500, 6500}},
        {"QUR<CR>", {5500, 4250, 9000, 7000}},
        {"QU<CR>", {1000, 4250, 9000, 7000}},  // "U" is also the last character: x stays
        {"Qll<CR>", {1000, 500, 4500, 3250}},
        {"QLR<CR>", {5500, 500, 9000, 3250}},
        {"QX<CR>", standard},
        {"Q<CR>", standard},
        {"<ESC>", standard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new rig for each case, because a size once set stays in force and would hide the next
        // preset.
        HardcopyRig t(std::string("PPP") + c.keys + "<ESC>");
        t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "", false, true);
        hardcopy_menu(t.p());
        expect_size(t.p().hardcopy, c.size);
        // Running out of keys throws ScriptEnded, so this catches the opposite: a menu that closed
        // early and left keys behind.
        EXPECT_TRUE(t.t.keyboard.wait_key_for(0).empty()) << "every key used";
    }
    // The percentage itself is kept too, beside the corners derived from it.
    HardcopyRig t("PPPE50<CR><ESC>");
    t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "", false, true);
    hardcopy_menu(t.p());
    EXPECT_FLOAT_EQ(t.p().hardcopy.expandpct, 50);
}

// The standard size is set only when no size is in force (a restored one stays).
TEST(PlotSize, SizeInForceStays) {
    // One "P<ESC>" for each of the two hardcopy_menu calls below.
    HardcopyRig t("P<ESC>P<ESC>");
    t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "", false, true);
    hardcopy_menu(t.p());
    expect_size(t.p().hardcopy, standard);
    HardcopyState& hc = t.p().hardcopy;
    // One corner value other than zero is enough to count as a size in force, even with the other
    // three at 0.
    hc.p1x = 2000;
    hc.p1y = 0;
    hc.p2x = 0;
    hc.p2y = 0;
    hardcopy_menu(t.p());
    expect_size(hc, {2000, 0, 0, 0});
    // The key offsets are set even though the size is left alone.
    EXPECT_FLOAT_EQ(hc.keyoffset_x, 2.7f);
    EXPECT_FLOAT_EQ(hc.keyoffset_y, 0.3f);
}

TEST(PlotterSetup, SpeedPortAndCharacterSize) {
    struct Case {
        const char* keys;
        float penspeed, charsize;
        int comport;
    };
    // An empty answer to "N" or "C" is stored as 0, while Esc leaves the speed as it was. 1e39 is
    // beyond the range of a float; the second <CR> dismisses the message before 2 is typed.
    const Case cases[] = {
        {"PSP", 39, 1, 1},
        {"PST", 10, 1, 1},
        {"PSN12.5<CR>", 12.5f, 1, 1},
        {"PSN<CR>", 0, 1, 1},
        {"PS<ESC>", 20, 1, 1},
        {"P<ESC>", 20, 1, 1},
        {"PC3<CR>", 20, 1, 3},
        {"PC3<CR>PC<CR>", 20, 1, 1},  // the default offered is 1, not the port in force
        {"C<CR>", 20, 0, 1},
        {"C0.5<CR>", 20, 0.5f, 1},
        {"C1e39<CR><CR>2<CR>", 20, 2, 1},  // "Number too large", and asked again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        HardcopyRig t(std::string("P") + c.keys + "<ESC>");
        t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "", false, true);
        // 20 differs from the speeds the "P" and "T" keys set (39 and 10), so an untouched speed
        // can be told from a chosen one.
        t.p().hardcopy.penspeed = 20;
        hardcopy_menu(t.p());
        EXPECT_FLOAT_EQ(t.p().hardcopy.penspeed, c.penspeed);
        EXPECT_FLOAT_EQ(t.p().hardcopy.charsize, c.charsize);
        EXPECT_EQ(t.p().hardcopy.comport, c.comport);
        EXPECT_TRUE(t.t.keyboard.wait_key_for(0).empty()) << "every key used";
    }
}

TEST(PlotMenu, Symbols) {
    HardcopyRig t(
        "PS"
        "x<CR>o<CR>"  // A: "x" stays lower case, open
        "d<CR><CR>"   // B: "d" becomes the drawn diamond; no fill given
        ".<CR>"       // C: no symbol, so no fill question
        "2<CR><ESC>");
    t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "T", true, true);
    t.plot_set("B.DAT", {{0, 0}, {1, 1}}, "S", true, true);
    t.plot_set("C.DAT", {{0, 0}, {1, 1}}, "*", false, true);
    Program& p = t.p();
    // Set C is never asked about its fill, yet its stored word is still cut down to the first
    // letter, "F".
    p.hardcopy.symfill[3] = "Filled";
    hardcopy_menu(p);
    // The sets are numbered from 1 in these arrays, in the order they were plotted.
    EXPECT_EQ(p.store.symbol[1], "x");
    EXPECT_FALSE(p.store.shapesym[1]);
    EXPECT_EQ(p.hardcopy.symfill[1], "O");
    EXPECT_EQ(p.store.symbol[2], "D");
    EXPECT_TRUE(p.store.shapesym[2]);
    EXPECT_EQ(p.hardcopy.symfill[2], "");
    EXPECT_EQ(p.store.symbol[3], "");
    EXPECT_FALSE(p.store.shapesym[3]);
    EXPECT_EQ(p.hardcopy.symfill[3], "F");
    EXPECT_FLOAT_EQ(p.hardcopy.symsize, 2);
    EXPECT_TRUE(t.t.keyboard.wait_key_for(0).empty()) << "every key used";
}

TEST(PlotMenu, LabelLocationAndAngle) {
    struct Case {
        const char* keys;
        const char* labelloc;
        const char* angle;
    };
    // The menu keeps the location as typed; it becomes upper case only in a hard copy that goes
    // through "Go". The angle is reduced to one capital letter.
    const Case cases[] = {
        {"Dul<CR>", "ul", "H"},
        {"Dul<CR>D<CR>", "ul", "H"},  // an empty answer keeps the location
        {"Dul<CR>D.<CR>", "", "H"},   // "." takes it away
        {"Yv<CR>", "", "V"},
        {"Yv<CR>Y<CR>", "", "V"},
        {"Yq<CR>horizontal<CR>", "", "H"},  // only H and V are taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        HardcopyRig t(std::string("P") + c.keys + "<ESC>");
        t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "", false, true);
        hardcopy_menu(t.p());
        EXPECT_EQ(t.p().hardcopy.labelloc, c.labelloc);
        EXPECT_EQ(t.p().hardcopy.ylabelangle, c.angle);
        EXPECT_TRUE(t.t.keyboard.wait_key_for(0).empty()) << "every key used";
    }
}

// The name question, the overwrite check, and no "Manual-set" for a file (its key does nothing).
TEST(HpglName, OverwriteCheck) {
    namespace fs = std::filesystem;
    const std::string dir = std::string(KV_BINARY_DIR) + "/hardcopy-name";
    // A NEW.PLT left by an earlier run would bring up the overwrite question and upset the key
    // sequence.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir + "/OLD.PLT") << "old";
    const std::string old_name = dir + "/old.plt";  // found without regard to case
    struct Case {
        std::string keys;
        bool plot_menu;
        std::string name;
    };
    // An empty name goes back without opening the plot menu. Both "N" and a bare <CR> refuse the
    // overwrite and ask for a name again; "yes" accepts it and keeps the name as typed. "M" does
    // not close the size menu, so two Escs are needed.
    const Case cases[] = {
        {"<CR>", false, ""},
        {old_name + "<CR>N<CR>" + dir + "/NEW.PLT<CR>PPM<ESC><ESC>", true, dir + "/NEW.PLT"},
        {old_name + "<CR><CR>" + dir + "/NEW.PLT<CR>PPM<ESC><ESC>", true, dir + "/NEW.PLT"},
        {old_name + "<CR>yes<CR>PPM<ESC><ESC>", true, old_name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        HardcopyRig t("H" + c.keys);
        t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "", false, true);
        HardcopyState& hc = t.p().hardcopy;
        hardcopy_menu(t.p());
        EXPECT_EQ(hc.hpglname, c.name);
        EXPECT_EQ(hc.tofile, c.plot_menu);
        // The ignored "M" must not have disturbed the standard size.
        if (c.plot_menu) expect_size(hc, standard);
        EXPECT_TRUE(t.t.keyboard.wait_key_for(0).empty()) << "every key used";
    }
    EXPECT_EQ(kvtest::read_file(dir + "/OLD.PLT"), "old") << "nothing is written before Go";
    EXPECT_FALSE(fs::exists(dir + "/NEW.PLT"));
}

TEST(HardcopySizes, AspectAndCharacterSizes) {
    struct Case {
        const char* name;
        Size size;
        const char* angle;
        // A horizontal label takes 8 percent of the width off the left: 1000 + 0.08 * 8000 = 1640.
        // The aspect is then (9000 - 1640) / 5500 = 1.33818, against 8000 / 5500 = 1.45455 for a
        // vertical label.
        float charsize, p1xlab, aspect, chw, chh;
    };
    const Case cases[] = {
        {"standard H", standard, "H", 1, 1640, 1.33818f, 1.62534f, 3},
        {"standard V", standard, "V", 1, 1000, 1.45455f, 1.5f, 3},
        {"top V", {1000, 4250, 9000, 7000}, "V", 1, 1000, 2.90909f, 1.5f, 5.97758f},
        {"no character size", standard, "H", 0, 1640, 1.33818f, 0, 0},
        {"no height", {1000, 1000, 9000, 1000}, "V", 1, 1000, INFINITY, 1.5f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HardcopyRig t;
        HardcopyState& hc = t.p().hardcopy;
        // Set before sizes(), which fills in the standard size only when p1x and p2x are both 0.
        hc.p1x = c.size.p1x;
        hc.p1y = c.size.p1y;
        hc.p2x = c.size.p2x;
        hc.p2y = c.size.p2y;
        hc.charsize = c.charsize;
        t.sizes(c.angle);
        EXPECT_FLOAT_EQ(hc.p1xlab, c.p1xlab);
        // Infinity minus infinity is NaN, which no tolerance admits, so the plot without height is
        // checked apart.
        if (std::isinf(c.aspect))
            EXPECT_TRUE(std::isinf(hc.plotaspect));
        else
            EXPECT_NEAR(hc.plotaspect, c.aspect, 1e-4);
        EXPECT_NEAR(hc.chw, c.chw, 1e-4);
        EXPECT_NEAR(hc.chh, c.chh, 1e-4);
        // With a character size of 0 the symbols keep the width they have at size 1.
        EXPECT_NEAR(t.p().plot.symw, c.charsize ? c.chw : 1.62534f, 1e-4) << "symbols alike";
        EXPECT_FLOAT_EQ(t.p().plot.symstretch, 1.43f);
        // Converts percent into user units, the "SC" ranges spanning 11200 by 12700: a width of
        // 1.5 gives 168 and a height of 3 gives 381.
        EXPECT_NEAR(hc.chwu, 10000 * hc.chw / 100 * 1.12, 1e-2);
        EXPECT_NEAR(hc.chhu, 10000 * hc.chh / 100 * 1.27, 1e-2);
    }
}

}  // namespace
}  // namespace kv
