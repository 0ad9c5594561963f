// The labels of a hard copy: X-axis, Y-axis and graph labels, and the data labels with their key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"

namespace kv {

// Shown on row 25 before the label questions.
inline constexpr std::string_view markup_hint =
    "Enclose subscripts in square brackets:[sub], super's in inverted ones:]super[";

// Asks for a label text with the current one as default; "." clears it.
std::string ask_label(Console& ui, std::string_view prompt, std::string_view current);

// Asks for and writes the X-axis, Y-axis and graph labels and the closing commands, on the
// channel "Go" opened.
void axis_labels(Program& p);

// Asks for and writes the data label of set plotfile, just drawn on the plotter.
void data_label(Program& p);

// The words of a horizontal Y-axis label: every single blank ends one, so two blanks in a row
// give an empty word.
std::vector<std::string> label_words(std::string_view label);

// The words joined into lines no longer (by labellen) than the longest word.
std::vector<std::string> label_lines(const std::vector<std::string>& words);

}  // namespace kv
