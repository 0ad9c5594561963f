// The number texts: how numbers look on the screen, in data files, plotter commands and the
// saved configuration. All are cut from one base form, the standard text std(x).
#pragma once

#include <string>
#include <string_view>

#include "ui/number_reading.h"

namespace kv {

// The standard text: a blank or a minus sign, then the value as held rounded to 16 significant
// digits, trailing zeros dropped, no zero before the point, exponent form for small fractions
// and for magnitudes from 1E17. A float argument converts exactly, so 0.1f shows all 16 digits.
std::string std_text(double x);

// std(x) and one blank: a number printed directly on the screen or into a file.
std::string printed_number(double x);

// The general text G(x): up to 6 significant digits ("1.23456E 5", " .0123455").
std::string num_text(double x);

// The short text E(x): 2 to 4 significant digits, for error figures and coefficients.
std::string short_num_text(double x);

// How num_text_digits rounds: to the nearest (halves to even), or the magnitude down or up.
enum class Rounding { nearest, toward_zero, away_from_zero };

// x in the layout of num_text with `digits` significant digits (1 to 16), rounded as `mode`
// says, trailing zeros dropped; the layout is that of the decade of the rounded value (9.9999996
// to 7 digits is " 10").
std::string num_text_digits(double x, int digits, Rounding mode = Rounding::nearest);

// x in the layout of num_text with the fewest significant digits that read back as x (the
// digits of std::to_chars).
std::string num_text_shortest(float x);

// What the files hold of x: num_text(x) where it reads back (read_single) as x, else
// num_text_shortest(x).
std::string num_text_exact(float x);
// The same into out (room for 64 characters); its length.
std::size_t num_text_exact(float x, char* out);

// std(x) without its blank for x >= 0 ("9", "127", "-3").
std::string int_text(double x);

// Position (from 1) of t in s at or after start; 0 when none or when it would lie beyond s.
int find_text(int start, std::string_view s, std::string_view t);

// Conversion of a real to an integer: to the nearest, halves to even.
double round_half_even(double x);

}  // namespace kv
