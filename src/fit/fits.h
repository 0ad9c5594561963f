// The main-menu item "Fits": a straight line by least squares in plot units.
#pragma once

#include "app/program.h"

namespace kv {

void fits(Program& p);

}  // namespace kv
