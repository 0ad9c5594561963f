// The save check, before data may be given up.
#pragma once

#include "core/program.h"

namespace kv {

// Offers to write a massaged current set (an empty answer saves).
void save_check(Program& p);

}  // namespace kv
