// Hostile HPGL converted: what would exceed a picture's bounds (a flood of circles, kilometres of
// lines, a thousand pages, a file too long) is refused at once with one line and status 2, in
// each format, within a CPU-time limit and a small peak memory; a large stream within the bounds
// is drawn; a long dashed line cut into pieces keeps its pattern.
#include "hardcopy/hpgl_render.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/png_file.h"
#include "support/session.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

struct Exit {
    int status = -1;
    long peak_kb = 0;
    std::string err;
};

// `kurvanta --convert in out` with a CPU-time limit, its peak memory as the kernel counts it.
Exit convert(const std::string& in, const std::string& out) {
    const std::string err = out + ".err";
    pid_t pid = fork();
    if (pid == 0) {
        rlimit cpu{60, 60};
        setrlimit(RLIMIT_CPU, &cpu);
        if (!std::freopen(err.c_str(), "w", stderr)) _exit(126);
        execl(KV_BINARY, KV_BINARY, "--convert", in.c_str(), out.c_str(), (char*)nullptr);
        _exit(127);
    }
    Exit r;
    int st = 0;
    rusage use{};
    wait4(pid, &st, 0, &use);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.peak_kb = use.ru_maxrss;
    r.err = kvtest::read_file(err);
    return r;
}

// A folder of each test's own: the tests run side by side.
std::string folder(const std::string& name) {
    const std::string dir = std::string(KV_BINARY_DIR) + "/hpgl-bounds/" + name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * std::size_t(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(HpglBounds, BeyondTheBoundsRefusedInEveryFormat) {
    const std::string dir = folder("beyond");
    struct Case {
        const char* name;
        std::string hpgl;
        const char* says;
    };
    // Diagonals across the plotter's reach, 305 mm each: 90 000 of them are 27 km.
    std::string diagonals = "IN;SP1;PD;";
    for (int i = 0; i < 45000; ++i) diagonals += "PA10000,7000;PA0,0;";
    const Case cases[] = {
        {"circles", "IN;SP1;PA5000,5000;" + repeat("CI3000,.5;", 10000), "strokes"},
        {"a flood of circles", "IN;SP1;PA5000,5000;" + repeat("CI3000,.5;", 40000), "8 000 000"},
        {"lines", diagonals, "km of line"},
        {"pages", "IN;SP1;" + repeat("PD;PU;PG;", 1001), "pages"},
        {"a long file", "IN;SP1;" + std::string((std::size_t(64) << 20) + 1, ' '), "MiB"},
    };
    for (const Case& c : cases) {
        const std::string in = dir + "/" + c.name + ".hpgl";
        std::ofstream(in, std::ios::binary) << c.hpgl;
        for (const char* ext : {".pdf", ".svg", ".png"}) {
            // Pages beyond the bound matter only to a PDF, which holds them all.
            if (std::string(c.name) == "pages" && std::string(ext) != ".pdf") continue;
            SCOPED_TRACE(std::string(c.name) + ext);
            const std::string out = dir + "/" + c.name + ext;
            Exit r = convert(in, out);
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("not drawn"), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(out));
            // The HPGL read whole is the most it holds (the long file: 64 MiB).
            EXPECT_LT(r.peak_kb, 400 * 1024) << "KB at the peak";
        }
    }
}

TEST(HpglBounds, LargeWithinTheBoundsDrawn) {
    const std::string dir = folder("within");
    std::mt19937 rng(5);
    std::string hpgl = "IN;SP1;PD;";
    for (int i = 0; i < 20000; ++i)
        hpgl += "PA" + std::to_string(rng() % 10000) + "," + std::to_string(rng() % 7000) + ";";
    const std::string in = dir + "/moves.hpgl";
    std::ofstream(in, std::ios::binary) << hpgl;
    for (const char* ext : {".pdf", ".svg", ".png"}) {
        SCOPED_TRACE(ext);
        const std::string out = dir + "/moves" + ext;
        Exit r = convert(in, out);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_GT(fs::file_size(out), 10000u);
        EXPECT_LT(r.peak_kb, 400 * 1024) << "KB at the peak";
    }
}

// A dashed line of 3000 short strokes (stroked in pieces of a thousand) has its dashes where
// the same line in one stroke has them.
TEST(HpglBounds, DashesGoOnAcrossPieces) {
    const std::string dir = folder("dashes");
    const std::string pieces = "IN;SP1;LT2,1;PA0,1000;PD;" + repeat("PR3,0;", 3000);
    const std::string whole = "IN;SP1;LT2,1;PA0,1000;PD;PA9000,1000;";
    std::ofstream(dir + "/a.png", std::ios::binary) << render_hpgl(pieces, PictureFormat::png);
    std::ofstream(dir + "/b.png", std::ios::binary) << render_hpgl(whole, PictureFormat::png);
    const RgbImage a = read_png_rgb(dir + "/a.png"), b = read_png_rgb(dir + "/b.png");
    const int y =
        int(a.height - (1000 + sheet::origin.y) / plotter::units_per_mm * sheet::png_dpi / 25.4);
    int differ = 0, dark = 0;
    for (int x = 0; x < a.width; ++x) {
        const bool ia = (a.at(x, y) & 0xff) < 128, ib = (b.at(x, y) & 0xff) < 128;
        differ += ia != ib;
        dark += ia;
    }
    EXPECT_GT(dark, 300) << "a dashed line";
    EXPECT_LT(differ, 20) << "pixels along the line where the dashes differ";
}

// A label drawn thousands of times larger than the sheet in a dashed line type of many dashes
// (a fuzzer's find): its strokes on the sheet are millions of dashes, which one stroke of a
// thousand segments took whole (2 GB). Dashes count as pieces of a stroke now.
TEST(HpglBounds, ADashedLabelLargerThanTheSheetIsStrokedInPieces) {
    const std::string dir = folder("dashed-label");
    const std::string in = kvtest::source_dir() + "/tests/hardcopy/fixtures/dashed-label-beyond-the-sheet.hpgl";
    Exit r = convert(in, dir + "/label.png");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_LT(r.peak_kb, 400 * 1024) << "KB at the peak";
}


}  // namespace
}  // namespace kv
