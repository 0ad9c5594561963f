// The Axes menu.
#pragma once

#include "app/program.h"

namespace kv {

void axes_menu(Program& p);

}  // namespace kv
