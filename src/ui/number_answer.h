// The check of answers to numeric questions that would be read otherwise than meant.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// For an answer of digits, a comma and digits (an optional sign first, blanks around), the same
// with a point: "1,5" gives "1.5". Anything else gives "".
std::string decimal_comma(std::string_view line);

}  // namespace kv
