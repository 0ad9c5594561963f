// Following the sets' files: while the main menu waits for a key, a set whose file has changed is
// read again and the plot redrawn.
#pragma once

#include <string>

#include "core/program.h"

namespace kv {

// The main menu bar; with a file watch, the sets' files are followed while it waits. Returns the
// chosen item.
std::string main_menu_wait(Program& p);

// Reads again the sets whose files have changed, as far as they may be, and redraws.
void follow_changes(Program& p);

}  // namespace kv
