// The data sets through the real program, headless: the example on the command line, files too
// large for the store, one set at a time, and hostile files read and plotted.
#include "support/sanitizers.h"
#include "support/session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "data/data_file.h"

namespace {

using kvtest::Session;
using kvtest::SessionResult;

std::string points_file(int n, float x0, const std::string& head = "START\r\n") {
    std::ostringstream out;
    out << head;
    for (int i = 0; i < n; ++i) out << (x0 + float(i)) << " " << (i % 97) << "\r\n";
    return out.str();
}

// A point line as the writer writes it: the X text, blanks to column 14, the Y text.
std::string pt(const std::string& x, const std::string& y) {
    std::string l = x;
    l.resize(14, ' ');
    return l + y;
}

int lines_of(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(DataSession, ExampleOnTheCommandLine) {
    // The README's first command, headless: the sweep is read, plotted and can be written.
    Session s;
    s.name = "data-example";
    s.args = {kvtest::source_dir() + "/examples/MR_SWEEP.DAT"};
    s.keys = "<SNAP plotted>DWout.dat<CR>WQE";
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "plotted"),
              " >Data< Axes  Options  Screen-Plot  Cursor  Fits  Hard-copy  Massage  Quit");
    EXPECT_NE(r.row(25, "plotted").find("MR_SWEEP.DAT"), std::string::npos);
    std::string out = r.file("out.dat");
    EXPECT_EQ(lines_of(out), 3 + 1 + 1 + 201);  // comments, trace, START, points
    EXPECT_EQ(out.rfind("Sample MR-12b", 0), 0u);
    // The seven digits of the resistances are written again, not cut to six.
    EXPECT_NE(out.find("\r\nSTART\r\n" + pt("-5", " 15.08531") + "\r\n"), std::string::npos);
    EXPECT_NE(out.find("\r\n" + pt(" 5", " 15.08564") + "\r\n"), std::string::npos);
}

TEST(DataSession, RoundTripOfAFullFile) {
    // 3 comment lines, " START" and 16300 points as the program writes them (of values as a
    // read leaves them): read on the command line, plotted and written, the file comes back the
    // same, with the trace line of the output before START.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> mant(-10, 10);
    std::uniform_int_distribution<int> expo(-8, 8);
    auto value = [&] {
        float v;
        std::size_t used;
        kv::file_value(kv::file_number(mant(rng) * std::pow(10.0f, float(expo(rng)))), v, used);
        return v;
    };
    std::string head = "Hall bar 3, 1.6 K\r\nI = 1 uA\r\nB up\r\n", points;
    for (int i = 0; i < 16300; ++i) points += kv::point_line(value(), value()) + "\r\n";
    Session s;
    s.name = "data-round-trip";
    s.files["IN.DAT"] = head + " START\r\n" + points;
    s.args = {"IN.DAT"};
    s.keys = "DWout.dat<CR>WQE";
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.file("out.dat") == head + "Output to out.dat\r\nSTART\r\n" + points);
}

TEST(DataSession, MoreThan16300PointsKeepsTheFirst) {
    Session s;
    s.name = "data-huge";
    s.files["HUGE.DAT"] = points_file(16400, 1);
    s.keys = "D<CR>huge.dat<CR><CR><SNAP told><CR>SDWout.dat<CR>WQE";
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.row(1, "told").rfind("Only the first 16300 points were read (<CR> to cont.)", 0),
              0u);
    std::string out = r.file("out.dat");
    EXPECT_EQ(lines_of(out), 2 + 16300);
    EXPECT_NE(out.find("\r\n" + pt(" 16300", " 3") + "\r\n"), std::string::npos);  // 16299 % 97
    EXPECT_EQ(out.find(" 16301 "), std::string::npos);
}

TEST(DataSession, SecondLargeSetSwitchesToOneSetAtATime) {
    // 10000 + 7000 points do not fit: B goes to the start of the store, and the plot reads A
    // again from its file to draw it.
    Session s;
    s.name = "data-one-at-a-time";
    s.files["A.DAT"] = points_file(10000, 1, "set A\r\nSTART\r\n");
    s.files["B.DAT"] = points_file(7000, 20000);
    s.keys = "D<CR>a.dat<CR><CR>SD<CR>b.dat<CR><CR>S<SNAP both>DWb2.dat<CR>WQE";
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    auto pass = r.transcript_from("text 1 1 FILE # 1 : A.DAT");
    ASSERT_FALSE(pass.empty());
    bool reread = false;
    for (const std::string& l : pass) reread |= l == "text 1 1 X* 1 +0     Y* 1 +0";
    EXPECT_TRUE(reread);
    EXPECT_TRUE(r.transcript_has("text 1 1 FILE # 2 : B.DAT"));
    // The current set after the pass is B, whole, from the start of the store.
    std::string b2 = r.file("b2.dat");
    EXPECT_EQ(lines_of(b2), 2 + 7000);
    EXPECT_NE(b2.find("START\r\n" + pt(" 20000", "0") + "\r\n"), std::string::npos);
}

TEST(DataSession, TooLargeWithAnUnsavedMassagedSetIsRefused) {
    // A is massaged (read with a scale) and its save declined; B would not fit beside it.
    Session s;
    s.name = "data-too-large";
    s.files["A.DAT"] = points_file(10000, 1, "set A\r\nSTART\r\n");
    s.files["B.DAT"] = points_file(7000, 20000);
    s.keys =
        "D<CR>a.dat<CR>Y<CR>1<CR>RSD<CR>n<CR>b.dat<CR><CR><CR><CR><CR><CR>D<SNAP back><ESC>Qn<CR>E";
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    for (const char* m : {"Sorry, this file is too large to read in, because",
                          "you didn't save the massaged version of a previous file.",
                          "When massaging large data sets, save the massaged version",
                          "in order to free up memory for additional data sets."})
        EXPECT_TRUE(r.transcript_has(std::string("text 1 1 ") + m + " (<CR> to cont.)")) << m;
    // A is the current set again, still massaged.
    EXPECT_EQ(r.row(1, "back").rfind(
                  " >Read-more-data-from-disk< Write-massaged-version-of-A.DAT-to-disk", 0),
              0u);
    EXPECT_TRUE(r.transcript_has("text 1 1 Save massaged version of A.DAT before proceeding <Y>"));
}

TEST(DataSession, LongFilesUnderAMemoryLimit) {
    if (kvtest::sanitized) GTEST_SKIP() << "address space limits do not work under the sanitizers";
    constexpr std::size_t limit = 24u << 20;
    // A file of a million lines is read as its first 16300 points in far less memory than it
    // takes on disk, and the session goes on: plotted and written.
    Session a;
    a.name = "data-memory-long-file";
    a.memory_limit = limit;
    a.files["LONG.DAT"] = points_file(1000000, 1);
    a.args = {"LONG.DAT"};
    a.keys = "<CR>DWout.dat<CR>WQE";
    SessionResult r = a.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.transcript_has("text 1 1 Only the first 16300 points were read (<CR> to cont.)"));
    EXPECT_EQ(lines_of(r.file("out.dat")), 2 + 16300);

    // Comment lines longer than the memory left: a message, and the set read before stays whole.
    Session b;
    b.name = "data-memory-long-line";
    b.memory_limit = limit;
    b.files["A.DAT"] = points_file(3, 1, "set A\r\nSTART\r\n");
    std::string huge;
    for (int i = 0; i < 40; ++i) huge += std::string((1u << 20) - 1, 'c') + "\r\n";
    b.files["HUGE.DAT"] = huge + "START\r\n1 2\r\n";
    b.args = {"A.DAT"};
    b.keys = "D<CR>huge.dat<CR><CR><CR>DWout.dat<CR>WQE";
    r = b.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.transcript_has("text 1 1 Not enough memory to read HUGE.DAT (<CR> to cont.)"));
    EXPECT_EQ(r.file("out.dat"), "set A\r\nOutput to out.dat\r\nSTART\r\n" + pt(" 1", "0") +
                                     "\r\n" + pt(" 2", " 1") + "\r\n" + pt(" 3", " 2") + "\r\n");
}

TEST(DataSession, WritingUnderAMemoryLimit) {
    if (kvtest::sanitized) GTEST_SKIP() << "address space limits do not work under the sanitizers";
    // A set with 7 MB of comments, massaged, written in 24 MB: either the file is written whole,
    // or there is not memory enough for it, which is said, and the set stays massaged and is
    // offered again at the quit.
    std::string comment = std::string((1u << 20) - 1, 'c');
    for (int i = 1; i < 7; ++i) comment += "\r\n" + std::string((1u << 20) - 1, 'c');
    Session s;
    s.name = "data-memory-write";
    s.memory_limit = 24u << 20;
    s.files["BIG.DAT"] = comment + "\r\nSTART\r\n1 2\r\n3 4\r\n";
    s.keys = "D<CR>big.dat<CR>X2<CR>0<CR><ESC>SDWout.dat<CR>W<ESC>Qn<CR>E";
    SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    if (r.transcript_has("text 1 1 Not enough memory to write out.dat (<CR> to cont.)")) {
        EXPECT_FALSE(r.has_file("out.dat"));
        EXPECT_TRUE(
            r.transcript_has("text 1 1 Save massaged version of BIG.DAT before proceeding <Y>"));
    } else {
        EXPECT_TRUE(r.file("out.dat") == comment + "\r\nOutput to out.dat\r\nSTART\r\n" +
                                             pt(" 2", " 2") + "\r\n" + pt(" 6", " 4") + "\r\n");
    }
}

TEST(DataSession, HostileFilesNeitherCrashNorEndTheProgram) {
    std::mt19937 rng(3);
    std::string garbage(20000, '\0');
    for (char& c : garbage) c = char(rng());
    std::string long_line = "START\r\n";
    for (int i = 0; i < 50000; ++i) long_line += "1 ";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"garbage", garbage},
        {"garbage-after-start", "START\r\n" + garbage},
        {"nul", std::string("START\r\n1 2\r\n3\0"
                            "4 5\r\n",
                            19)},
        {"long-line", long_line},
        {"long-comment", std::string(100000, 'c') + "\r\nSTART\r\n1 2\r\n3 4\r\n"},
        {"long-number", "START\r\n1 " + std::string(400, '9') + "\r\n"},
        {"words", "START\r\nnan inf\r\n1e-50 --5\r\n. 5e\r\n"},
        {"no-line-end", "START\r\n1 2\r\n3 4"},
        {"ctrl-z", "START\n1 2\n3 4\n\x1a\x01\x02"},
        {"one-point", "START\r\n1 2\r\n"},
        {"same-points", "START\r\n1 2\r\n1 2\r\n1 2\r\n"},
        {"huge-values", "START\r\n-3.4E38 3.4E38\r\n3.4E38 -3.4E38\r\n"},
    };
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        Session s;
        s.name = "data-hostile-" + name;
        s.files["H.DAT"] = text;
        s.args = {"H.DAT"};
        // Messages take any key; Esc does nothing in the main menu.
        s.keys = "<ESC><ESC><ESC><ESC>QE";
        SessionResult r = s.run();
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.transcript_from("text 1 1 Fatal error").empty());
    }
    // A folder given as the file: "File not found", then the name question.
    Session s;
    s.name = "data-hostile-folder";
    s.files["DIR/x"] = "x";
    s.args = {"DIR"};
    s.keys = "<ESC><CR>QE";
    SessionResult r = s.run();
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.transcript_has("text 1 1 File not found (<CR> to cont.)"));
    EXPECT_TRUE(r.transcript_has("text 1 1 Name of data file(/N if no comments)? "));
}

}  // namespace
