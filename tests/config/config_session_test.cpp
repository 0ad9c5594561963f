// The saved configuration through the real program: saved in one run and restored in another,
// the picture drawn again, the file's length with and without breaks, and the warning when the
// sets were not all held in the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "config/line_forms.h"
#include "support/sanitizers.h"
#include "support/session.h"

namespace {

using kvtest::Session;
using kvtest::SessionResult;

// 100 points with two comment lines; Y values of few digits that no single holds exactly.
std::string p100() {
    std::string f = "Sample 3 at 4.2 K\r\nsweep \"up\"\r\nSTART\r\n";
    for (int i = 1; i <= 100; ++i)
        f +=
            std::to_string(i) + " " + std::to_string(i % 7) + "." + std::to_string(i % 10) + "\r\n";
    return f;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

// Pixels that differ between two snapshots below the prompt row (its 14 pixels hold the menu).
int differing_pixels(const kv::RgbImage& a, const kv::RgbImage& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (int y = 14; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

TEST(ConfigSession, SavedInOneRunAndRestoredInAnother) {
    // Saved once as read, then with three breaks, a fit and the plot drawn again.
    Session first{"config-first",
                  "OPplain.cfg<CR>C88I88I88I<ESC>F<CR><CR>OS<CR><SNAP before>OPconf.cfg<CR>QE",
                  {"P100.DAT"},
                  {{"P100.DAT", p100()}}};
    SessionResult a = first.run();
    ASSERT_EQ(a.exit_status, 0) << a.err;

    // 118 header lines, 35 for the set, 9 for the trailer, 200 data lines and the comments.
    std::vector<std::string> plain = lines_of(a.file("plain.cfg"));
    EXPECT_EQ(plain.size(), 362u + 2);
    EXPECT_EQ(plain[118 + 10], "0");
    EXPECT_EQ(plain[118 + 12], "100");  // the one end: the last point
    EXPECT_EQ(plain[362], "\"Sample 3 at 4.2 K\"");
    EXPECT_EQ(plain[363], "\"sweep \"\"up\"\"\"");

    // Three breaks: their count, then the colour, and four break lines.
    const std::string saved = a.file("conf.cfg");
    std::vector<std::string> conf = lines_of(saved);
    EXPECT_EQ(conf.size(), 362u + 3 + 2);
    EXPECT_EQ(conf[118 + 10], "3");
    const std::vector<std::string> ends(conf.begin() + 118 + 12, conf.begin() + 118 + 16);
    EXPECT_EQ(ends, (std::vector<std::string>{"21", "41", "61", "100"}));
    EXPECT_EQ(conf[118 + 16], " 1");  // xscale follows them

    // The data file is not at hand: the set comes from the configuration alone.
    Session second{"config-second",
                   "ORconf.cfg<CR><SNAP after>OPagain.cfg<CR>DWout.dat<CR>WQE",
                   {},
                   {{"conf.cfg", saved}}};
    SessionResult b = second.run();
    ASSERT_EQ(b.exit_status, 0) << b.err;
    EXPECT_FALSE(
        b.transcript_has("text 1 1 WARNING! Raw data files required to be on disk! "
                         "(<CR> to cont)? "));
    EXPECT_EQ(b.file("again.cfg"), saved);
    EXPECT_EQ(differing_pixels(a.png("before"), b.png("after")), 0);
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(b.row(row, "after"), a.row(row, "before")) << row;
    EXPECT_EQ(b.row(25, "after").rfind("P100.DAT(T)", 0), 0u);

    // The comments came back with the set: the writer writes them in front of its trace.
    std::vector<std::string> out = lines_of(b.file("out.dat"));
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out[0], "Sample 3 at 4.2 K");
    EXPECT_EQ(out[1], "sweep \"up\"");
    EXPECT_EQ(out[2], "Output to out.dat");
    EXPECT_EQ(out[3], "START");
    EXPECT_EQ(out.size(), 4u + 100);
}

// Two sets too large to be held together: the second went to store position 1 and the redraw
// reads the sets' files again. The restore warns first and waits for <CR>.
TEST(ConfigSession, SetsNotHeldInTheStoreWarnAndAreReadAgain) {
    std::string big_a = "START\r\n", big_b = "START\r\n";
    for (int i = 1; i <= 9000; ++i) {
        big_a += std::to_string(i) + " " + std::to_string(i % 50) + "\r\n";
        big_b += std::to_string(i) + " " + std::to_string(60 - i % 40) + "\r\n";
    }
    Session first{"config-big-first",
                  "DRB.DAT<CR>RSOPbig.cfg<CR>QE",
                  {"A.DAT"},
                  {{"A.DAT", big_a}, {"B.DAT", big_b}}};
    SessionResult a = first.run();
    ASSERT_EQ(a.exit_status, 0) << a.err;
    const std::string saved = a.file("big.cfg");
    std::vector<std::string> conf = lines_of(saved);
    EXPECT_EQ(conf[16], "0");  // allresident
    EXPECT_EQ(conf.size(), 118u + 2 * 35 + 9 + 2 * 9000);

    const std::string warning =
        "text 1 1 WARNING! Raw data files required to be on disk! (<CR> to cont)? ";
    Session waiting{"config-big-waiting", "ORbig.cfg<CR>", {}, {{"big.cfg", saved}}};
    SessionResult w = waiting.run();
    EXPECT_EQ(w.exit_status, 3);  // still at the warning when the keys ran out
    EXPECT_TRUE(w.transcript_has(warning));
    EXPECT_FALSE(w.transcript_has("text 1 1 FILE # 1 : A.DAT"));

    Session second{"config-big-second",
                   "ORbig.cfg<CR><CR><SNAP after>QE",
                   {},
                   {{"big.cfg", saved}, {"A.DAT", big_a}, {"B.DAT", big_b}}};
    SessionResult b = second.run();
    ASSERT_EQ(b.exit_status, 0) << b.err;
    std::vector<std::string> t = b.transcript_from(warning);
    ASSERT_FALSE(t.empty());
    EXPECT_NE(std::find(t.begin(), t.end(), "text 1 1 FILE # 1 : A.DAT"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "text 1 1 FILE # 2 : B.DAT"), t.end());
    EXPECT_EQ(b.row(25, "after"), a.row(25));

    // A data file not at hand: the recovery asks for it, as in any pass over the sets; an empty
    // name leaves that set out with a message, and the pass goes on with the next set.
    Session missing{"config-big-missing",
                    "ORbig.cfg<CR><CR><CR><CR><SNAP after>QE",
                    {},
                    {{"big.cfg", saved}, {"B.DAT", big_b}}};
    SessionResult m = missing.run();
    EXPECT_EQ(m.exit_status, 0) << m.err;
    t = m.transcript_from("text 25 1 Please insert disk with A.DAT");
    ASSERT_FALSE(t.empty());
    const std::vector<std::string> after_missing = {
        "text 1 1 Name of data file(/N if no comments)? ",
        "text 1 1 Left out of this plot: A.DAT (<CR> to cont.)",
        "text 1 1 FILE # 2 : B.DAT",
    };
    auto at = t.begin();
    for (const std::string& line : after_missing) {
        at = std::find(at, t.end(), line);
        EXPECT_NE(at, t.end()) << line;
    }
    EXPECT_EQ(m.row(1, "after").substr(0, 8), " >Data< ");
    EXPECT_EQ(m.row(25, "after"), a.row(25));
}

// The same two sets with files missing or elsewhere: a set left out of a pass is drawn with no
// other set's points, and nothing can be done with the points it does not have in memory; a
// typed name reads the set from there.
TEST(ConfigSession, SetsWhoseFilesAreMissingAreLeftOutAndKeepToThemselves) {
    std::string big_a = "Set A\r\nSTART\r\n", big_b = "Set B\r\nSTART\r\n";
    for (int i = 1; i <= 9000; ++i) {
        big_a += std::to_string(i) + " " + std::to_string(i % 50) + "\r\n";
        big_b += std::to_string(i) + " " + std::to_string(60 - i % 40) + "\r\n";
    }
    SessionResult a = Session{"config-missing-first",
                              "DRB.DAT<CR>RSOPbig.cfg<CR>QE",
                              {"A.DAT"},
                              {{"A.DAT", big_a}, {"B.DAT", big_b}}}
                          .run();
    ASSERT_EQ(a.exit_status, 0) << a.err;
    const std::string saved = a.file("big.cfg");

    // The last set's file is gone: set 2 stays the current set, without points in memory. The
    // writer, the massage menu, the cursor and the fits say so and change nothing.
    SessionResult last = Session{
        "config-missing-last",
        "ORbig.cfg<CR><CR><CR><CR><SNAP left>OL<SNAP lined>"
        "DW<CR>M<CR>C<CR>F<CR><SNAP guarded>QE",
        {},
        {{"big.cfg", saved},
         {"A.DAT", big_a}}}.run();
    EXPECT_EQ(last.exit_status, 0) << last.err;
    EXPECT_TRUE(last.transcript_has("text 1 1 Left out of this plot: B.DAT (<CR> to cont.)"));
    const std::string refused = "text 1 1 The points of B.DAT are not in memory (<CR> to cont.)";
    EXPECT_EQ(std::count(last.transcript.begin(), last.transcript.end(), refused), 4);
    EXPECT_FALSE(last.transcript_has("text 1 1 Name of output file? "));
    EXPECT_FALSE(last.transcript_has("text 1 1 Initial X for fit < 0>? "));
    EXPECT_EQ(last.row(1, "guarded").substr(0, 8), " >Data< ");
    // Drawn again with lines, set B shows nothing: the store holds set A's points, not its own.
    EXPECT_EQ(differing_pixels(last.png("left"), last.png("lined")), 0);

    // A name typed at the question reads the set from there; it keeps the new name.
    SessionResult moved = Session{"config-missing-moved",
                                  "ORbig.cfg<CR><CR>B2.DAT<CR><SNAP after>QE",
                                  {},
                                  {{"big.cfg", saved}, {"A.DAT", big_a}, {"B2.DAT", big_b}}}
                              .run();
    EXPECT_EQ(moved.exit_status, 0) << moved.err;
    EXPECT_TRUE(moved.transcript_has("text 25 1 Please insert disk with B.DAT"));
    EXPECT_FALSE(moved.transcript_has("text 1 1 Left out of this plot: B.DAT (<CR> to cont.)"));
    EXPECT_EQ(moved.row(25, "after").rfind("B2.DAT", 0), 0u);
    EXPECT_EQ(moved.row(23, "after"), a.row(23));

    // A name that cannot be read (here a folder) is asked for as a missing one is.
    Session folder{"config-missing-folder",
                   "ORbig.cfg<CR><CR><CR>B2.DAT<CR><SNAP after>QE",
                   {},
                   {{"big.cfg", saved}, {"A.DAT", big_a}, {"B2.DAT", big_b}}};
    folder.prepare = [](const std::string& dir) {
        std::filesystem::create_directory(dir + "/B.DAT");
    };
    SessionResult unreadable = folder.run();
    EXPECT_EQ(unreadable.exit_status, 0) << unreadable.err;
    const std::vector<std::string> told =
        unreadable.transcript_from("text 1 1 Cannot read B.DAT (<CR> to cont.)");
    ASSERT_FALSE(told.empty());
    EXPECT_NE(std::find(told.begin(), told.end(), "text 25 1 Please insert disk with B.DAT"),
              told.end());
    EXPECT_EQ(unreadable.row(25, "after").rfind("B2.DAT", 0), 0u);
    EXPECT_EQ(unreadable.row(23, "after"), a.row(23));

    // A set's file name longer than a typed one: the file is refused as damaged, not taken and
    // then ended by a fatal error when the name is opened.
    std::vector<std::string> conf = lines_of(saved);
    const std::size_t name1 = 118 + 10 - 1;
    ASSERT_EQ(conf[name1], "\"A.DAT\"");
    conf[name1] = "\"" + std::string(300, 'L') + "\"";
    std::string long_name;
    for (const std::string& l : conf) long_name += l + "\r\n";
    SessionResult named = Session{
        "config-missing-long-name",
        "ORlong.cfg<CR><CR><CR><SNAP after>QE",
        {},
        {{"long.cfg", long_name},
         {"B.DAT", big_b}}}.run();
    EXPECT_EQ(named.exit_status, 0) << named.err;
    EXPECT_TRUE(
        named.transcript_has("text 1 1 Damaged configuration file, line 128 (<CR> to cont.)"));
    EXPECT_FALSE(named.transcript_has("text 1 1 Fatal error  52 (<CR> to cont.)"));
}

// Damaged configurations that would give sets points they do not have, or values the axis
// layout cannot take, are refused, and the session goes on as it was.
TEST(ConfigSession, FilesThatWouldGiveSetsOtherPointsAreRefused) {
    std::string a = "START\r\n", b = "START\r\n";
    for (int i = 1; i <= 5; ++i) {
        a += std::to_string(i) + " " + std::to_string(i * i) + "\r\n";
        b += std::to_string(i) + " " + std::to_string(30 - i) + "\r\n";
    }
    SessionResult first = Session{
        "config-two-sets",
        "DRB.DAT<CR>RSOPtwo.cfg<CR>QE",
        {"A.DAT"},
        {{"A.DAT", a},
         {"B.DAT", b}}}.run();
    ASSERT_EQ(first.exit_status, 0) << first.err;
    const std::vector<std::string> good = lines_of(first.file("two.cfg"));
    // Set 2's block starts at line 154; its points are store lines 199 ... 218, every other one.
    const int setstart2 = 154 + 8, readcount2 = 154 + 22, setcount2 = 154 + 24, store1 = 199;
    ASSERT_EQ(good[std::size_t(setstart2 - 1)], "6");
    ASSERT_EQ(good[std::size_t(readcount2 - 1)], "5");
    ASSERT_EQ(good[std::size_t(setcount2 - 1)], "5");
    ASSERT_EQ(good[std::size_t(store1 - 1)], kv::config::d_text(1, 1));

    struct Case {
        const char* what;
        int line;
        std::string text;
    };
    const Case cases[] = {
        {"set 2 starting inside set 1", setstart2, "4"},
        // As the program writes an infinite value.
        {"a point at infinity", store1, kv::config::d_text(HUGE_VALF, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> l = good;
        l[std::size_t(c.line - 1)] = c.text;
        std::string damaged;
        for (const std::string& line : l) damaged += line + "\r\n";
        Session s{"config-other-points",
                  "<SNAP before>ORbad.cfg<CR><CR><CR><SNAP after>QE",
                  {"P100.DAT"},
                  {{"P100.DAT", p100()}, {"bad.cfg", damaged}}};
        s.timeout = 20;
        SessionResult r = s.run();
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_TRUE(r.transcript_has("text 1 1 Damaged configuration file, line " +
                                     std::to_string(c.line) + " (<CR> to cont.)"));
        EXPECT_EQ(differing_pixels(r.png("before"), r.png("after")), 0);
        EXPECT_EQ(r.row(25, "after"), r.row(25, "before"));
    }
}

// A point far off fixed axes: its frame fraction is infinite, yet the saved file is taken back
// and saved again the same.
TEST(ConfigSession, PointsFarOffFixedAxesAreSavedAndTakenBack) {
    SessionResult r = Session{"config-far-off-axes",
                              "AX0<CR>1e-10<CR>R<SNAP before>OPc.cfg<CR>ORc.cfg<CR><SNAP after>"
                              "OPagain.cfg<CR>QE",
                              {"A.DAT"},
                              {{"A.DAT", "START\r\n0 1\r\n1e30 2\r\n1e-11 3\r\n"}}}
                          .run();
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.transcript_from("text 1 1 Damaged configuration file").empty());
    EXPECT_EQ(r.file("again.cfg"), r.file("c.cfg"));
    EXPECT_EQ(differing_pixels(r.png("before"), r.png("after")), 0);
}

TEST(ConfigSession, AFileLargerThanTheMemoryLeftIsSaidAndTheSessionGoesOn) {
    if (kvtest::sanitized) GTEST_SKIP() << "address space limits do not work under the sanitizers";
    // 40 MB given as a configuration in 24 MB: the message, the name question again, and after
    // an empty answer the session goes on: a set read, written, and a configuration saved.
    Session s{"config-memory-limit",
              "ORbig.cfg<CR><CR><CR>D<CR>A.DAT<CR>RSDWout.dat<CR>WOPsmall.cfg<CR>QE",
              {"A.DAT"},
              {{"A.DAT", "START\r\n1 2\r\n"}, {"big.cfg", std::string(40u << 20, '1')}}};
    s.memory_limit = 24u << 20;
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.transcript_has("text 1 1 Not enough memory to read big.cfg (<CR> to cont.)"));
    EXPECT_EQ(r.file("out.dat"), "Output to out.dat\r\nSTART\r\n 1             2\r\n");
    EXPECT_NE(r.file("small.cfg").find("\"A.DAT\""), std::string::npos);
}

}  // namespace
