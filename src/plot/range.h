// The range to plot: automatic over the sets, or the limits the user fixed, and the decision to
// rescale.
#pragma once

#include "core/program.h"

namespace kv {

// Sets xfrom ... yto from curset's extents, the fixed limits and (after the first plot) the
// other sets; true when new axes are to be drawn (the first plot, or a rescale, which clears the
// screen and starts a pass over all sets), false when curset fits the axes drawn now. A set
// without points takes no part in the range.
bool choose_range(Program& p);

// The extents of the sets that hold points, all of them together; false when none does.
bool sets_extent(const Store& st, float& xlo, float& xhi, float& ylo, float& yhi);

}  // namespace kv
