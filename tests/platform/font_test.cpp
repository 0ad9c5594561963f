// The console font search: Debian's folder and names first, then the folders and names other
// distributions use, and a message naming the package when no folder holds a font.
#include "platform/font.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace kv {
namespace {

struct FontFolders : testing::Test {
    void SetUp() override {
        root = fs::temp_directory_path() / ("kv-fonts-" + std::to_string(getpid()));
        fs::remove_all(root);
        for (const char* d : {"debian", "fedora", "arch"}) {
            fs::create_directories(root / d);
            dirs.push_back((root / d).string());
        }
    }
    void TearDown() override { fs::remove_all(root); }

    // A PSF1 font of 256 glyphs whose 'A' has `mark` as its first row, so a test can tell which
    // file was loaded; gzip'd when the name ends in ".gz".
    void put_font(const std::string& dir, const std::string& name, int height, int mark) {
        std::string d = {'\x36', '\x04', '\0', char(height)};
        std::string glyphs(std::size_t(256 * height), '\0');
        glyphs[std::size_t('A' * height)] = char(mark);
        d += glyphs;
        fs::path path = root / dir / name;
        if (path.extension() == ".gz") {
            gzFile f = gzopen(path.c_str(), "wb");
            ASSERT_TRUE(f);
            gzwrite(f, d.data(), unsigned(d.size()));
            gzclose(f);
        } else {
            std::ofstream(path, std::ios::binary) << d;
        }
    }

    fs::path root;
    std::vector<std::string> dirs;
};

TEST_F(FontFolders, DebianFirstThenOtherDistributions) {
    struct Placed {
        const char* dir;
        const char* name;
        int height;
        int mark;
    };
    struct Case {
        const char* what;
        int height;
        std::vector<Placed> fonts;
        int want_mark;
    };
    const Case cases[] = {
        {"Debian's folder wins over kbd's",
         16,
         {{"fedora", "lat1-16.psfu.gz", 16, 2}, {"debian", "Lat15-VGA16.psf.gz", 16, 1}},
         1},
        {"kbd's folder when Debian's has none", 16, {{"fedora", "lat1-16.psfu.gz", 16, 2}}, 2},
        {"kbd names its 8-line font with two digits", 8, {{"arch", "lat1-08.psfu.gz", 8, 3}}, 3},
        {"a plain, uncompressed font", 14, {{"arch", "lat1-14.psfu", 14, 4}}, 4},
        {"Debian's name before kbd's in one folder",
         14,
         {{"debian", "lat9w-14.psfu.gz", 14, 6}, {"debian", "Lat15-VGA14.psf.gz", 14, 5}},
         5},
        {"a font of another height is passed over",
         14,
         {{"debian", "Lat15-VGA16.psf.gz", 16, 7}, {"arch", "lat9w-14.psfu.gz", 14, 8}},
         8},
    };
    for (const Case& c : cases) {
        TearDown();
        dirs.clear();
        SetUp();
        for (const Placed& f : c.fonts) put_font(f.dir, f.name, f.height, f.mark);
        std::string path = find_console_font(c.height, dirs);
        Font font = load_psf(path);
        EXPECT_EQ(font.height, c.height) << c.what << ": " << path;
        EXPECT_EQ(font.row('A', 0)[0], c.want_mark) << c.what << ": " << path;
    }
}

TEST_F(FontFolders, NoneFoundNamesThePackageAndTheFolders) {
    put_font("fedora", "Lat15-VGA14.psf.gz", 14, 1);  // a font, but not of the height asked for
    try {
        find_console_font(16, dirs);
        FAIL() << "a font was found where there is none";
    } catch (const std::runtime_error& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("console-setup-linux"), std::string::npos) << m;
        EXPECT_NE(m.find("8x16"), std::string::npos) << m;
        for (const std::string& d : dirs) EXPECT_NE(m.find(d), std::string::npos) << m;
        EXPECT_EQ(m.find('\n'), std::string::npos) << "one line: " << m;
    }
}

}  // namespace
}  // namespace kv
