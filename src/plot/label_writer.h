// Plotter text: HPGL lines on the hard copy's channel, and labels with sub- and superscript
// markup ("]" opens a superscript or closes a subscript, "[" the other way round).
#pragma once

#include <string_view>

#include "core/program.h"

namespace kv {

// Sends one HPGL command line while toplotter is on; does nothing otherwise.
void plotter_line(Program& p, std::string_view command);

// Sends "SM" + symbol + ";" (an empty symbol ends symbol mode) and remembers whether a symbol
// character is in force.
void symbol_mode(Program& p, std::string_view symbol);

// Writes a label at the current pen position: "LB" and ETX for each character (a UC line for the
// letters and signs of code page 437's upper half), and size and position changes for the markup. A text holding a control character is not sent; an open sub- or
// superscript lasts to the end of the text, and the base size is back for the next label.
void write_label(Program& p, std::string_view text);

// The printed length of a label in character widths: characters inside a sub- or superscript
// count 1/1.5, the brackets 0.
float labellen(std::string_view text);

}  // namespace kv
