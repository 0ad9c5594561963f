// Fit results and the theory-curve parameters.
#pragma once

#include <array>
#include <cstdint>

#include "core/store_state.h"

namespace kv {

struct FitState {
    float fit_initial_x = 0, fit_final_x = 0;
    double fit_intercept = 0;     // a, kept in double
    float fit_slope = 0;          // b as single ...
    double fit_slope_double = 0;  // ... and in double
    float fit_intercept_err = 0, fit_slope_err = 0, fit_r = 0;
};

struct TheoryState {
    std::array<double, 11> C{};  // polynomial coefficients; C(0) and C(1) also set by a fit
    SetTable<float> W{}, Ho{}, D{}, Taui{}, Tauso{}, Li{}, Lso{}, Beta{};
    SetTable<float> theory_xmin{}, theory_xmax{};
    float theory_a = 0, theory_b = 0, theory_n = 0;
    std::int16_t theory_source = 0;
};

}  // namespace kv
