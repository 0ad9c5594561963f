// The hard copy's steps, for the menu and the tests: the screen dump, the plotter port, "Go".
#pragma once

#include <memory>
#include <string>

#include "core/program.h"
#include "hardcopy/channels.h"

namespace kv {

// How long the plotter may take to answer "OP;" (a plotter answers within milliseconds).
inline constexpr double op_answer_wait = 5;

// The graph redrawn with room for labels, for the print-screen key; the margins back after.
void screen_dump(Program& p);

// The device "COM" comport opens. Throws Error 52 for a port number below 1.
std::string plotter_device(const Program& p);

// "Manual-set": P1 and P2 as the user placed them with the plotter's own controls. Throws
// Error 57, and leaves P1 and P2 as they were, when the plotter gives no answer of four numbers.
void manual_set(Program& p);

// The four numbers of an answer to "OP;" ("P1x,P1y,P2x,P2y"); false when it is not that.
bool parse_op_answer(const std::string& answer, float (&v)[4]);

// The channel "Go" writes to: the HPGL file when tofile is on, else the plotter's port.
std::unique_ptr<OutputChannel> open_hpgl_channel(Program& p);

// The character and symbol sizes of a hard copy, from the plot size in force and p1xlab.
void hardcopy_sizes(Program& p);

// "Go": one complete plot as HPGL.
void hpgl_plot(Program& p);

}  // namespace kv
