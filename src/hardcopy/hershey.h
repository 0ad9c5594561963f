// Hershey stroke fonts (the .jhf files of Debian's hershey-fonts-data): the letters of a drawn
// hard copy, pen strokes as a plotter draws them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One glyph in the font's own grid: x to the right from the glyph's centre line, y downward.
struct HersheyGlyph {
    struct Point {
        int x, y;
    };
    int left = 0, right = 0;                  // the margins the font gives the glyph
    std::vector<std::vector<Point>> strokes;  // each a pen-down run; one point is a dot
};

// The printable ASCII characters, space to tilde, in the order the file lists them.
class HersheyFont {
  public:
    // Throws std::runtime_error, naming the glyph, when the text is not a font of that kind.
    static HersheyFont parse(std::string_view jhf);

    // The glyph of a character, or nullptr for one the font does not have.
    const HersheyGlyph* glyph(unsigned char c) const;
    // A printable ASCII character drawn otherwise.
    void replace(unsigned char c, HersheyGlyph g);

    // The font grid's heights of capitals: the top and the base line.
    static constexpr int cap_top = -12, base_line = 9;

  private:
    std::array<HersheyGlyph, 95> glyphs_;
    int count_ = 0;
};

// Where Debian puts the fonts.
inline constexpr const char* hershey_font_dir = "/usr/share/hershey-fonts";

// Reads a font file. Throws std::runtime_error with a message that names the Debian package
// when the file cannot be read.
HersheyFont load_hershey_font(const std::string& path);

// Roman simplex, the plotter's standard set, read once from hershey_font_dir; its "^" is the
// plotter's caret, not the font's arrow.
const HersheyFont& roman_simplex();

// The glyph of a character of code page 437 above 127, the characters DOS users typed in labels:
// the Greek letters from the Greek simplex, the signs (±, °, ≤, ≥, ÷, √, ∞, ...) from the
// mathematical set, the accented letters as the Roman letter with its accent, ² and ⁿ raised;
// nullptr for the rest (box drawing and the like). Read at the first call.
const HersheyGlyph* cp437_glyph(unsigned char c);

}  // namespace kv
