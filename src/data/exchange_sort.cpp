// The exchange sort, and the faster ways to its exact result.
#include "data/exchange_sort.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Passes `from` ... k of the exchange sort itself.
void exchange_passes(float* x, float* y, int from, int k) {
    // Deliberately this exchange sort and not a stable one: equal X values end up in
    // the order this exchange leaves them, and sorted files written before rely on that order.
    for (int a = from; a <= k; ++a) {
        float xa = x[a], ya = y[a];
        for (int b = a + 1; b <= k; ++b) {
            if (x[b] < xa) {
                std::swap(xa, x[b]);
                std::swap(ya, y[b]);
            }
        }
        x[a] = xa;
        y[a] = ya;
    }
}

// The exchange sort's passes without their comparisons: pass a exchanges only with the points
// below everything before them from a on (its running minima), and a tree of minima finds each
// of those at once. A pass with many such points costs more than a plain one; once they have
// cost more than the plain passes would have so far, the rest is done by plain passes. X holds
// no NaN.
void exchange_by_minima(float* x, float* y, int k) {
    // What finding and moving one running minimum costs, in comparisons of a plain pass.
    constexpr double minimum_cost = 100;
    int size = 1;
    while (size < k + 1) size *= 2;
    std::vector<float> tree;
    try {
        tree.assign(2 * std::size_t(size), std::numeric_limits<float>::infinity());
    } catch (const std::bad_alloc&) {
        return exchange_passes(x, y, 1, k);
    }
    float* t = tree.data();
    for (int i = 1; i <= k; ++i) t[size + i] = x[i];
    for (int i = size - 1; i >= 1; --i) t[i] = std::min(t[2 * i], t[2 * i + 1]);
    auto set = [&](int i, float v) {
        i += size;
        t[i] = v;
        for (i /= 2; i >= 1; i /= 2) {
            const float m = std::min(t[2 * i], t[2 * i + 1]);
            if (t[i] == m) break;  // nor will any node above change
            t[i] = m;
        }
    };
    // The first position after p whose X is below v; 0 when there is none.
    auto first_below = [&](int p, float v) {
        int i = size + p;
        for (;;) {
            while (i & 1) i /= 2;
            if (i == 0) return 0;
            ++i;
            if (t[i] < v) break;
        }
        while (i < size) {
            i *= 2;
            if (!(t[i] < v)) ++i;
        }
        return i - size;
    };
    double spent = 0, plain = 0;
    for (int a = 1; a < k; ++a) {
        if (spent > plain) return exchange_passes(x, y, a, k);
        plain += k - a;
        float xa = x[a], ya = y[a];
        for (int b = first_below(a, xa); b != 0; b = first_below(b, xa)) {
            std::swap(xa, x[b]);
            std::swap(ya, y[b]);
            set(b, x[b]);
            spent += minimum_cost;
        }
        x[a] = xa;
        y[a] = ya;
    }
}

}  // namespace

void literal_exchange_sort(float* x, float* y, int k) {
    exchange_passes(x, y, 1, k);
}

void exchange_sort(float* x, float* y, int k) {
    if (k < 2) return;
    // Without a NaN, X in order means no exchange at all, and X all different leaves only one
    // possible result: any sort gives it. Equal X values out of order need the exchanges
    // themselves.
    bool ordered = true;
    for (int i = 1; i <= k; ++i) {
        if (std::isnan(x[i])) return literal_exchange_sort(x, y, k);
        if (i > 1 && x[i] < x[i - 1]) ordered = false;
    }
    if (ordered) return;
    std::vector<std::pair<float, float>> points;
    try {
        points.reserve(std::size_t(k));
    } catch (const std::bad_alloc&) {
        return literal_exchange_sort(x, y, k);
    }
    for (int i = 1; i <= k; ++i) points.emplace_back(x[i], y[i]);
    std::sort(points.begin(), points.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < points.size(); ++i)
        if (!(points[i - 1].first < points[i].first)) return exchange_by_minima(x, y, k);
    for (int i = 1; i <= k; ++i) {
        x[i] = points[std::size_t(i - 1)].first;
        y[i] = points[std::size_t(i - 1)].second;
    }
}

}  // namespace kv
