// Theory curves: data sets computed from a model named in place of a data file.
#pragma once

#include "core/program.h"

namespace kv {

// For curname beginning with "THEORY": asks for the range and parameters (none during a pass over
// all sets) and computes the model's 50 points into xwork, ywork with readcount(curset) := 50.
// False when the name is no model the program knows; nothing was computed then.
bool theory_curve(Program& p);

}  // namespace kv
