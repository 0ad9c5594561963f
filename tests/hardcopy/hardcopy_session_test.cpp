// The hard copy through the real program: the screen dump, the menus as shown, and a file name
// that cannot be created.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "hardcopy/hardcopy_menu.h"
#include "hardcopy_rig.h"
#include "support/session.h"

namespace {

using kvtest::Session;
using kvtest::SessionResult;

Session with_sweep(const std::string& name, const std::string& keys) {
    Session s;
    s.name = name;
    s.keys = keys;
    s.args = {"A.DAT"};
    s.files["A.DAT"] = "0 0\n1 2\n2 3\n3 5\n";
    return s;
}

// The first lit row of a column, and the first lit column of a row, of a snapshot.
int first_lit_row(const kv::RgbImage& img, int x) {
    for (int y = 0; y < img.height; ++y)
        if (img.at(x, y) != 0) return y;
    return -1;
}
int first_lit_col(const kv::RgbImage& img, int y) {
    for (int x = 0; x < img.width; ++x)
        if (img.at(x, y) != 0) return x;
    return -1;
}

TEST(ScreenDump, LabelsAsTextAndTheNormalPlotAfter) {
    SessionResult r = with_sweep("hardcopy-screen-dump",
                                 "<SNAP before>HSField (T)<CR>Rxy<CR>My graph<CR>"
                                 "<SNAP message><CR><SNAP dump><PRTSC><SNAP noted><CR><SNAP after>"
                                 "HS<CR><CR><CR><CR><CR>QE")
                          .run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.transcript_has("text 1 1 Graph Label? "));
    EXPECT_EQ(r.row(1, "message"),
              "When screen is ready, press PrtSc key. Then press CR to continue (<CR> to cont.)");
    // "Field (T)" starts at column 46 - 9/2 = 41.5, rounded to 42; "My graph" is centred.
    EXPECT_EQ(r.row(25, "dump"), std::string(41, ' ') + "Field (T)");
    EXPECT_EQ(r.row(1, "dump"), std::string(36, ' ') + "My graph");
    EXPECT_EQ(r.row(3, "dump"), "R");
    EXPECT_EQ(r.row(4, "dump"), "x");
    EXPECT_EQ(r.row(5, "dump"), "y");
    EXPECT_EQ(r.row(2, "dump"), "    5") << "the tick labels moved right with the wider margin";
    EXPECT_TRUE(r.has_file("KVSCR001.PNG")) << "the print-screen key saved the screen";
    EXPECT_TRUE(kv::read_png_rgb(r.dir + "/KVSCR001.PNG").rgb == r.png("dump").rgb)
        << "the picture is the dump, labels and all, without the key's note";
    EXPECT_EQ(r.row(25, "noted"), "Saved KVSCR001.PNG");

    // The window of the dump: left margin 0.15, bottom 0.215, top 0.01 higher than normal. The
    // frame's top edge (v = 1.02) and left edge (u = -0.01) move accordingly.
    kv::RgbImage dump = r.png("dump"), after = r.png("after"), before = r.png("before");
    EXPECT_EQ(first_lit_row(dump, 630), 16);   // (1.08 - 1.02) / 1.295 * 350
    EXPECT_EQ(first_lit_col(dump, 147), 76);   // (0.15 - 0.01) / 1.17 * 640
    EXPECT_EQ(first_lit_row(after, 630), 14);  // (1.07 - 1.02) / 1.27 * 350
    EXPECT_EQ(first_lit_col(after, 147), 51);
    EXPECT_EQ(r.row(23, "after"), r.row(23, "before")) << "the normal plot again";
    EXPECT_EQ(r.row(2, "after"), r.row(2, "before"));

    // The next dump offers the labels as they are.
    EXPECT_TRUE(r.transcript_has("text 1 1 X-axis label <Field (T)>? "));
    EXPECT_TRUE(r.transcript_has("text 1 1 Graph Label <My graph>? "));
}

// Whatever the margins were, the dump leaves the normal ones.
TEST(ScreenDump, LeavesTheNormalMargins) {
    kvtest::HardcopyRig t("S<CR><CR><CR><CR><CR>");
    t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "T", true, true);
    kv::Program& p = t.p();
    p.geo.mleft = 0.3f;
    p.geo.mbottom = 0.05f;
    kv::hardcopy_menu(p);
    EXPECT_FLOAT_EQ(p.geo.mleft, 0.1f);
    EXPECT_FLOAT_EQ(p.geo.mbottom, 0.2f);
    EXPECT_FLOAT_EQ(p.geo.Wtot, 1.12f);
    EXPECT_FLOAT_EQ(p.geo.Htot, 1.27f);
    EXPECT_EQ(t.t.screen.to_py(1.07), 0);
    EXPECT_EQ(t.t.screen.to_px(-0.1), 0);
    EXPECT_FALSE(p.plot.plotall);
    EXPECT_EQ(t.row(25), "A.DAT(T)") << "the second redraw";
}

// The port question always offers port 1; "Manual-set" is there for the plotter only.
TEST(HardcopySession, MenusAsShown) {
    SessionResult r = with_sweep("hardcopy-menus",
                                 "HPPC3<CR>PC<CR>PP<ESC><ESC>"
                                 "HHOUT.PLT<CR>PP<ESC><ESC>QE")
                          .run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    long offers = 0;
    for (const std::string& l : r.transcript)
        offers += l == "text 1 1 What serial port number is your plotter on < 1 >? ";
    EXPECT_EQ(offers, 2);
    const std::string sizes =
        "text 1 1   Standard  Expand/shrink  Top-(half)  Bottom  Left  Right  Quad  ";
    EXPECT_TRUE(r.transcript_has(sizes + "Manual-set  "));
    EXPECT_TRUE(r.transcript_has(sizes));
    EXPECT_TRUE(r.transcript_has("text 1 1 Name of output file for HPGL commands? "));
    EXPECT_FALSE(r.has_file("OUT.PLT")) << "Esc in the plot menu writes nothing";
}

// A name that cannot be created is reported when "Go" opens it; the program goes on.
TEST(HardcopySession, FileThatCannotBeCreated) {
    SessionResult r = with_sweep("hardcopy-refused", "HHNOSUCH/OUT.PLT<CR>G<CR>SQE").run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.transcript_has(
        "text 1 1 There appears to be a problem with your plotter (<CR> to cont.)"));
    EXPECT_FALSE(r.transcript_has("text 1 1 Pen # for next dataset (<2>)? "));
    EXPECT_FALSE(std::filesystem::exists(r.dir + "/NOSUCH"));
}

// Names the HPGL file cannot take: wildcards and a folder at the question, a pipe that nothing
// reads when "Go" opens it. Each says so and asks for a name again; the plot goes to the next.
TEST(HardcopySession, NamesRefusedAndAskedAgain) {
    Session s = with_sweep("hardcopy-names-refused",
                           "HH*.PLT<CR><CR>SUB<CR><CR>PIPE<CR>Y<CR>G<CR>"
                           "OUT.PLT<CR>G<CR><CR><CR><CR>QE");
    s.prepare = [](const std::string& dir) {
        std::filesystem::create_directory(dir + "/SUB");
        mkfifo((dir + "/PIPE").c_str(), 0644);
    };
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.transcript_has("text 1 1 No wildcards in a name to write (<CR> to cont.)"));
    EXPECT_TRUE(r.transcript_has("text 1 1 Cannot write SUB (<CR> to cont.)"));
    EXPECT_TRUE(r.transcript_has("text 1 1 Verify: overwrite PIPE <N>"));
    EXPECT_TRUE(r.transcript_has("text 1 1 Cannot write PIPE (<CR> to cont.)"));
    EXPECT_FALSE(r.transcript_has(
        "text 1 1 There appears to be a problem with your plotter (<CR> to cont.)"));
    EXPECT_EQ(std::count(r.transcript.begin(), r.transcript.end(),
                         "text 1 1 Name of output file for HPGL commands? "),
              4);
    EXPECT_EQ(r.file("OUT.PLT").rfind("IN;\r\n", 0), 0u);
    EXPECT_FALSE(r.has_file("*.PLT"));
    EXPECT_TRUE(std::filesystem::is_directory(r.dir + "/SUB"));
    EXPECT_TRUE(std::filesystem::is_fifo(r.dir + "/PIPE"));
}

// The overwrite check: a beep, the question on row 1, and "N" asks for another name.
TEST(HardcopySession, OverwriteQuestion) {
    Session s = with_sweep("hardcopy-overwrite",
                           "HHold.plt<CR>N<CR>NEW.PLT<CR><ESC>"
                           "HHOLD.PLT<CR>Y<CR>G<CR><CR><CR><CR>QE");
    s.files["OLD.PLT"] = "older";
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<std::string> from = r.transcript_from("text 1 1 Name of output file");
    ASSERT_GE(from.size(), 12u);
    EXPECT_TRUE(r.transcript_has("beep"));
    EXPECT_TRUE(r.transcript_has("text 1 1 Verify: overwrite old.plt <N>"));
    EXPECT_TRUE(r.transcript_has("text 1 1 Verify: overwrite OLD.PLT <N>"));
    EXPECT_FALSE(r.has_file("NEW.PLT"));
    EXPECT_EQ(r.file("OLD.PLT").rfind("IN;\r\n", 0), 0u);
}

// On paper each set carries the symbol the screen shows: a "*" given to a set that started with
// a drawn shape is written in symbol mode, and the square set after it ends that mode. An
// unclosed superscript in the X-axis label does not shrink the graph label after it, and a
// single "." takes a label away.
TEST(HpglFile, SymbolsAsOnTheScreenAndLabelsThatEnd) {
    Session s = with_sweep("hardcopy-symbols-labels",
                           "OS*<CR>DRB.DAT<CR>R\nS\n"
                           "HHOUT.PLT<CR>G<CR><CR>a]b<CR><CR>c<CR>"
                           "HHOUT2.PLT<CR>G<CR><CR>.<CR><CR><CR>"
                           "HHOUT3.PLT<CR>G<CR><CR><CR><CR><CR>QE");
    s.files["B.DAT"] = "0 5\n1 3\n2 2\n3 0\n";
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string plot = r.file("OUT.PLT");
    const std::size_t star = plot.find("\r\nSM*;\r\n"), end = plot.find("\r\nSM;\r\n"),
                      square = plot.find("\r\nUC-99,-2,");
    ASSERT_NE(star, std::string::npos) << "A.DAT's star";
    ASSERT_NE(square, std::string::npos) << "B.DAT's squares";
    EXPECT_TRUE(star < end && end < square) << "symbol mode ended before the squares";

    // "a]b": the small size for "b", the base size again before the graph label's "c".
    const std::size_t b = plot.find("LBb\x03\r\n"), c = plot.find("LBc\x03\r\n");
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(c, std::string::npos);
    const std::string between = plot.substr(b, c - b);
    EXPECT_NE(between.find("SR 1.62533, 3;"), std::string::npos) << between;

    // "." cleared the X-axis label: the next hard copy offers no default and writes no letter.
    EXPECT_TRUE(r.transcript_has("text 1 1 X-axis label <a]b>? "));
    EXPECT_EQ(r.file("OUT2.PLT").find("LBa\x03"), std::string::npos);
    EXPECT_EQ(r.file("OUT3.PLT").find("LBa\x03"), std::string::npos);
    EXPECT_NE(r.file("OUT3.PLT").find("LBc\x03"), std::string::npos) << "the graph label kept";
}

}  // namespace
