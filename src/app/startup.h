// Start-up: adapter probe, screen modes, title and the steps before the main loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/program.h"

namespace kv {

// The card code the adapter reports (4, the CGA, comes back as 6).
std::int16_t probe_adapter(Program& p);

// Opens the working screen for cardtype (1 becomes 5, 7 becomes 8 afterwards).
void set_screen_mode(Program& p);

// The 80 x 25 text screen of a program that has not opened its graphics yet.
void open_text_screen(Program& p);

// Every program value to its start value (steps 8 to 17 of the start-up). With restore_mode it
// stops before the command-line file, for a configuration about to be restored.
void initialise_program(Program& p, bool restore_mode);

// The calls of lower layers into higher ones (core/hooks.h), set before anything runs.
void install_hooks(Program& p);

// Steps 1 to 17: probe, card setup, title, program initialisation.
void start_up(Program& p, const std::string& cmdline);

// The data file named by the command-line text (app.cmdline, the words joined by blanks), read
// without questions and plotted; or, when the joined words name no file and each names one,
// every word as a set of its own, in order, until the store is full. Nothing for "/M".
void command_line_files(Program& p, const std::vector<std::string>& words);

}  // namespace kv
