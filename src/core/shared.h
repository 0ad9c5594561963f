// How the program ends, for every subsystem that may end it.
#pragma once

#include "core/program.h"
#include "platform/error.h"

namespace kv {

// Thrown to end the program with an exit status; caught where the run began.
struct ProgramEnd {
    int status;
};

}  // namespace kv
