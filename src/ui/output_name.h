// The checks every question for the name of a file to write makes before its overwrite question.
#pragma once

#include <string>

#include "ui/console.h"

namespace kv {

enum class OutputName {
    free,     // nothing has the name: write
    taken,    // something the program can write has it: the caller's overwrite question
    refused,  // a message was shown; the caller asks for a name again
};

// Refuses, with a message, a name with wildcards ("No wildcards in a name to write") and a name
// whose node is never written: a folder, another kind of node, a file the user may not write
// ("Cannot write " + name).
OutputName check_output_name(Console& ui, const std::string& name);

}  // namespace kv
