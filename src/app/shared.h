// The few procedures every subsystem may fall back on, and how the program ends.
#pragma once

#include "app/program.h"
#include "platform/error.h"

namespace kv {

// Thrown to end the program with an exit status; caught where the run began.
struct ProgramEnd {
    int status;
};

// Before data may be given up: offers to write a massaged current set (an empty answer saves).
void save_check(Program& p);

// Writes the current set without its write menu (autosave on), for a save check or a forced
// save: a full disk is told and the name asked again, so that the action in progress goes on.
void autosave_set(Program& p);

// The file of set curset not found while a pass over all sets reads it again: "Please insert
// disk with " its name, then the reader's name question. A typed name becomes the set's file, to
// be read again; false for the empty answer, which leaves the set out of this pass.
bool ask_for_missing_file(Program& p);

// Every program value to its start value (steps 8 to 17 of the start-up). With restore_mode it
// stops before the command-line file, for a configuration about to be restored.
void initialise_program(Program& p, bool restore_mode);

// Handles an error raised while recovery is armed, and goes on where its code says: the data
// file name prompt, the writer's name prompt, back to the main loop, or "Fatal error".
void error_recovery(Program& p, const Error& e);

}  // namespace kv
