// The saved configuration through the real program: saved in one run and restored in another,
// the picture drawn again, the file's length with and without breaks, and the warning when the
// sets were not all held in the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
    // name goes on to the main menu.
    Session missing{"config-big-missing",
                    "ORbig.cfg<CR><CR><CR><SNAP after>QE",
                    {},
                    {{"big.cfg", saved}, {"B.DAT", big_b}}};
    SessionResult m = missing.run();
    EXPECT_EQ(m.exit_status, 0) << m.err;
    EXPECT_TRUE(m.transcript_has("text 25 1 Please insert disk with A.DAT"));
    EXPECT_TRUE(m.transcript_has("text 1 1 Name of data file(/N if no comments)? "));
    EXPECT_EQ(m.row(1, "after").substr(0, 8), " >Data< ");
}

// Sanitizers reserve far more address space than the limit here would allow.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer);
#else
constexpr bool sanitized = false;
#endif

TEST(ConfigSession, AFileLargerThanTheMemoryLeftIsSaidAndTheSessionGoesOn) {
    if (sanitized) GTEST_SKIP() << "address space limits do not work under the sanitizers";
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
