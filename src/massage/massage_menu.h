// The main-menu item "Massage": operations on the current set, each recorded in its trace.
#pragma once

#include "core/program.h"

namespace kv {

void massage_menu(Program& p);

}  // namespace kv
