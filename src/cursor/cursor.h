// The cursor: point-jumping and free, subset breaks, the seek of a reversal, zoom corners.
#pragma once

#include "app/program.h"

namespace kv {

// Runs until Esc. From the main menu zoommode is off; the Axes menu's Zoom turns it on.
void cursor(Program& p);

}  // namespace kv
