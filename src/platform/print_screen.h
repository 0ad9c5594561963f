// The print-screen service: the current screen saved as the next free KVSCRnnn.PNG.
#pragma once

#include <string>

#include "platform/screen.h"

namespace kv {

// Returns the name written, or "" when every name up to KVSCR999.PNG is taken.
std::string print_screen(const Screen& screen);

}  // namespace kv
