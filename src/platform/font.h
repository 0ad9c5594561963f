// Console fonts: the PSF bitmap fonts of Debian's console-setup-linux (or kbd's elsewhere), loaded
// once per size.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct Font {
    int width = 8;
    int height = 0;
    int bytes_per_row = 1;
    std::vector<std::uint8_t> glyphs;  // glyph after glyph, row after row
    std::array<int, 256> glyph_of{};   // the glyph of each byte of code page 437 ('?' when none)
    std::array<bool, 256> missing{};   // bytes whose character the font has no glyph for

    // Row r of the glyph for a character (bit 7 of the first byte is the leftmost pixel). The
    // first character the font has no glyph for takes the glyphs it lacks from the Unicode font
    // of the same cells, where that is installed (the Greek letters of the code page, say).
    const std::uint8_t* row(unsigned char c, int r) const;
    int glyph_for(unsigned char c) const;

  private:
    void borrow_missing() const;
    mutable bool borrowed_ = false;
    mutable std::vector<std::uint8_t> more_;  // the glyphs borrowed
    mutable std::array<int, 256> more_of_{};
};

// The font with cells of that height (8, 14 or 16). Throws std::runtime_error naming the package
// when the font file is missing.
const Font& console_font(int height);

// The folders console fonts are looked for in, in order.
const std::vector<std::string>& console_font_dirs();

// The path of the Latin-1 font with cells of that height in the first folder that holds one under
// a name known to Debian's or kbd's font packages; throws std::runtime_error naming the folders
// and the package to install when none does.
std::string find_console_font(int height, const std::vector<std::string>& dirs);

// Reads a PSF1 or PSF2 font, gzip'd or not.
Font load_psf(const std::string& path);

}  // namespace kv
