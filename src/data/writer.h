// The writer of the current set.
#pragma once

#include "core/program.h"

namespace kv {

// Writes the current set: from the Data menu with the write menu, or from a save check (autosave)
// without it.
void write_set(Program& p);

// The writer from its name question, where error recovery goes on after "Disk full".
void write_set_from_name_prompt(Program& p);

}  // namespace kv
