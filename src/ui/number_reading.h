// The numeric reading rule: how a number is read from an answer, a data file or a configuration.
#pragma once

#include <cstddef>
#include <string_view>

namespace kv {

// The numeric reading rule: leading blanks skipped, the longest number at the start read (sign,
// digits, point, exponent after E or D), 0 when the text begins no number. The value is the
// double nearest the decimal. Never depends on the locale.
double read_number(std::string_view text);

// Like read_number, and says where the number ended (0 when no number was found).
double read_number(std::string_view text, std::size_t& used);

// The same number as the single nearest the decimal, ties to even. False when it lies beyond the
// single range. used: as read_number (0 when the text begins no number, which reads as 0).
bool read_single(std::string_view text, float& value, std::size_t& used);

// The numbers of a line that holds numbers apart by blanks or TABs and nothing else, each read
// by read_single: how many there are, or 0 when the line is any other (a number too large, an
// item that is no number, or more than `most` numbers). The line begins with its first number.
int read_plain_singles(std::string_view line, float* values, int most);

// The value of a decimal typed at a question: the single read_single gives, or beyond the single
// range the plain reading (which the questions refuse as too large).
double given_number(std::string_view text);

}  // namespace kv
