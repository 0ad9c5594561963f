// The Axes menu.
#pragma once

#include "core/program.h"

namespace kv {

void axes_menu(Program& p);

}  // namespace kv
