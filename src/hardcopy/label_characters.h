// A label's characters as the plotter gets them: ASCII as it is, the letters and signs of the
// upper half of code page 437 (µ, Ω, °, ±, Å, the Greek letters) drawn as user-defined characters.
#pragma once

#include <string>

namespace kv {

// The HPGL line that draws the character at the pen and moves one character on: "LB" c ETX for
// ASCII; for a character above 127, a UC line tracing its Hershey glyph (any plotter of the HP
// 7475A kind draws it so, in the size SR sets); "LB" blank ETX for one without a glyph, or when
// the fonts are not there.
std::string plotter_character(unsigned char c);

}  // namespace kv
