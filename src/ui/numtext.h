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

// How num_text_digits rounds: to the nearest (halves to even), or the magnitude down or up.
enum class Rounding { nearest, toward_zero, away_from_zero };

// x in the layout of num_text with `digits` significant digits (1 to 16), rounded as `mode`
// says, trailing zeros dropped; the layout is that of the decade of the rounded value (9.9999996
// to 7 digits is " 10").
std::string num_text_digits(double x, int digits, Rounding mode = Rounding::nearest);

// std(x) without its blank for x >= 0 ("9", "127", "-3").
std::string int_text(double x);

// Position (from 1) of t in s at or after start; 0 when none or when it would lie beyond s.
int find_text(int start, std::string_view s, std::string_view t);

// The numeric reading rule: leading blanks skipped, the longest number at the start read
// (sign, digits, point, exponent), 0 when the text begins no number. Never depends on the locale.
double read_number(std::string_view text);

// Like read_number, and says where the number ended (0 when no number was found).
double read_number(std::string_view text, std::size_t& used);

// A decimal the user gives, typed or read from a file, as the single it is held as: the numeric
// reading rule, then for a decimal of six significant digits or fewer the single at or just above
// it in size, else the nearest single. False when it lies beyond the single range. used: as
// read_number (0 when the text begins no number, which reads as 0).
bool read_single(std::string_view text, float& value, std::size_t& used);

// The numbers of a line that holds numbers apart by blanks or TABs and nothing else, each read
// by read_single: how many there are, or 0 when the line is any other (a number too large, an
// item that is no number, or more than `most` numbers). The line begins with its first number.
int read_plain_singles(std::string_view line, float* values, int most);

// The value of a decimal typed at a question, held by the same rule: the single read_single
// gives, or beyond the single range the plain reading (which the questions refuse as too large).
double given_number(std::string_view text);

// Conversion of a real to an integer: to the nearest, halves to even.
double round_half_even(double x);

}  // namespace kv
