// PNG files through libpng: the screen snapshots, and reading them back for checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The PNG file of 8-bit palette indices with up to 256 RGB palette entries (0xRRGGBB), as bytes.
std::string encode_png_indexed(int width, int height, const std::vector<std::uint8_t>& index,
                               const std::vector<std::uint32_t>& palette);

// Writes 8-bit palette indices, row by row, with up to 256 RGB palette entries (0xRRGGBB), as a
// CarefulFile; throws std::runtime_error on failure (an Error where the file cannot be written).
// Quick to write: the screen has few colours.
void write_png_indexed(const std::string& path, int width, int height,
                       const std::vector<std::uint8_t>& index,
                       const std::vector<std::uint32_t>& palette);

// The PNG file, as bytes, of an image of 32-bit pixels in the machine's byte order, each the
// red, green and blue of 0x00RRGGBB (cairo's RGB24), `stride` bytes a row apart; its resolution
// in dots per inch given in the file, so that a viewer shows it at its size. Quick to write, as
// the screen picture is.
std::string encode_png_xrgb(int width, int height, const std::uint8_t* pixels, int stride,
                            double dpi);

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::uint32_t at(int x, int y) const {
        const std::uint8_t* p = &rgb[(std::size_t(y) * width + x) * 3];
        return (std::uint32_t(p[0]) << 16) | (p[1] << 8) | p[2];
    }
};

// Reads any PNG as 8-bit RGB; throws std::runtime_error on failure.
RgbImage read_png_rgb(const std::string& path);

}  // namespace kv
