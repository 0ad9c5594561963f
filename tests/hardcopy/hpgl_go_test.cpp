// "Go" into an HPGL file: the set-up lines, the line ends, the data-label corners, the file
// written whole or not at all, and a whole hard copy against its reference.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "hardcopy/hardcopy.h"
#include "hardcopy/hardcopy_menu.h"
#include "hardcopy_rig.h"
#include "platform/error.h"
#include "support/session.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using kvtest::HardcopyRig;
using kvtest::read_file;

std::string folder(const std::string& name) {
    std::string dir = std::string(KV_BINARY_DIR) + "/hardcopy-go/" + name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(text.substr(at, end - at));
    return out;
}

std::size_t entries(const std::string& dir) {
    return std::size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// The program with one plotted set and the keys of a hard copy into dir/OUT.PLT.
struct GoRig : HardcopyRig {
    GoRig(const std::string& dir, const std::string& keys)
        : HardcopyRig(keys), out(dir + "/OUT.PLT") {
        plot_set("A.DAT", {{0, 0}, {1, 2}, {2, 3}, {3, 5}}, "", false, true);
    }
    // The plot-menu keys, "Go", and the answers after it.
    GoRig(const std::string& dir, const std::string& menu_keys, const std::string& after_go)
        : GoRig(dir, "H" + dir + "/OUT.PLT<CR>" + menu_keys + "G" + after_go) {}
    std::string out;
};

TEST(Go, SetUpLines) {
    struct Case {
        const char* name;
        const char* keys;
        std::vector<std::string> first;
    };
    const std::vector<std::string> standard = {"IN;", "IP 1000, 1000, 9000, 6500;",
                                               "SC-1000, 10200,-2000, 10700;",
                                               "IP 1640, 1000, 9000, 6500;", "VS 39;"};
    const Case cases[] = {
        {"first", "", standard},
        {"vertical",
         "YV<CR>",
         {"IN;", "IP 1000, 1000, 9000, 6500;", "SC-1000, 10200,-2000, 10700;", "VS 39;"}},
        {"speed",
         "PSN20<CR>PPT",
         {"IN;", "IP 1000, 4250, 9000, 7000;", "SC-1000, 10200,-2000, 10700;",
          "IP 1640, 4250, 9000, 7000;", "VS 20;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoRig t(folder(c.name), c.keys, "<CR><CR><CR><CR>");
        hardcopy_menu(t.p());
        std::string text = read_file(t.out);
        std::vector<std::string> lines = lines_of(text);
        ASSERT_GE(lines.size(), c.first.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(c.first.size())),
                  c.first);
        EXPECT_EQ(lines[c.first.size()], "SP1;PA-100,-200;") << "then the frame";
        // Every line, the last included, ends with CR LF, and no LF stands alone.
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        std::size_t lf = 0, crlf = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') {
                ++lf;
                crlf += i > 0 && text[i - 1] == '\r';
            }
        EXPECT_EQ(lf, crlf);
        EXPECT_EQ(lines.back(), "PA0,0;");
        EXPECT_FALSE(t.p().plot.toplotter);
        EXPECT_FALSE(t.p().plot.plotall);
        EXPECT_EQ(t.p().plot.hpgl, nullptr);
    }
}

// An empty answer to "Relative character size" gives 0, and the labels are sized "SR0,0;".
TEST(Go, CharacterSizeZero) {
    GoRig t(folder("char-zero"), "C<CR>", "<CR><CR><CR><CR>");
    hardcopy_menu(t.p());
    std::vector<std::string> lines = lines_of(read_file(t.out));
    auto sm = std::find(lines.begin(), lines.end(), "PU;SP;");
    ASSERT_NE(sm, lines.end());
    ASSERT_LT(sm + 2, lines.end());
    EXPECT_EQ(*(sm + 1), "SM;");
    EXPECT_EQ(*(sm + 2), "SR0,0;");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SR0,0;"), 2) << "the axes too";
}

// Where the data labels start; any location text but the four counts as "LR".
TEST(Go, DataLabelCorners) {
    struct Case {
        const char* loc;
        const char* stored;
        float x, y;
    };
    const Case cases[] = {{"ul", "UL", 1000, 9000},
                          {"UR", "UR", 6000, 9000},
                          {"LL", "LL", 1000, 4000},
                          {"lr", "LR", 6000, 4000},
                          {"x", "X", 6000, 4000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loc);
        // The pen, an empty data label (nothing written, nothing moved), the three labels.
        GoRig t(folder(std::string("corner-") + c.loc), std::string("D") + c.loc + "<CR>",
                "<CR><CR><CR><CR><CR>");
        hardcopy_menu(t.p());
        EXPECT_EQ(t.p().hardcopy.labelloc, c.stored);
        EXPECT_FLOAT_EQ(t.p().hardcopy.labelx, c.x);
        EXPECT_FLOAT_EQ(t.p().hardcopy.labely, c.y);
        EXPECT_TRUE(t.t.keyboard.wait_key_for(0).empty()) << "the data label was asked";
    }
}

// A hard copy that ends half-way leaves an older file of that name as it was, and no
// temporary file beside it; the drawing goes back to the screen alone.
TEST(Go, AbandonedHardCopyLeavesTheOldFile) {
    const std::string dir = folder("abandoned");
    std::ofstream(dir + "/OUT.PLT") << "older plot";
    GoRig t(dir, "H" + dir + "/OUT.PLT<CR>Y<CR>G");  // the keys run out at the pen question
    EXPECT_THROW(hardcopy_menu(t.p()), ScriptEnded);
    EXPECT_EQ(read_file(dir + "/OUT.PLT"), "older plot");
    EXPECT_EQ(entries(dir), 1u);
    EXPECT_FALSE(t.p().plot.toplotter);
    EXPECT_EQ(t.p().plot.hpgl, nullptr);
}

// A finished hard copy replaces an older file and keeps its permissions.
TEST(Go, ReplacesAnOlderFile) {
    const std::string dir = folder("replace");
    std::ofstream(dir + "/OUT.PLT") << "older plot";
    chmod((dir + "/OUT.PLT").c_str(), 0640);
    GoRig t(dir, "H" + dir + "/out.plt<CR>Y<CR>G<CR><CR><CR><CR>");
    hardcopy_menu(t.p());
    EXPECT_EQ(read_file(dir + "/OUT.PLT").rfind("IN;\r\n", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat((dir + "/OUT.PLT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(fs::exists(dir + "/out.plt")) << "the typed name found the file";
}

// A name that cannot be created fails when "Go" opens it, with a code that abandons the hard
// copy (Error 52), and nothing is drawn. A folder (or wildcards) is refused by the name question;
// one that takes the name after the question is refused by the channel, which leaves it be.
TEST(Go, NameThatCannotBeCreated) {
    const std::string dir = folder("refused");
    HardcopyRig t("H" + dir + "/NOSUCH/OUT.PLT<CR>G");
    t.plot_set("A.DAT", {{0, 0}, {1, 1}}, "", false, true);
    int code = 0;
    try {
        hardcopy_menu(t.p());
    } catch (const Error& e) {
        code = e.code();
    }
    EXPECT_EQ(code, errcode::bad_name);
    EXPECT_FALSE(t.p().plot.toplotter);
    EXPECT_EQ(t.p().plot.hpgl, nullptr);
    EXPECT_EQ(entries(dir), 0u);

    fs::create_directories(dir + "/AFOLDER");
    try {
        HpglFileChannel channel(dir + "/AFOLDER");
        ADD_FAILURE() << "a folder was taken";
    } catch (const HpglFileRefused& e) {
        EXPECT_EQ(e.code(), errcode::access);
    }
    EXPECT_TRUE(fs::is_directory(dir + "/AFOLDER"));
    EXPECT_EQ(entries(dir), 1u) << "only the folder";
}

// A whole hard copy through the real program: two sets drawn as dots (one with a filled
// triangle, one
// without symbol), data labels at the upper left, markup in the X-axis and graph labels,
// a horizontal Y-axis label in three lines with the power of ten below it. The reference was
// checked line by line against the rules once.
TEST(Go, WholeHardCopyAgainstItsReference) {
    kvtest::Session s;
    s.name = "hardcopy-whole";
    s.args = {"A.DAT"};
    s.files["A.DAT"] = "0 0\n200 300\n400 500\n600 650\n800 800\n";
    s.files["B.DAT"] = "0 800\n400 400\n800 100\n";
    s.keys =
        "DRB.DAT<CR>R\nS\n"
        "HHOUT.PLT<CR>\n"
        "S<CR>F<CR>.<CR><CR>\n"  // symbols: A's triangle filled, B none, size 1
        "DUL<CR>\n"
        "G<CR>Sweep up<CR>3<CR>Sweep down<CR>\n"
        "Field B[z] (mT)<CR>Resistance per square (ohm)<CR>Sample ]3[He run<CR>\n"
        "QE";
    kvtest::SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    for (const char* prompt :
         {"text 1 1 File:A.DAT/N  Symbol= <T>? ", "text 1 1 Filled or Open? ",
          "text 1 1 File:B.DAT/N  Symbol= <S>? ", "text 1 1 Relative symbol size < 1>? ",
          "text 25 1 <CR> for none, UL for Upper Left, UR, LL or LR",
          "text 1 1 Location for data labels? ",
          "text 25 1 Enclose subscripts in square brackets:[sub], super's in inverted ones:]super[",
          "text 1 1 Label for A.DAT/N? ", "text 1 1 Label for B.DAT/N? ", "text 1 1 X-axis label? ",
          "text 1 1 Y-axis label? ", "text 1 1 Graph label? "})
        EXPECT_TRUE(r.transcript_has(prompt)) << prompt;
    EXPECT_EQ(
        kvtest::check_golden(r.file("OUT.PLT"),
                             kvtest::source_dir() + "/tests/hardcopy/golden/two-sets-labels.hpgl"),
        "");
}

}  // namespace
}  // namespace kv
