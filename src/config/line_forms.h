// The line forms of the saved configuration: a number in full (W), a cut number (T), a quoted
// text (Q) and a data line (D), written and read back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kv::config {

// W: std(x) without its leading blank.
std::string w_text(double x);
// T: num_text(x).
std::string t_text(float x);
// Q: the text in double quotes; a double quote inside is written twice.
std::string q_text(std::string_view text);
// D: the two numbers in the form of num_text, each as num_text writes it when that reads back
// (read_d) as the value, else with 7, 8 or 9 significant digits; the second starts in column 15,
// or one blank after a first text longer than 13 characters.
std::string d_text(float x, float y);

// The readings; nullopt when the line is not of the form. A number may have blanks around it, a
// sign, digits with or without a point, an exponent "E" (or "D") with a blank or a sign; "INF"
// stands for the infinity the number texts write. A number too large for a double is refused.
std::optional<double> read_w(std::string_view line);
// A T number as a single. A cut text stands for the values from it up to the next cut, so the
// reading is a single whose num_text is the text again (the one with the shortest decimal form
// when several are), and a second save writes the same line. Refused beyond the single range.
std::optional<float> read_t(std::string_view line);
std::optional<std::string> read_q(std::string_view line);
// A data line's two numbers as singles; a line holding INF is refused.
std::optional<std::pair<float, float>> read_d(std::string_view line);

}  // namespace kv::config
