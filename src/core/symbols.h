// The point-symbol images: small bitmaps drawn once at start-up and stamped by the drawing code;
// the cursor cross and the dot are combined with the screen by exclusive-or.
#pragma once

#include <array>
#include <string_view>

#include "platform/screen.h"

namespace kv {

// The symbol letters that have an image, in the order of their colours 1 ... 9.
inline constexpr std::string_view symbol_letters = "TSD*X+Oex";

struct SymbolImages {
    Image dot;    // 1 x 1
    Image cross;  // 11 x 7, the cursor
    std::array<Image, 9> sym;

    // The image of a symbol letter (compared exactly), or nullptr.
    const Image* for_symbol(std::string_view s) const;
};

// True for the three symbols the plotter draws as shapes ("T", "S", "D"), as the screen shows
// them; every other symbol is a character of the plotter's symbol mode.
bool plotter_draws_shape(std::string_view s);

// The colour a symbol letter picks: "T" 1, "S" 2 ... "x" 9, anything else 1.
int symbol_colour(std::string_view s);

// Draws each image in the top-left corner of the screen, captures it and restores the corner.
void build_symbol_images(SymbolImages& images, Screen& screen, bool colourscreen);

}  // namespace kv
