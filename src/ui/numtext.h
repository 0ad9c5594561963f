// The number texts: how numbers look on the screen, in data files, plotter commands and the
// saved configuration. All are cut from one base form, the standard text std(x).
#pragma once

#include <string>
#include <string_view>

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

// std(x) without its blank for x >= 0 ("9", "127", "-3").
std::string int_text(double x);

// Position (from 1) of t in s at or after start; 0 when none or when it would lie beyond s.
int find_text(int start, std::string_view s, std::string_view t);

// The numeric reading rule: leading blanks skipped, the longest number at the start read
// (sign, digits, point, exponent), 0 when the text begins no number. Never depends on the locale.
double read_number(std::string_view text);

// Like read_number, and says where the number ended (0 when no number was found).
double read_number(std::string_view text, std::size_t& used);

// Conversion of a real to an integer: to the nearest, halves to even.
double round_half_even(double x);

}  // namespace kv
