// A decimal comma in a numeric answer.
#include "ui/number_answer.h"

namespace kv {

namespace {

// Rewrites a number typed with a decimal comma, and answers with an empty string for text of
// another shape.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string decimal_comma(std::string_view line) {
    std::size_t b = line.find_first_not_of(" \t");
    std::size_t e = line.find_last_not_of(" \t");
    if (b == std::string_view::npos) return "";
    std::string s(line.substr(b, e - b + 1));
    std::size_t i = s[0] == '+' || s[0] == '-' ? 1 : 0;
    std::size_t comma = s.find(',');
    // A digit is needed on both sides: in "-,5" the comma sits at i = 1, so it is refused.
    if (comma == std::string::npos || comma == i || comma + 1 == s.size()) return "";
    for (std::size_t k = i; k < s.size(); ++k)
        if (k != comma && !is_digit(s[k])) return "";
    s[comma] = '.';
    return s;
}

}  // namespace kv
