// Several data files on the command line, as the shell's *.dat gives them: each word a set.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/session.h"

namespace {

using kvtest::Session;
using kvtest::SessionResult;

const std::string with_start = "START\r\n1 1\r\n2 2\r\n";

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int lines_equal(const SessionResult& r, const std::string& line) {
    return int(std::count(r.transcript.begin(), r.transcript.end(), line));
}

// Three files from the shell, one with a blank in its name and one without a START line: three
// sets in the order given, and the screen is the one that reading each in turn through the Data
// menu and choosing Screen-Plot after each gives.
TEST(CommandLineFiles, EachWordASetInOrder) {
    const std::map<std::string, std::string> files = {
        {"A.DAT", with_start},
        {"B C.DAT", "START\r\n1 3\r\n4 5\r\n"},
        {"D.DAT", "0.5 2\r\n3 -1\r\n"},
    };
    auto shell = Session{"files-three", "<SNAP p>QE", {"A.DAT", "B C.DAT", "D.DAT"}, files}.run();
    ASSERT_EQ(shell.exit_status, 0) << shell.err;
    const std::string legend = shell.row(25, "p");
    EXPECT_TRUE(has(legend, "A.DAT(T)") && has(legend, "B C.DAT(S)") && has(legend, "D.DAT/N(D)"))
        << legend;
    EXPECT_FALSE(shell.transcript_has("text 1 1 File not found (<CR> to cont.)"));

    const std::string by_menu = "D<CR>A.DAT<CR><CR>S"
                                "D<CR>B<SP>C.DAT<CR><CR>S"
                                "D<CR>D.DAT<CR><CR>S<SNAP p>QE";
    auto menu = Session{"files-three-by-menu", by_menu, {}, files}.run();
    ASSERT_EQ(menu.exit_status, 0) << menu.err;
    EXPECT_EQ(shell.screen("p"), menu.screen("p"));
    EXPECT_TRUE(shell.png("p").rgb == menu.png("p").rgb) << "the pictures differ";
}

// The joined words are tried first: a file whose name has a blank is read as one set, even when
// each word names a file too. A word that names nothing leaves the joined name, not found.
TEST(CommandLineFiles, TheJoinedNameComesFirst) {
    auto one = Session{"files-joined", "<SNAP p>QE", {"a.dat", "b.dat"},
                       {{"a.dat b.dat", with_start}, {"a.dat", with_start}, {"b.dat", with_start}}}
                   .run();
    ASSERT_EQ(one.exit_status, 0) << one.err;
    EXPECT_TRUE(has(one.row(25, "p"), "a.dat b.dat(T)")) << one.row(25, "p");
    EXPECT_FALSE(has(one.row(25, "p"), "(S)")) << "one set only: " << one.row(25, "p");

    auto missing = Session{"files-one-missing", "<CR><SNAP asked><ESC>QE", {"a.dat", "nothere"},
                           {{"a.dat", with_start}}}
                       .run();
    EXPECT_TRUE(missing.transcript_has("text 1 1 File not found (<CR> to cont.)"));
    EXPECT_EQ(missing.row(1, "asked"), "Name of data file(/N if no comments)?");
}

// Ten words: nine sets, the tenth gets the message for a tenth set once, and no word after it is
// read.
TEST(CommandLineFiles, PastNineTheRestAreNotRead) {
    std::map<std::string, std::string> files;
    std::vector<std::string> words;
    for (int i = 1; i <= 11; ++i) {
        std::string name = "s" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".dat";
        files[name] = "START\r\n1 " + std::to_string(i) + "\r\n2 " + std::to_string(i + 1) + "\r\n";
        words.push_back(name);
    }
    const std::string refused =
        "text 1 1 Sorry, the max. # of files supported by this version is 9 (<CR> to cont.)";
    for (std::size_t n : {10u, 11u}) {
        std::vector<std::string> given(words.begin(), words.begin() + long(n));
        auto r = Session{"files-" + std::to_string(n), "<CR><SNAP p>QE", given, files}.run();
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(lines_equal(r, refused), 1) << n << " words";
        // The legend shows the last sets as far as the row goes; the ninth has the ninth symbol.
        const std::string legend = r.row(25, "p");
        EXPECT_TRUE(has(legend, "s09.dat(x)") && has(legend, "s03.dat(D)")) << legend;
        EXPECT_FALSE(has(legend, "s10.dat") || has(legend, "s11.dat")) << legend;
    }
}

// The last word keeps its meaning for the whole text: "/N" on it, the quotation of a last "m",
// and "/M", which reads nothing.
TEST(CommandLineFiles, TheLastWordKeepsItsMeaning) {
    const std::map<std::string, std::string> files = {
        {"a.dat", with_start}, {"b.dat", "START\r\n1 3\r\n4 5\r\n"}, {"c.m", with_start}};
    // Read without its comments, b.dat's START is a header line, which the status row tells
    // until the next plot shows the legend again.
    auto slash_n =
        Session{"files-slash-n", "<SNAP read>S<SNAP p>QE", {"a.dat", "b.dat/N"}, files}.run();
    ASSERT_EQ(slash_n.exit_status, 0) << slash_n.err;
    EXPECT_EQ(slash_n.row(25, "read"), "Read as blank-separated: 1 header line");
    EXPECT_TRUE(has(slash_n.row(25, "p"), "a.dat(T)") && has(slash_n.row(25, "p"), "b.dat/N(S)"))
        << slash_n.row(25, "p");

    auto quote = Session{"files-quotation", "<SNAP p>QE", {"a.dat", "c.m"}, files}.run();
    ASSERT_EQ(quote.exit_status, 0) << quote.err;
    EXPECT_FALSE(quote.transcript_from("play ").empty()) << "no quotation's tune";
    EXPECT_TRUE(has(quote.row(25, "p"), "c.m(S)")) << quote.row(25, "p");

    auto none = Session{"files-slash-m", "<SNAP p>QE", {"a.dat", "b.dat", "/M"}, files}.run();
    ASSERT_EQ(none.exit_status, 0) << none.err;
    EXPECT_FALSE(none.transcript_from("play ").empty()) << "no quotation's tune";
    EXPECT_EQ(none.row(1, "p").find("Screen-Plot"), std::string::npos) << "a set was read";
}

}  // namespace
