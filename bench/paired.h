// Ratios of two pieces of work timed in pairs, one right after the other, so that a busy machine
// slows both alike: the median of the per-pair ratios.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace kvbench {

template <class F>
double seconds_of(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Median over `pairs` runs of time(a) / time(b); each pair runs a and b in turn, the order
// alternating.
template <class A, class B>
double median_ratio(A&& a, B&& b, int pairs) {
    std::vector<double> r;
    for (int i = 0; i < pairs; ++i) {
        double ta, tb;
        if (i % 2) {
            ta = seconds_of(a);
            tb = seconds_of(b);
        } else {
            tb = seconds_of(b);
            ta = seconds_of(a);
        }
        r.push_back(ta / tb);
    }
    std::nth_element(r.begin(), r.begin() + long(r.size() / 2), r.end());
    return r[r.size() / 2];
}

}  // namespace kvbench
