// The save check, before data may be given up.
#pragma once

#include "core/program.h"

namespace kv {

// Offers to write a massaged current set (an empty answer saves).
void save_check(Program& p);

// Writes the current set without its write menu (autosave on), for a save check or a forced
// save: a full disk is told and the name asked again, so that the action in progress goes on.
void autosave_set(Program& p);

}  // namespace kv
