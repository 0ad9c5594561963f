// Screen pictures as PNG files: every pixel comes back in its palette colour, at even and odd
// widths (two pixels a byte, the last byte of an odd row half used) and with more than 16 colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/png_file.h"

namespace {

TEST(PngFile, EveryPixelInItsColour) {
    const std::string dir = ::testing::TempDir() + "kvpng-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    for (const auto& [width, height, colours] :
         std::vector<std::array<int, 3>>{{640, 350, 16}, {7, 5, 16}, {1, 3, 16}, {9, 4, 40}}) {
        std::vector<std::uint32_t> palette;
        for (int i = 0; i < colours; ++i)
            palette.push_back(std::uint32_t(i * 0x0B1F3D + 0x102030) & 0xFFFFFF);
        std::vector<std::uint8_t> index(std::size_t(width) * height);
        for (std::size_t i = 0; i < index.size(); ++i)
            index[i] = std::uint8_t((i * 7 + i / 3) % std::size_t(colours));
        const std::string path = dir + "/p" + std::to_string(width) + ".png";
        kv::write_png_indexed(path, width, height, index, palette);
        const kv::RgbImage img = kv::read_png_rgb(path);
        ASSERT_EQ(img.width, width);
        ASSERT_EQ(img.height, height);
        long wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                wrong += img.at(x, y) != palette[index[std::size_t(y) * width + x]];
        EXPECT_EQ(wrong, 0) << width << " x " << height << ", " << colours << " colours";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
