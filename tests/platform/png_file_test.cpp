// Screen pictures as PNG files: every pixel comes back in its palette colour, at even and odd
// widths (two pixels a byte, the last byte of an odd row half used) and with more than 16 colours.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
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

// An image of 32-bit pixels (the hard copy's) comes back pixel for pixel, whatever is in the
// unused byte and past the row's end, with its resolution.
TEST(PngFile, EveryXrgbPixelInItsColour) {
    const std::string dir = ::testing::TempDir() + "kvxrgb-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    for (const auto& [width, height] : std::vector<std::array<int, 2>>{{1754, 3}, {1, 1}, {5, 7}}) {
        const int stride = width + 3;  // in pixels
        std::vector<std::uint32_t> pixels(std::size_t(stride) * height);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint32_t(i * 2654435761u);  // the top byte varies too
        const std::string path = dir + "/x" + std::to_string(width) + ".png";
        const std::string png =
            kv::encode_png_xrgb(width, height, reinterpret_cast<const std::uint8_t*>(pixels.data()),
                                stride * 4, 150);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
        const kv::RgbImage img = kv::read_png_rgb(path);
        ASSERT_EQ(img.width, width);
        ASSERT_EQ(img.height, height);
        long wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                wrong += img.at(x, y) != (pixels[std::size_t(y) * stride + x] & 0xFFFFFF);
        EXPECT_EQ(wrong, 0) << width << " x " << height;
        // 150 dpi: 5906 a metre, across and up, in the chunk right after the header.
        EXPECT_EQ(png.substr(37, 13), std::string("pHYs\0\0\x17\x12\0\0\x17\x12\x01", 13));
    }
    std::filesystem::remove_all(dir);
}

// A picture taken again under the name of a larger one is that picture alone, and a name that is
// no file (a pipe) is written in place.
TEST(PngFile, APictureWrittenOverALargerOneIsThatPicture) {
    const std::string dir = ::testing::TempDir() + "kvpng-over-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/again.png";
    const std::vector<std::uint32_t> palette{0x000000, 0xFFFFFF, 0x55FFFF};
    std::vector<std::uint8_t> noisy(640 * 350);
    for (std::size_t i = 0; i < noisy.size(); ++i) noisy[i] = std::uint8_t((i * i + i / 7) % 3);
    kv::write_png_indexed(path, 640, 350, noisy, palette);
    const auto large = std::filesystem::file_size(path);
    const std::vector<std::uint8_t> small{0, 1, 2, 1, 0, 2};
    kv::write_png_indexed(path, 3, 2, small, palette);
    EXPECT_EQ(std::filesystem::file_size(path), kv::encode_png_indexed(3, 2, small, palette).size());
    EXPECT_LT(std::filesystem::file_size(path), large);
    const kv::RgbImage img = kv::read_png_rgb(path);
    ASSERT_EQ(img.width, 3);
    ASSERT_EQ(img.height, 2);
    EXPECT_EQ(img.at(1, 0), 0xFFFFFFu);
    EXPECT_EQ(img.at(2, 1), 0x55FFFFu);

    const std::string fifo = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader is there before the picture is written, as a pipe nobody reads is refused; the
    // small picture fits in the pipe, so it is read once written.
    const int reading = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reading, 0);
    kv::write_png_indexed(fifo, 3, 2, small, palette);
    std::string got;
    char buf[256];
    for (ssize_t n; (n = ::read(reading, buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
    close(reading);
    EXPECT_EQ(got, kv::encode_png_indexed(3, 2, small, palette));
    std::filesystem::remove_all(dir);
}

}  // namespace
