// The print-screen service: the current screen saved as the next free KVSCRnnn.PNG.
#pragma once

#include <string>

#include "platform/screen.h"

namespace kv {

// Returns the name written, or "" when none was: every name up to KVSCR999.PNG is taken, or the
// picture could not be written, which "Cannot write " + name on row 25 then says. It never ends
// the session.
std::string print_screen(Screen& screen);

}  // namespace kv
