// The main-menu item "Hard-copy": plotter, HPGL file or screen dump.
#pragma once

#include "core/program.h"

namespace kv {

void hardcopy_menu(Program& p);

}  // namespace kv
