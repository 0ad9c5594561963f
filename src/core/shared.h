// The few procedures every subsystem may fall back on, and how the program ends.
#pragma once

#include "core/program.h"
#include "platform/error.h"

namespace kv {

// Thrown to end the program with an exit status; caught where the run began.
struct ProgramEnd {
    int status;
};

// Every program value to its start value (steps 8 to 17 of the start-up). With restore_mode it
// stops before the command-line file, for a configuration about to be restored.
void initialise_program(Program& p, bool restore_mode);

// Handles an error raised while recovery is armed, and goes on where its code says: the data
// file name prompt, the writer's name prompt, back to the main loop, or "Fatal error".
void error_recovery(Program& p, const Error& e);

}  // namespace kv
