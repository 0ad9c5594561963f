// The main-menu item "Fits": a straight line by least squares in plot units.
#pragma once

#include <vector>

#include "core/program.h"

namespace kv {

void fits(Program& p);

// A straight line y = a + b x fitted to points in plot units.
struct LineFit {
    // The sums, in double: n, and those of d = x - x0 and e = y - y0 about the centre (x0, y0).
    double n = 0, x0 = 0, y0 = 0, Sd = 0, Se = 0, Sdd = 0, Sde = 0, See = 0;
    double a = 0, b = 0;          // intercept and slope
    double a_err = 0, b_err = 0;  // their standard errors
    double R = 0;                 // correlation coefficient
};

// False when the points do not fix a line with errors: fewer than 3, or all at one X.
bool fit_line(const std::vector<float>& x, const std::vector<float>& y, LineFit& fit);

}  // namespace kv
