// Pictures of HPGL: the names that ask for them, the Hershey font files, where the pens draw on
// the PNG's sheet, `--convert` with its messages and exit statuses, and the hard copy written as
// a picture, the same as its HPGL converted.
#include "hardcopy/hpgl_render.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "hardcopy/hershey.h"
#include "platform/png_file.h"
#include "support/session.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using kvtest::read_file;

std::string folder(const std::string& name) {
    std::string dir = std::string(KV_BINARY_DIR) + "/hpgl-render/" + name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(PictureFormat, ByTheNamesEnding) {
    struct Case {
        const char* name;
        std::optional<PictureFormat> format;
    };
    const Case cases[] = {
        {"OUT.PDF", PictureFormat::pdf},
        {"plot.Svg", PictureFormat::svg},
        {"a/b.c/x.png", PictureFormat::png},
        {".pdf", PictureFormat::pdf},
        {"OUT.PLT", std::nullopt},
        {"x.pdf.hpgl", std::nullopt},
        {"pdf", std::nullopt},
        {"OUT.PN", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(picture_format(c.name), c.format) << c.name;
}

TEST(HersheyFont, FilesAndFaults) {
    // A glyph that runs on over a second line, with a lifted pen; the others blank.
    std::string jhf;
    for (int c = 32; c <= 126; ++c) jhf += c == 'A' ? "  501  6I[RFJ[\n RRFZ[\n" : "  500  1JZ\n";
    HersheyFont f = HersheyFont::parse(jhf);
    const HersheyGlyph* a = f.glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->left, -9);
    EXPECT_EQ(a->right, 9);
    ASSERT_EQ(a->strokes.size(), 2u);
    EXPECT_EQ(a->strokes[0].size(), 2u);
    EXPECT_EQ(a->strokes[1][1].x, 8);
    EXPECT_EQ(a->strokes[1][1].y, 9);
    EXPECT_TRUE(f.glyph('B')->strokes.empty());
    EXPECT_EQ(f.glyph('\x7f'), nullptr);
    EXPECT_EQ(f.glyph('\n'), nullptr);

    for (const std::string& bad : {std::string("  500  1JZ\n"), std::string("  500 xxJZ\n"),
                                   std::string(95, '\n') + "  501  5I[RF\n"})
        EXPECT_THROW(HersheyFont::parse(bad), std::runtime_error) << bad;

    // Debian's Roman simplex: its A as the file draws it.
    const HersheyGlyph* real = roman_simplex().glyph('A');
    ASSERT_NE(real, nullptr);
    ASSERT_EQ(real->strokes.size(), 3u);
    EXPECT_EQ(real->strokes[0].front().y, HersheyFont::cap_top);
    EXPECT_EQ(real->strokes[0].back().y, HersheyFont::base_line);

    // Without the package, the message says which one to install.
    try {
        load_hershey_font("/no/such/folder/rowmans.jhf");
        ADD_FAILURE() << "a missing font was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/no/such/folder/rowmans.jhf"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("hershey-fonts-data"), std::string::npos);
    }
}

// The pixel row and column of a plotter point on the PNG's sheet.
int column(double x) {
    return int((x + sheet::origin.x) / plotter::units_per_mm * sheet::png_dpi / 25.4);
}
int row(double y, int height) {
    return int(height - (y + sheet::origin.y) / plotter::units_per_mm * sheet::png_dpi / 25.4);
}

TEST(RenderHpgl, PensOnThePngSheet) {
    const std::string dir = folder("pens");
    // Pen 1 across at y 1000, pen 2 up at x 9000, then no pen.
    std::string png = render_hpgl(
        "IN;SP1;PA1000,1000;PD;PA9000,1000;SP2;PA9000,6000;SP0;PA1000,6000;", PictureFormat::png);
    write(dir + "/p.png", png);
    RgbImage img = read_png_rgb(dir + "/p.png");
    EXPECT_EQ(img.width, 1754);
    EXPECT_EQ(img.height, 1240);
    auto dark = [&](int x, int y) { return img.at(x, y) == 0 || (img.at(x, y) & 0xff) < 60; };
    const int y1000 = row(1000, img.height), x9000 = column(9000);
    EXPECT_TRUE(dark(column(5000), y1000));
    EXPECT_EQ(img.at(column(5000), y1000) >> 16, img.at(column(5000), y1000) & 0xff)
        << "pen 1 is black";
    EXPECT_EQ(img.at(column(5000), y1000 - 4), 0xffffffu) << "a fine pen";
    EXPECT_EQ(img.at(column(5000), y1000 + 4), 0xffffffu);
    EXPECT_EQ(img.at(column(500), y1000), 0xffffffu) << "nothing before the line starts";
    const std::uint32_t red = img.at(x9000, row(3500, img.height));
    EXPECT_GT(red >> 16, 150u);
    EXPECT_LT((red >> 8) & 0xff, 60u);
    EXPECT_EQ(img.at(column(5000), row(6000, img.height)), 0xffffffu) << "pen 0 draws nothing";
    EXPECT_EQ(img.at(0, 0), 0xffffffu) << "white paper";
    // 150 dpi, 5906 pixels a metre, in the chunk after the header, its CRC right: the sheet
    // shows at its size (libpng reading the image checks the CRC as well).
    ASSERT_GT(png.size(), 33u + 21);
    EXPECT_EQ(png.substr(33, 8), std::string("\0\0\0\x09pHYs", 8));
    EXPECT_EQ(png.substr(41, 9), std::string("\0\0\x17\x12\0\0\x17\x12\x01", 9));
    EXPECT_EQ(png.substr(50, 4), std::string("\x67\x9f\xd2\x52", 4)) << "its CRC";

    std::string pdf = render_hpgl("IN;SP1;PA0,0;PD;PA100,100;", PictureFormat::pdf);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 841.889764 595.275591 ]"), std::string::npos)
        << "A4 across";
    std::string svg = render_hpgl("IN;SP1;PA0,0;PD;PA100,100;", PictureFormat::svg);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("width=\"841.889764pt\" height=\"595.275591pt\""), std::string::npos);
    EXPECT_EQ(pen_colour(1), 0x000000u);
    EXPECT_EQ(pen_colour(9), pen_colour(1));
}

// Strokes that run far off the sheet: their part on it is drawn as it would be, and a label of
// absurd size in a dashed line type (strokes of hundreds of metres, dashes of millimetres) is
// drawn rather than refused for want of memory.
TEST(RenderHpgl, StrokesFarOffTheSheet) {
    const std::string dir = folder("far");
    write(dir + "/p.png", render_hpgl("IN;SP1;PA-9000000,1000;PD;PA9000000,1000;PU;"
                                      "PA5000,-9000000;PD;PA5000,9000000;PU;PA9000000,9000000;PD;"
                                      "PA9000001,9000001;",
                                      PictureFormat::png));
    RgbImage img = read_png_rgb(dir + "/p.png");
    for (double x : {-300.0, 2000.0, 11000.0})
        EXPECT_EQ(img.at(column(x), row(1000, img.height)), 0u) << x;
    for (double y : {-200.0, 4000.0, 8000.0})
        EXPECT_EQ(img.at(column(5000), row(y, img.height)), 0u) << y;
    EXPECT_EQ(img.at(column(2000), row(3000, img.height)), 0xffffffu);

    const std::string huge = "LT5;SR0,2000018;LB\n" + std::string(22, '0');
    for (PictureFormat f : {PictureFormat::pdf, PictureFormat::svg, PictureFormat::png})
        EXPECT_NO_THROW(render_hpgl(huge, f)) << int(f);
}

// A file gnuplot's hpgl terminal wrote: device-control escapes first, then SC with the plotter's
// own P1 and P2 (no IP); every instruction known, the frame where the default points put it.
TEST(RenderHpgl, AFileGnuplotWrote) {
    const std::string hpgl =
        read_file(kvtest::source_dir() + "/tests/hardcopy/fixtures/gnuplot-sin-cos.hpgl");
    ASSERT_NE(hpgl.find("SC0,10000,0,7500;"), std::string::npos);
    std::vector<SkippedInstruction> skipped;
    const std::string dir = folder("gnuplot");
    write(dir + "/g.png", render_hpgl(hpgl, PictureFormat::png, &skipped));
    EXPECT_TRUE(skipped.empty()) << skipped.front().mnemonic;
    RgbImage img = read_png_rgb(dir + "/g.png");
    // The frame's foot, user y 192 from x 255 to 9909: P1 (603, 521), 10000 by 7200 units.
    const int y = row(521 + 192 * 7200.0 / 7500, img.height);
    for (double x : {1000.0, 5000.0, 9500.0})
        EXPECT_LT(img.at(column(603 + x), y) & 0xff, 100u) << x;
    EXPECT_EQ(img.at(column(603 + 5000), y + 6), 0xffffffu);
    EXPECT_EQ(img.at(column(603 + 100), y), 0xffffffu) << "left of the frame";
}

// Line type 4's dot between its dashes is drawn (cairo draws no cap on a dash of no length).
TEST(RenderHpgl, LineTypeDots) {
    const std::string dir = folder("dots");
    // A pattern of 400 units: dash 320, gap 40, dot at 360, gap to 400.
    write(dir + "/p.png", render_hpgl("IN;IP0,0,3000,4000;SP1;LT4,8;PA0,1000;PD;PA4000,1000;",
                                      PictureFormat::png));
    RgbImage img = read_png_rgb(dir + "/p.png");
    const int y = row(1000, img.height);
    auto ink = [&](double x) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((img.at(column(x) + dx, y + dy) & 0xff) < 160) return true;
        return false;
    };
    for (double at : {360.0, 760.0, 1160.0}) {
        EXPECT_TRUE(ink(at)) << "the dot at " << at;
        EXPECT_FALSE(ink(at - 20)) << "the gap before it";
        EXPECT_FALSE(ink(at + 20)) << "the gap after it";
        EXPECT_TRUE(ink(at - 200)) << "the dash";
    }
}

struct Exit {
    int status;
    std::string err;
};

// `kurvanta ARGS` in dir, its stderr kept.
Exit kurvanta(const std::string& dir, const std::string& args) {
    int st = std::system(
        ("cd '" + dir + "' && '" + KV_BINARY + "' " + args + " </dev/null >stdout.txt 2>stderr.txt")
            .c_str());
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, read_file(dir + "/stderr.txt")};
}

const char* plain = "IN;SP1;PA1000,1000;PD;PA5000,5000;PU;SR;PA2000,2000;LBAb\x03";

TEST(Convert, StatusesAndMessages) {
    struct Case {
        const char* what;
        const char* args;
        int status;
        const char* err;  // a regular expression for the whole of stderr
    };
    const Case cases[] = {
        {"a picture written", "IN.HPGL OUT.PNG", 0, ""},
        {"any case of the ending", "IN.HPGL out.Svg", 0, ""},
        {"no such input", "NONE.HPGL OUT.PNG", 2,
         "kurvanta: cannot read NONE.HPGL: No such file or directory\n"},
        {"a folder as input", "SUB OUT.PNG", 2, "kurvanta: cannot read SUB: Is a directory\n"},
        {"an output name of no picture", "IN.HPGL OUT.PLT", 2,
         "kurvanta: --convert writes a .pdf, .svg or .png file, not OUT.PLT\n"},
        {"an output in no folder", "IN.HPGL NOSUCH/OUT.PNG", 1, "kurvanta: .*NOSUCH.*\n"},
        {"an input alone", "IN.HPGL", 2, "kurvanta: --convert needs .*\n"},
    };
    const std::string dir = folder("statuses");
    write(dir + "/IN.HPGL", plain);
    fs::create_directory(dir + "/SUB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exit r = kurvanta(dir, std::string("--convert ") + c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << r.err;
    }
    EXPECT_EQ(read_file(dir + "/OUT.PNG").rfind("\x89PNG", 0), 0u);
    EXPECT_EQ(read_file(dir + "/out.Svg").rfind("<?xml", 0), 0u);
    EXPECT_FALSE(fs::exists(dir + "/OUT.PLT"));
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().rfind(".kv-", 0), 0u) << "a temporary file left";
}

// Instructions it does not know are skipped, one line for each kind, and the rest is drawn as
// if they were not there.
TEST(Convert, UnknownInstructionsSkippedAndTheRestDrawn) {
    const std::string dir = folder("unknown");
    std::string with = plain;
    with.insert(with.find("PD;"), "XY1,2;ZZ;xy;");
    with.insert(with.find("SR;"), "XY;");
    write(dir + "/PLAIN.HPGL", plain);
    write(dir + "/WITH.HPGL", with);
    Exit r = kurvanta(dir, "--convert PLAIN.HPGL A.PNG");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    r = kurvanta(dir, "--convert WITH.HPGL B.PNG");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "kurvanta: skipped unsupported HPGL instruction XY (3 times)\n"
              "kurvanta: skipped unsupported HPGL instruction ZZ (1 time)\n");
    EXPECT_TRUE(read_file(dir + "/A.PNG") == read_file(dir + "/B.PNG"));
}

// A stream of two sheets: a page of the PDF for each; a PNG or SVG holds the first, as if the
// second were not there, and says so.
TEST(Convert, PagesOfAStream) {
    const std::string dir = folder("pages");
    const std::string first = "IN;SP1;PA1000,1000;PD;PA5000,5000;PU;";
    write(dir + "/ONE.HPGL", first + "PG;");
    write(dir + "/TWO.HPGL", first + "PG;SP2;PA1000,5000;PD;PA5000,1000;PU;PG;");
    for (const char* out : {"ONE.PNG", "ONE.SVG", "ONE.PDF"}) {
        Exit r = kurvanta(dir, std::string("--convert ONE.HPGL ") + out);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "") << out;
    }
    for (const char* ext : {".PNG", ".SVG"}) {
        const std::string out = std::string("TWO") + ext;
        Exit r = kurvanta(dir, "--convert TWO.HPGL " + out);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err,
                  "kurvanta: " + out + " holds the first of 2 pages; a .pdf holds them all\n");
    }
    EXPECT_TRUE(read_file(dir + "/ONE.PNG") == read_file(dir + "/TWO.PNG"));
    EXPECT_EQ(kurvanta(dir, "--convert TWO.HPGL TWO.PDF").status, 0);
    auto pages = [](const std::string& pdf) {
        std::smatch m;
        return std::regex_search(pdf, m, std::regex("/Type /Pages[^>]*/Count ([0-9]+)"))
                   ? std::stoi(m[1])
                   : -1;
    };
    EXPECT_EQ(pages(read_file(dir + "/ONE.PDF")), 1);
    EXPECT_EQ(pages(read_file(dir + "/TWO.PDF")), 2);
}

// The PDF's creation time is its own, and so is the number cairo gives the SVG's one group (it
// counts the pictures a program draws); everything else is the picture.
std::string without_date(const std::string& pdf) {
    return std::regex_replace(pdf, std::regex("/CreationDate \\([^)]*\\)"), "");
}
std::string without_surface_number(const std::string& svg) {
    return std::regex_replace(svg, std::regex("<g id=\"surface[0-9]+\">"), "<g>");
}

// The hard copy of the reference HPGL, written by the program as pictures, is what --convert
// makes of the reference; no temporary file is left beside them.
TEST(HardcopyPicture, SameAsItsHpglConverted) {
    kvtest::Session s;
    s.name = "hardcopy-as-pictures";
    s.args = {"A.DAT"};
    s.files["A.DAT"] = "0 0\n200 300\n400 500\n600 650\n800 800\n";
    s.files["B.DAT"] = "0 800\n400 400\n800 100\n";
    s.keys =
        "DRB.DAT<CR>R\nS\n"
        "HHOUT.PNG<CR>\n"
        "S<CR>F<CR>.<CR><CR>\n"
        "DUL<CR>\n"
        "G<CR>Sweep up<CR>3<CR>Sweep down<CR>\n"
        "Field B[z] (mT)<CR>Resistance per square (ohm)<CR>Sample ]3[He run<CR>\n"
        "HHout.svg<CR>G<CR><CR>3<CR><CR><CR><CR><CR>\n"
        "HHOut.Pdf<CR>G<CR><CR>3<CR><CR><CR><CR><CR>\n"
        "QE";
    kvtest::SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string golden = kvtest::source_dir() + "/tests/hardcopy/golden/two-sets-labels.hpgl";
    for (const char* name : {"REF.PNG", "REF.SVG", "REF.PDF"}) {
        Exit c = kurvanta(r.dir, "--convert '" + golden + "' " + name);
        ASSERT_EQ(c.status, 0) << c.err;
    }
    EXPECT_EQ(r.file("OUT.PNG").rfind("\x89PNG", 0), 0u);
    // Compared whole, and not printed: each is some ten thousand bytes.
    EXPECT_TRUE(r.file("OUT.PNG") == r.file("REF.PNG"));
    EXPECT_EQ(r.file("out.svg").rfind("<?xml", 0), 0u);
    EXPECT_TRUE(without_surface_number(r.file("out.svg")) ==
                without_surface_number(r.file("REF.SVG")));
    EXPECT_EQ(r.file("Out.Pdf").rfind("%PDF-", 0), 0u);
    EXPECT_TRUE(without_date(r.file("Out.Pdf")) == without_date(r.file("REF.PDF")));
    for (const auto& e : fs::directory_iterator(r.dir))
        EXPECT_NE(e.path().filename().string().rfind(".kv-", 0), 0u) << "a temporary file left";
}

// The picture route asks and reports as the HPGL file does: the overwrite question replaces
// the old file only after Y, and a name that cannot be created is the plotter's problem.
TEST(HardcopyPicture, OverwriteQuestionAndRefusedName) {
    kvtest::Session s;
    s.name = "hardcopy-picture-overwrite";
    s.args = {"A.DAT"};
    s.files["A.DAT"] = "0 0\n1 2\n2 3\n3 5\n";
    s.files["OLD.PDF"] = "older";
    s.keys =
        "HHOLD.PDF<CR>N<CR>NEW.PDF<CR><ESC>"
        "HHOLD.PDF<CR>Y<CR>G<CR><CR><CR><CR>"
        "HHNOSUCH/OUT.PNG<CR>G<CR>"
        "QE";
    kvtest::SessionResult r = s.run();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.transcript_has("text 1 1 Verify: overwrite OLD.PDF <N>"));
    EXPECT_FALSE(r.has_file("NEW.PDF")) << "Esc in the plot menu writes nothing";
    EXPECT_EQ(r.file("OLD.PDF").rfind("%PDF-", 0), 0u);
    EXPECT_TRUE(r.transcript_has(
        "text 1 1 There appears to be a problem with your plotter (<CR> to cont.)"));
    EXPECT_FALSE(fs::exists(r.dir + "/NOSUCH"));
}

}  // namespace
}  // namespace kv
