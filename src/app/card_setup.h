// The graphics-card setup: the code from KVCARD.SET, or asked for and offered for saving there.
#pragma once

#include "core/program.h"

namespace kv {

void card_setup(Program& p);

}  // namespace kv
