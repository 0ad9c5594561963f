// Hard copies written as .pdf, .svg and .png, held against hp2xx's drawing of the same HPGL and
// against each other: two sets with labels, sub- and superscripts, data labels and every kind of
// symbol (the drawn shapes and the characters, open and filled, and none), one hard copy per
// pair of symbols. hp2xx, pdftoppm, rsvg-convert and xmllint are needed only here: without one
// of them the test is skipped (status 77).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "hardcopy/hpgl_render.h"
#include "platform/png_file.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;

bool have(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

int run(const std::string& command) {
    int st = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
}

std::string q(const std::string& path) {
    return "'" + path + "'";
}

// The pixels a pen has drawn on: dark enough in some channel (the pens are black and strong
// colours; anti-aliased fringes are left out).
struct Mask {
    int w = 0, h = 0;
    std::vector<unsigned char> on;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[y * w + x]; }
    long count() const {
        long n = 0;
        for (unsigned char c : on) n += c;
        return n;
    }
};

Mask drawn(const kv::RgbImage& img) {
    Mask m{img.width, img.height, std::vector<unsigned char>(std::size_t(img.width) * img.height)};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const unsigned char* p = &img.rgb[(std::size_t(y) * img.width + x) * 3];
            m.on[y * img.width + x] = std::min({p[0], p[1], p[2]}) < 160;
        }
    return m;
}

// Grown by r pixels each way (a square of side 2r + 1).
Mask dilate(const Mask& m, int r) {
    Mask across = m, out = m;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            bool any = false;
            for (int d = -r; d <= r && !any; ++d) any = m.at(x + d, y);
            across.on[y * m.w + x] = any;
        }
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            bool any = false;
            for (int d = -r; d <= r && !any; ++d) any = across.at(x, y + d);
            out.on[y * m.w + x] = any;
        }
    return out;
}

// The share of a's drawn pixels that fall on b's (grown) ones, a moved by (dx, dy).
double covered(const Mask& a, const Mask& grown_b, int dx, int dy) {
    long n = 0, hit = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (a.on[y * a.w + x]) {
                ++n;
                hit += grown_b.at(x + dx, y + dy);
            }
    return n ? double(hit) / n : 0;
}

struct Overlap {
    double a_on_b = 0, b_on_a = 0;
    int dx = 0, dy = 0;
};

// Both ways, with the other picture's lines grown by `grow` pixels, at the best offset of up to
// `shift` pixels (two programs may place the sheet's first pixel half a pixel apart).
Overlap overlap(const Mask& a, const Mask& b, int grow, int shift) {
    Mask ga = dilate(a, grow), gb = dilate(b, grow);
    Overlap best;
    for (int dy = -shift; dy <= shift; ++dy)
        for (int dx = -shift; dx <= shift; ++dx) {
            Overlap o{covered(a, gb, dx, dy), covered(b, ga, -dx, -dy), dx, dy};
            if (o.a_on_b + o.b_on_a > best.a_on_b + best.b_on_a) best = o;
        }
    return best;
}

// hp2xx forgets the scaling when an IP follows SC (a plotter maps the same user units onto the
// new P1 and P2, and the program relies on it). Given the SC again after such an IP, the stream
// means the same to a plotter and hp2xx draws it right.
std::string for_hp2xx(const std::string& hpgl) {
    std::string out, sc;
    std::size_t at = 0;
    while (at < hpgl.size()) {
        std::size_t end = hpgl.find("\r\n", at);
        end = end == std::string::npos ? hpgl.size() : end + 2;
        std::string line = hpgl.substr(at, end - at);
        out += line;
        if (line.rfind("SC", 0) == 0) sc = line;
        if (line.rfind("IP", 0) == 0 && !sc.empty()) out += sc;
        at = end;
    }
    return out;
}

struct Symbols {
    const char* a;
    const char* a_fill;
    const char* b;
    const char* b_fill;  // "" when b has no symbol
};

const Symbols kinds[] = {
    {"T", "F", "*", "O"}, {"S", "O", "D", "F"}, {"O", "F", "+", "O"},
    {"X", "O", "x", "F"}, {"T", "O", ".", ""},
};

// One session: the second set drawn with lines, then for each pair of symbols the same hard
// copy into NAME.HPGL, .PDF, .SVG and .PNG (the answers of the first are kept as defaults).
kvtest::SessionResult hard_copies() {
    kvtest::Session s;
    s.name = "hardcopy-pictures";
    s.args = {"A.DAT"};
    s.files["A.DAT"] =
        "0 0\n100 250\n200 300\n300 420\n400 500\n500 580\n600 650\n700 700\n"
        "800 800\n";
    s.files["B.DAT"] = "0 800\n200 620\n400 400\n600 250\n800 100\n";
    std::string keys = "DRB.DAT<CR>R\nS\nOL\n";
    bool first = true;
    int n = 0;
    for (const Symbols& k : kinds) {
        const std::string name = "C" + std::to_string(++n);
        keys += "HH" + name + ".HPGL<CR>S" + k.a + "<CR>" + k.a_fill + "<CR>" + k.b + "<CR>";
        if (*k.b_fill) keys += std::string(k.b_fill) + "<CR>";
        keys += "<CR>\n";
        if (first)
            keys +=
                "DUL<CR>G<CR>Sweep up<CR>3<CR>Sweep down<CR>\n"
                "Field B[z] (mT)<CR>Resistance per square (ohm)<CR>Sample ]3[He run<CR>\n";
        else
            keys += "G<CR><CR>3<CR><CR><CR><CR><CR>\n";
        first = false;
        for (const char* ext : {".PDF", ".SVG", ".PNG"})
            keys += "HH" + name + ext + "<CR>G<CR><CR>3<CR><CR><CR><CR><CR>\n";
    }
    s.keys = keys + "QE";
    s.timeout = 120;
    return s.run();
}

TEST(HardcopyPictures, AgainstHp2xxAndEachOther) {
    kvtest::SessionResult r = hard_copies();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const double dpi = kv::sheet::png_dpi;
    const std::string dpis = std::to_string(int(dpi));
    // The sheet in plotter units, for hp2xx's true-size drawing of the same region.
    const double x0 = -kv::sheet::origin.x, y0 = -kv::sheet::origin.y;
    const double x1 = x0 + kv::sheet::width_mm * kv::plotter::units_per_mm;
    const double y1 = y0 + kv::sheet::height_mm * kv::plotter::units_per_mm;
    std::ostringstream range;
    range << " -x " << x0 << " -X " << x1 << " -y " << y0 << " -Y " << y1;
    for (int n = 1; n <= int(std::size(kinds)); ++n) {
        const std::string base = r.dir + "/C" + std::to_string(n);
        SCOPED_TRACE(base);
        const std::string hpgl = r.file("C" + std::to_string(n) + ".HPGL");
        ASSERT_FALSE(hpgl.empty());
        {
            std::ofstream f(base + "-hp2xx.hpgl", std::ios::binary);
            f << for_hp2xx(hpgl);
        }
        ASSERT_EQ(run("hp2xx -q -m png -t -d " + dpis + " -p 33333333" + range.str() + " -f " +
                      q(base + "-hp2xx.png") + " " + q(base + "-hp2xx.hpgl")),
                  0);
        ASSERT_EQ(run("pdftoppm -r " + dpis + " -png -singlefile " + q(base + ".PDF") + " " +
                      q(base + "-pdf")),
                  0);
        ASSERT_EQ(run("rsvg-convert -b white -d " + dpis + " -p " + dpis + " -f png -o " +
                      q(base + "-svg.png") + " " + q(base + ".SVG")),
                  0);
        EXPECT_EQ(run("xmllint --noout " + q(base + ".SVG")), 0) << "the SVG is not well-formed";

        const kv::RgbImage pdf = kv::read_png_rgb(base + "-pdf.png");
        const kv::RgbImage hp = kv::read_png_rgb(base + "-hp2xx.png");
        const kv::RgbImage svg = kv::read_png_rgb(base + "-svg.png");
        const kv::RgbImage png = kv::read_png_rgb(base + ".PNG");
        // The same size: A4 at the resolution asked for, give or take the pixel each program
        // rounds up to.
        for (const kv::RgbImage* img : {&pdf, &hp, &svg, &png}) {
            EXPECT_NEAR(img->width, kv::sheet::width_mm / 25.4 * dpi, 4);
            EXPECT_NEAR(img->height, kv::sheet::height_mm / 25.4 * dpi, 4);
        }
        const Mask mp = drawn(pdf), mh = drawn(hp), ms = drawn(svg), mn = drawn(png);
        ASSERT_GT(mp.count(), 10000) << "the PDF's page is nearly empty";

        Overlap h = overlap(mp, mh, 2, 4);
        EXPECT_GE(h.a_on_b, 0.90) << "of the PDF's pixels on hp2xx's (offset " << h.dx << ","
                                  << h.dy << ")";
        EXPECT_GE(h.b_on_a, 0.90) << "of hp2xx's pixels on the PDF's";
        // The SVG and the PNG are the same picture as the PDF.
        for (auto [what, m] : {std::pair{"SVG", &ms}, std::pair{"PNG", &mn}}) {
            Overlap o = overlap(mp, *m, 1, 1);
            EXPECT_GE(o.a_on_b, 0.99) << "of the PDF's pixels on the " << what << "'s";
            EXPECT_GE(o.b_on_a, 0.99) << "of the " << what << "'s pixels on the PDF's";
            EXPECT_EQ(o.dx, 0) << what;
            EXPECT_EQ(o.dy, 0) << what;
        }
        std::printf("C%d: PDF on hp2xx %.4f, hp2xx on PDF %.4f (offset %d,%d)\n", n, h.a_on_b,
                    h.b_on_a, h.dx, h.dy);
    }
}

// hp2xx takes no P1 and P2 of its own for a stream without IP (a plotter starts from its
// defaults, which gnuplot's SC relies on): told them after IN, it draws such a file right.
std::string with_default_points(const std::string& hpgl) {
    std::ostringstream ip;
    ip << "IP" << kv::plotter::default_p1.x << "," << kv::plotter::default_p1.y << ","
       << kv::plotter::default_p2.x << "," << kv::plotter::default_p2.y << ";";
    std::string out = hpgl;
    for (std::size_t at = out.find("IN;"); at != std::string::npos; at = out.find("IN;", at + 3))
        out.insert(at + 3, ip.str());
    return out;
}

// HPGL that other programs wrote (gnuplot's hpgl terminal, see the .gp beside the files),
// converted: the PDF drawn as hp2xx draws the same file, either way.
TEST(HardcopyPictures, FilesGnuplotWroteAgainstHp2xx) {
    const std::string dir = kvtest::source_dir() + "/tests/hardcopy/fixtures";
    const fs::path work = fs::path(KV_BINARY_DIR) / "picture-test-gnuplot";
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string dpis = std::to_string(int(kv::sheet::png_dpi));
    std::ostringstream range;
    range << " -x " << -kv::sheet::origin.x << " -X "
          << -kv::sheet::origin.x + kv::sheet::width_mm * kv::plotter::units_per_mm << " -y "
          << -kv::sheet::origin.y << " -Y "
          << -kv::sheet::origin.y + kv::sheet::height_mm * kv::plotter::units_per_mm;
    for (const char* name : {"gnuplot-sin-cos", "gnuplot-points"}) {
        SCOPED_TRACE(name);
        const std::string in = dir + "/" + name + ".hpgl";
        const std::string base = (work / name).string();
        std::string hpgl;
        {
            std::ifstream f(in, std::ios::binary);
            ASSERT_TRUE(f) << in;
            hpgl.assign(std::istreambuf_iterator<char>(f), {});
        }
        ASSERT_NE(hpgl.find("SC"), std::string::npos);
        ASSERT_EQ(hpgl.find("IP"), std::string::npos) << "a file of the kind meant here has no IP";
        {
            std::ofstream f(base + "-hp2xx.hpgl", std::ios::binary);
            f << with_default_points(hpgl);
        }
        const int st = std::system((std::string(KV_BINARY) + " --convert " + q(in) + " " +
                                    q(base + ".pdf") + " >/dev/null 2>" + q(base + ".err"))
                                       .c_str());
        ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
        {
            // Every instruction known (the page eject at the end of one file included).
            std::ifstream f(base + ".err");
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "");
        }
        ASSERT_EQ(run("hp2xx -q -m png -t -d " + dpis + " -p 33333333" + range.str() + " -f " +
                      q(base + "-hp2xx.png") + " " + q(base + "-hp2xx.hpgl")),
                  0);
        ASSERT_EQ(run("pdftoppm -r " + dpis + " -png -singlefile " + q(base + ".pdf") + " " +
                      q(base + "-pdf")),
                  0);
        const kv::RgbImage pdf = kv::read_png_rgb(base + "-pdf.png");
        const kv::RgbImage hp = kv::read_png_rgb(base + "-hp2xx.png");
        EXPECT_NEAR(hp.width, pdf.width, 4);
        EXPECT_NEAR(hp.height, pdf.height, 4);
        const Mask mp = drawn(pdf), mh = drawn(hp);
        ASSERT_GT(mp.count(), 10000) << "the PDF's page is nearly empty";
        Overlap h = overlap(mp, mh, 2, 4);
        EXPECT_GE(h.a_on_b, 0.90) << "of the PDF's pixels on hp2xx's (offset " << h.dx << ","
                                  << h.dy << ")";
        EXPECT_GE(h.b_on_a, 0.90) << "of hp2xx's pixels on the PDF's";
        std::printf("%s: PDF on hp2xx %.4f, hp2xx on PDF %.4f (offset %d,%d)\n", name, h.a_on_b,
                    h.b_on_a, h.dx, h.dy);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* tool : {"hp2xx", "pdftoppm", "rsvg-convert", "xmllint"})
        if (!have(tool)) {
            std::printf("skip: %s is not installed\n", tool);
            return 77;
        }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
